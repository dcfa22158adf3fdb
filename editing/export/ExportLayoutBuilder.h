#pragma once

#include "editing/export/ExportLayout.h"

class LayoutModel;
class MasterPictures;
class TPNGObject;

// What the export draws of a layout: every figure record with the master
// picture of its kind, in field coordinates and list order, and the sheet's
// texts, with the logo given. Needs no window: the pictures are the
// masters', borrowed for as long as they and the model live.
class ExportLayoutBuilder {
public:
    static ExportLayout build(const LayoutModel& model, const MasterPictures& masters,
                              const TPNGObject* logo);
};
