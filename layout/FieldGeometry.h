#pragma once

#include "layout/FieldScale.h"
#include "layout/LayoutSnapshot.h"
#include "layout/SymmetryTwins.h"
#include "layout/sight/PlayingArea.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// The field a layout is drawn on, in field pixels: the plan's size and the
// playing area inside its margins, and what follows from them for a
// figure's box: how far a drag may take it, where it goes when turned or
// placed new, and the field's scale and symmetry.
class FieldGeometry {
public:
    // The built-in plan at its display size.
    static constexpr QSize builtInSize{1300, 1051};
    static constexpr QMargins builtInPlayingArea{53, 50, 18, 19};

    constexpr FieldGeometry() = default;
    constexpr FieldGeometry(QSize fieldSize, QMargins playingArea)
        : fieldSize_(fieldSize), playingArea_(playingArea) {}

    QSize fieldSize() const { return fieldSize_; }
    QMargins playingArea() const { return playingArea_; }
    FieldScale scale() const { return FieldScale(fieldSize_, playingArea_); }
    SymmetryTwins symmetry() const { return SymmetryTwins(fieldSize_, playingArea_); }
    // The playing area as the sight engine measures it: its rectangle in
    // field coordinates, edges included.
    qv::sight::PlayingArea sightArea() const;

    // The lefts and tops a drag may give a box of this size: the playing
    // area. A box wider or higher than it has only the left or top limit.
    QRect dragLimits(QSize boxSize) const;
    // Where a box dragged alone goes when the pointer asks for its left and
    // top at wanted. Each of the four limits is met on its own, the right
    // and bottom ones compared with what was asked: a box wider than the
    // free width sits at the left limit until it is asked past the right
    // one, and then at the right one.
    QPoint draggedPlace(QPoint wanted, QSize boxSize) const;

    // The figure turned to step, its box the step's size about the centre
    // it had, as a single turn moves it: by half the difference, rounded
    // towards the old corner. An unknown kind keeps its box.
    static LayoutFigure turned(const LayoutFigure& figure, quint8 step);
    // A new, unturned figure of the kind whose box's middle is centre; none
    // for an unknown code.
    static std::optional<LayoutFigure> newFigure(const QString& code, QPoint centre);

    friend constexpr bool operator==(const FieldGeometry&, const FieldGeometry&) = default;

private:
    QSize fieldSize_ = builtInSize;
    QMargins playingArea_ = builtInPlayingArea;
};
