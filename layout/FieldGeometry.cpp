/*
 * Works out where a figure's box may stand on the field and which box a figure gets when it is
 * created or turned. playingArea_ is used as margins: its left and top are the least place, while
 * its right and bottom are subtracted from the field's size.
 */
#include "layout/FieldGeometry.h"

#include "field/pictures/FigureTurn.h"
#include "layout/FigureCatalogue.h"

#include <algorithm>

QRect FieldGeometry::dragLimits(QSize boxSize) const {
    const int right = fieldSize_.width() - boxSize.width() - playingArea_.right();
    const int bottom = fieldSize_.height() - boxSize.height() - playingArea_.bottom();
    // In a field 1000 wide with a right margin of 20, a box 50 wide may start at 930 at most. When
    // the box does not fit, the least place is the only one left.
    return QRect(
        QPoint(playingArea_.left(), playingArea_.top()),
        QPoint(std::max(right, playingArea_.left()), std::max(bottom, playingArea_.top())));
}

QPoint FieldGeometry::draggedPlace(QPoint wanted, QSize boxSize) const {
    const int minX = playingArea_.left();
    const int minY = playingArea_.top();
    const int maxX = fieldSize_.width() - boxSize.width() - playingArea_.right();
    const int maxY = fieldSize_.height() - boxSize.height() - playingArea_.bottom();
    // The upper limit is applied last, so it wins when the box does not fit, whereas dragLimits
    // then keeps the least place.
    QPoint place(minX < wanted.x() ? wanted.x() : minX, wanted.y() > minY ? wanted.y() : minY);
    if (maxX < wanted.x()) {
        place.setX(maxX);
    }
    if (wanted.y() > maxY) {
        place.setY(maxY);
    }
    return place;
}

LayoutFigure FieldGeometry::turned(const LayoutFigure& figure, quint8 step) {
    LayoutFigure result = figure;
    result.step = static_cast<quint8>(step % figureStepsPerTurn);
    const FigureKind* kind = FigureCatalogue::kindForCode(figure.code);
    // Without a known kind there is no size to work from, so only the step changes.
    if (kind == nullptr) {
        return result;
    }
    const int to = figureBoxSide(kind->size, result.step);
    // By half the difference each way, rounded as a turn rounds, in
    // whichever direction the box grows or shrinks.
    const auto shift = [to](int from) { return from < to ? -((to - from) / 2) : (from - to) / 2; };
    // Growing from 40 to 57 moves the corner by -8 and shrinking back moves it by 8, so turning
    // back restores the place.
    result.box = QRect(figure.box.left() + shift(figure.box.width()),
                       figure.box.top() + shift(figure.box.height()), to, to);
    return result;
}

std::optional<LayoutFigure> FieldGeometry::newFigure(const QString& code, QPoint centre) {
    const FigureKind* kind = FigureCatalogue::kindForCode(code);
    if (kind == nullptr) {
        return std::nullopt;
    }
    const int side = kind->size;
    // The half is rounded down: with side 41 the centre is the middle pixel, with side 40 the one
    // just past the middle.
    return LayoutFigure{code, QRect(centre - QPoint(side / 2, side / 2), QSize(side, side)), 0};
}

qv::sight::PlayingArea FieldGeometry::sightArea() const {
    return qv::sight::PlayingArea(
        QRectF(playingArea_.left(), playingArea_.top(),
               fieldSize_.width() - playingArea_.left() - playingArea_.right(),
               fieldSize_.height() - playingArea_.top() - playingArea_.bottom()));
}
