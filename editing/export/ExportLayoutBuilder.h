#pragma once

#include "editing/export/ExportLayout.h"

class LayoutModel;
class MasterPictures;
class TPNGObject;

// What the export draws of a layout: every figure record with the master
// picture of its kind, in field coordinates and list order, the sheet's
// texts and whether its twins are marked, the bunkers' names and the
// annotations when the layout puts them on paper, with the logo given; the scale
// marks are the caller's, in the unit it shows. Needs no window: the
// pictures are the masters', borrowed for as long as they and the model
// live.
class ExportLayoutBuilder {
public:
    static ExportLayout build(const LayoutModel& model, const MasterPictures& masters,
                              const TPNGObject* logo);
};
