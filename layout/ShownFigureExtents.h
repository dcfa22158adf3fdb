#pragma once

#include "layout/LayoutSnapshot.h"

#include <QHash>
#include <QPair>
#include <QRect>
#include <QString>

#include <memory>

class MasterPictures;

// The part of its box a figure shows: the smallest rectangle holding the
// opaque pixels of its picture at its turn (as the field draws it, clipped
// to the box). A beam lies across the middle of its square box and a
// turned bunker fills only a diamond of its larger box; lining bunkers up
// by what they show lines up what the user sees. Worked out once per kind
// and turn; used from the thread that made it.
class ShownFigureExtents {
public:
    ShownFigureExtents();
    ~ShownFigureExtents();

    // In field coordinates; the whole box for an unknown kind or a picture
    // with nothing opaque.
    QRect of(const LayoutFigure& figure);

    // A pixel counts when its alpha is at least this: the bunker covers at
    // least half of it.
    static constexpr int opaqueAlpha = 128;

private:
    // Within the box, from its top-left corner.
    QRect local(const QString& code, quint8 step);

    QHash<QPair<QString, int>, QRect> extents_;
    std::unique_ptr<MasterPictures> masters_;
};
