#pragma once

#include "editing/FigureKindTable.h"
#include "field/pictures/TPNGObject.h"

#include <QHash>
#include <QPair>
#include <QString>

#include <optional>

class MasterPictures;

// What a placed figure of each kind shows at each rotation step, for putting
// many figures on the field at once (opening a layout, undoing a clear).
// The build makes every one of these pictures with the program's own
// routines (tools/figureprescale); one the build did not make is made here
// the same way. Each is read or made once and then kept.
class ShownFigurePictures {
public:
    explicit ShownFigurePictures(const MasterPictures& masters);

    // The picture of the kind named by code at step (0 .. 7). Throws
    // AppError for an unknown code.
    const TPNGObject& picture(const QString& code, quint8 step);

    // The picture as the build made it; none when the build made none.
    static std::optional<TPNGObject> prebuilt(const qv::kinds::FigureKind& kind, quint8 step);
    // The picture made from the kind's master picture now.
    static TPNGObject made(const qv::kinds::FigureKind& kind, quint8 step,
                           const MasterPictures& masters);

private:
    const MasterPictures& masters_;
    // By code and step.
    QHash<QPair<QString, int>, TPNGObject> pictures_;
};
