/*
 * Turns each request about heights or start points into one undoable change of the sheet settings.
 * The public methods check or clamp their input and hand change() a small edit; change() applies
 * it to a copy and pushes a command if the copy differs. Start points pass through placeStart(),
 * which also sets the other side when the document is symmetric.
 */
#include "layout/SightSettingsCommands.h"

#include "base/AppError.h"
#include "layout/FigureCatalogue.h"
#include "layout/LayoutDocument.h"
#include "layout/SheetChangeCommand.h"

#include <algorithm>
#include <cmath>

namespace {

StartSide otherSide(StartSide side) {
    return side == StartSide::left ? StartSide::right : StartSide::left;
}

QString startText(StartSide side) {
    return side == StartSide::left ? QStringLiteral("Точка старта слева")
                                   : QStringLiteral("Точка старта справа");
}

QString heightText(const QString& code) {
    const FigureKind* kind = FigureCatalogue::kindForCode(code);
    // resetKindHeight() does not check its code, so an unknown one can get here and is shown as it
    // stands.
    return QStringLiteral("Высота: ") + (kind ? FigureCatalogue::displayName(*kind) : code);
}

} // namespace

SightSettingsCommands::SightSettingsCommands(LayoutDocument& document) : document_(document) {}

void SightSettingsCommands::change(const QString& text,
                                   const std::function<void(SightSettings&)>& edit) {
    const SheetSettings& before = document_.model().sheet();
    // The edit works on a copy, so the model stays untouched until the command is pushed, and the
    // comparison can tell whether anything changed.
    SheetSettings after = before;
    edit(after.sight);
    if (after == before) {
        return;
    }
    document_.undoStack().push(new SheetChangeCommand(document_.model(), text, before, after));
}

void SightSettingsCommands::setKindHeight(const QString& code, double metres) {
    if (const std::optional<QString> refusal = SightSettings::heightRefusal(code, metres)) {
        throw AppError(*refusal);
    }
    // The lambda may capture by reference because change() runs it before returning and does not
    // keep it.
    change(heightText(code), [&](SightSettings& sight) { sight.kindHeights.insert(code, metres); });
}

void SightSettingsCommands::resetKindHeight(const QString& code) {
    change(heightText(code), [&](SightSettings& sight) { sight.kindHeights.remove(code); });
}

void SightSettingsCommands::placeStart(SightSettings& sight, StartSide side,
                                       std::optional<QPointF> point) const {
    sight.setOwnStart(side, point);
    if (!document_.isSymmetric()) {
        return;
    }
    const QRectF area = document_.geometry().sightArea().rect();
    // Stays none when the point is none, so resetting one side of a symmetric layout resets both.
    // Otherwise x is reflected within the area: with edges at 10 and 110, x = 30 becomes 10 + 110
    // - 30 = 90, and y is kept.
    std::optional<QPointF> mirrored;
    if (point) {
        mirrored = QPointF(area.left() + area.right() - point->x(), point->y());
    }
    sight.setOwnStart(otherSide(side), mirrored);
}

void SightSettingsCommands::moveStart(StartSide side, QPointF point) {
    // Checked before clamping, since std::clamp lets a NaN through.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y())) {
        throw AppError(QStringLiteral("Точка старта должна лежать на поле."));
    }
    const QRectF area = document_.geometry().sightArea().rect();
    // Clamping first also keeps the mirrored point inside: an x between the edges reflects to
    // another between them.
    const QPointF kept(std::clamp(point.x(), area.left(), area.right()),
                       std::clamp(point.y(), area.top(), area.bottom()));
    change(startText(side), [&](SightSettings& sight) { placeStart(sight, side, kept); });
}

void SightSettingsCommands::resetStart(StartSide side) {
    change(startText(side), [&](SightSettings& sight) { placeStart(sight, side, std::nullopt); });
}
