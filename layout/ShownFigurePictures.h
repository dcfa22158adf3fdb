#pragma once

#include "field/pictures/TPNGObject.h"
#include "layout/FigureKindTable.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QPair>
#include <QString>

#include <optional>

class MasterPictures;
class QThreadPool;

// A figure's picture on the field, and the same as a control draws it.
struct ShownFigurePicture {
    TPNGObject picture;
    QImage image; // picture.toPremultipliedImage()
};

// What a placed figure of each kind shows at each rotation step, for putting
// many figures on the field at once (opening a layout, undoing a clear).
// The build makes every one of these pictures with the program's own
// routines (tools/figureprescale); one the build did not make is made here
// the same way. Each is read or made once and then kept, for the whole
// program. Used from the main thread.
class ShownFigurePictures {
public:
    static ShownFigurePictures& shared();

    // Reads every picture the build made on a thread of pool from now on,
    // so that a layout opened later finds them ready. Once.
    void loadAhead(QThreadPool& pool);

    // The picture of the kind named by code at step (0 .. 7); masters make
    // one the build did not. Throws AppError for an unknown code.
    const ShownFigurePicture& picture(const QString& code, quint8 step,
                                      const MasterPictures& masters);

    // The picture as the build made it; none when the build made none.
    static std::optional<TPNGObject> prebuilt(const qv::kinds::FigureKind& kind, quint8 step);
    // The picture made from the kind's master picture now.
    static TPNGObject made(const qv::kinds::FigureKind& kind, quint8 step,
                           const MasterPictures& masters);

private:
    // By code and step.
    using Pictures = QHash<QPair<QString, int>, ShownFigurePicture>;
    static Pictures readAllPrebuilt();

    ShownFigurePictures() = default;

    Pictures pictures_;
    QFuture<Pictures> loading_;
};
