#pragma once

#include <QtGlobal>

class TPNGObject;
class TImageItem;

// Shows the full-size field plan, scaled to its display size, in the field
// area's picture control.
class TField {
public:
    virtual ~TField() = default;

    // The target shows the source scaled to width x height and takes that
    // size. Throws "Error try loading Field Picture" when the source cannot
    // be shown.
    virtual bool loadField(const TPNGObject& source, quint16 width, quint16 height,
                           TImageItem& target);

    // The same with the scaling done beforehand (the build scales the
    // built-in plan with the same routine): display is shown as it is and
    // must already measure width x height.
    bool loadPreparedField(const TPNGObject& display, quint16 width, quint16 height,
                           TImageItem& target);
};
