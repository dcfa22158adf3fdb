#include "layout/FigurePropertyCommands.h"

#include "field/pictures/FigureTurn.h"
#include "layout/FieldScale.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The left or top of a box of this side whose middle is nearest to middle.
int nearestStart(double middle, int side) {
    return int(std::lround(middle - side / 2.0));
}

} // namespace

FigurePropertyCommands::FigurePropertyCommands(LayoutDocument& document, FigureCommands& commands,
                                               QObject* parent)
    : QObject(parent), document_(document), commands_(commands) {}

QList<FigureId> FigurePropertyCommands::inOrder(const QList<FigureId>& ids) const {
    const SymmetryTwins symmetry = document_.symmetry();
    QList<FigureId> ordered;
    for (const bool leftFirst : {true, false}) {
        for (const FigureId id : ids) {
            const std::optional<LayoutFigure> figure = document_.model().figure(id);
            if (figure && (symmetry.lineOffset(figure->box) < 0) == leftFirst) {
                ordered.append(id);
            }
        }
    }
    return ordered;
}

void FigurePropertyCommands::placeAll(const QList<FigureId>& ids,
                                      const std::function<QPoint(const LayoutFigure&)>& wanted) {
    std::vector<std::pair<FigureId, LayoutFigure>> states;
    bool brought = false;
    for (const FigureId id : inOrder(ids)) {
        LayoutFigure state = *document_.model().figure(id);
        const QPoint asked = wanted(state);
        const QRect limits = document_.geometry().dragLimits(state.box.size());
        const QPoint inside(std::clamp(asked.x(), limits.left(), limits.right()),
                            std::clamp(asked.y(), limits.top(), limits.bottom()));
        brought = brought || inside != asked;
        state.box.moveTopLeft(inside);
        states.emplace_back(id, state);
    }
    commands_.place(states, "Положение фигуры", "Положение фигур");
    if (brought) {
        Q_EMIT refused(states.size() == 1
                           ? QStringLiteral("Так далеко фигура не встаёт: она поставлена у "
                                            "края игровой площадки")
                           : QStringLiteral("Так далеко не все фигуры встают: они поставлены у "
                                            "края игровой площадки"));
    }
}

void FigurePropertyCommands::setFromCentreLine(const QList<FigureId>& ids, double metres) {
    const double middle = document_.geometry().scale().fieldPointFromMetres({metres, 0}).x();
    placeAll(ids, [middle](const LayoutFigure& figure) {
        return QPoint(nearestStart(middle, figure.box.width()), figure.box.top());
    });
}

void FigurePropertyCommands::setFromSideline(const QList<FigureId>& ids,
                                             std::optional<CrewCoordinates::Sideline> sideline,
                                             double metres) {
    const FieldScale scale = document_.geometry().scale();
    const double fromMiddle = FieldScale::halfWidthMetres - metres;
    placeAll(ids, [&](const LayoutFigure& figure) {
        const bool top = sideline ? *sideline == CrewCoordinates::Sideline::top
                                  : scale.metresFromCentre(QRectF(figure.box).center()).y() <= 0;
        const double middle = scale.fieldPointFromMetres({0, top ? -fromMiddle : fromMiddle}).y();
        return QPoint(figure.box.left(), nearestStart(middle, figure.box.height()));
    });
}

void FigurePropertyCommands::setTurn(const QList<FigureId>& ids, double degrees) {
    const double steps = degrees / figureAngleStep;
    const long nearest = std::lround(steps);
    const int step = int(((nearest % figureStepsPerTurn) + figureStepsPerTurn) % figureStepsPerTurn);
    commands_.turnFiguresTo(inOrder(ids), quint8(step));
    if (std::abs(steps - double(nearest)) > 1e-9) {
        Q_EMIT refused(QStringLiteral("Поворот округлён до %1°: фигуры поворачиваются через %2°")
                           .arg(step * int(figureAngleStep))
                           .arg(int(figureAngleStep)));
    }
}
