#include "layout/FigureArrangement.h"

#include "layout/FigureCommands.h"
#include "layout/GroupDragPlan.h"
#include "layout/LayoutDocument.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

using Operation = FigureArrangement::Operation;

bool movesAlong(Operation operation) {
    switch (operation) {
    case Operation::alignLeft:
    case Operation::alignCentres:
    case Operation::alignRight:
    case Operation::spreadAlong:
        return true;
    case Operation::alignTops:
    case Operation::alignMiddles:
    case Operation::alignBottoms:
    case Operation::spreadAcross:
        break;
    }
    return false;
}

int rounded(double value) {
    return static_cast<int>(std::floor(value + 0.5));
}

// One figure lined up, seen along the axis the operation moves it on.
struct Span {
    int start = 0;     // what it shows: where it begins
    int end = 0;       // and where it ends, past its last pixel
    double centre = 0; // its box's centre
    int boxStart = 0;  // its box
    int boxEnd = 0;
    int lowest = 0; // the moves its drag limits allow
    int highest = 0;
};

// The line every span's point (start, end or centre, by point) is to go to:
// wanted, or where it must move so that every figure can reach it; wanted
// when none is reachable by all (each then stops at its own limit).
double reachable(double wanted, const std::vector<Span>& spans, double (*point)(const Span&)) {
    double low = -1e9, high = 1e9;
    for (const Span& span : spans) {
        low = std::max(low, point(span) + span.lowest);
        high = std::min(high, point(span) + span.highest);
    }
    return low <= high ? std::clamp(wanted, low, high) : wanted;
}

double startOf(const Span& span) {
    return span.start;
}
double endOf(const Span& span) {
    return span.end;
}
double centreOf(const Span& span) {
    return span.centre;
}

struct Shifts {
    std::vector<int> by;    // how far each figure moves along the axis
    bool lineMoved = false; // the line is not where it was asked for, for the limits
};

Shifts shiftsFor(Operation operation, const std::vector<Span>& spans) {
    Shifts result{std::vector<int>(spans.size(), 0)};
    std::vector<int>& shifts = result.by;
    const auto lineUp = [&](double wanted, double (*point)(const Span&)) {
        const double target = reachable(wanted, spans, point);
        result.lineMoved = target != wanted;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            shifts[i] = rounded(target - point(spans[i]));
        }
    };
    double least = spans.front().start, most = spans.front().end;
    double boxesFrom = spans.front().boxStart, boxesTo = spans.front().boxEnd;
    for (const Span& span : spans) {
        least = std::min(least, double(span.start));
        most = std::max(most, double(span.end));
        boxesFrom = std::min(boxesFrom, double(span.boxStart));
        boxesTo = std::max(boxesTo, double(span.boxEnd));
    }
    switch (operation) {
    case Operation::alignLeft:
    case Operation::alignTops:
        lineUp(least, startOf);
        break;
    case Operation::alignRight:
    case Operation::alignBottoms:
        lineUp(most, endOf);
        break;
    case Operation::alignCentres:
    case Operation::alignMiddles:
        // The middle of all their boxes together, as drawing programs line
        // centres up on the selection's middle.
        lineUp((boxesFrom + boxesTo) / 2, centreOf);
        break;
    case Operation::spreadAlong:
    case Operation::spreadAcross: {
        std::vector<std::size_t> order(spans.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return spans[a].centre < spans[b].centre;
        });
        const double first = spans[order.front()].centre;
        const double step = (spans[order.back()].centre - first) / double(spans.size() - 1);
        for (std::size_t k = 1; k + 1 < order.size(); ++k) {
            shifts[order[k]] = rounded(first + double(k) * step - spans[order[k]].centre);
        }
        break;
    }
    }
    return result;
}

} // namespace

FigureArrangement::FigureArrangement(LayoutDocument& document, FigureCommands& commands,
                                     Extent extent, QObject* parent)
    : QObject(parent), document_(document), commands_(commands), extent_(std::move(extent)) {}

int FigureArrangement::fewestFigures(Operation operation) {
    return operation == Operation::spreadAlong || operation == Operation::spreadAcross ? 3 : 2;
}

QString FigureArrangement::stepText(Operation operation) {
    switch (operation) {
    case Operation::alignLeft:
        return QStringLiteral("Выравнивание по левым краям");
    case Operation::alignCentres:
        return QStringLiteral("Выравнивание по центрам");
    case Operation::alignRight:
        return QStringLiteral("Выравнивание по правым краям");
    case Operation::alignTops:
        return QStringLiteral("Выравнивание по верхним краям");
    case Operation::alignMiddles:
        return QStringLiteral("Выравнивание по серединам");
    case Operation::alignBottoms:
        return QStringLiteral("Выравнивание по нижним краям");
    case Operation::spreadAlong:
        return QStringLiteral("Распределение вдоль поля");
    case Operation::spreadAcross:
        return QStringLiteral("Распределение поперёк поля");
    }
    return {};
}

bool FigureArrangement::canArrange(Operation operation) const {
    return document_.selection().size() >= fewestFigures(operation);
}

void FigureArrangement::arrange(Operation operation) {
    if (!canArrange(operation)) {
        return;
    }
    const bool along = movesAlong(operation);
    const LayoutModel& model = document_.model();
    const std::vector<GroupDragPlan::Member> members =
        commands_.groupOf(document_.selection().ids());
    // The figures lined up: with symmetry the leaders of their pairs, and
    // across the field those on the centre line too. A drag may take a
    // figure off the line and give it a twin; lining up never does, as a
    // line chosen by the others is no place to stand a new pair on.
    const QHash<FigureId, FigureId> twins = document_.currentTwins();
    const auto onCentreLine = [&twins](const GroupDragPlan::Member& member) {
        return member.follow == GroupDragPlan::Follow::acrossOnly ||
               twins.value(member.id, 0) == member.id;
    };
    std::vector<const GroupDragPlan::Member*> moved;
    bool onCentreLineKept = false;
    for (const GroupDragPlan::Member& member : members) {
        if (member.follow == GroupDragPlan::Follow::mirrored) {
            continue;
        }
        if (along && onCentreLine(member)) {
            onCentreLineKept = true;
            continue;
        }
        moved.push_back(&member);
    }
    QStringList notes;
    if (onCentreLineKept) {
        notes.append(QStringLiteral("Фигуры на центральной линии остались на ней: с симметрией "
                                    "они сдвигаются только вдоль неё."));
    }
    if (int(moved.size()) < fewestFigures(operation)) {
        notes.prepend(QStringLiteral("С симметрией фигура и её пара считаются одной: ") +
                      (fewestFigures(operation) == 2
                           ? QStringLiteral("выравнивать здесь нечего.")
                           : QStringLiteral("распределять нужно хотя бы три.")));
        Q_EMIT refused(notes.join(QLatin1Char(' ')));
        return;
    }
    // Never past the limits; a figure already past one (from a file) may
    // stay where it is rather than jump in.
    const auto allowed = [along](const GroupDragPlan::Member& member) {
        const int from = along ? member.start.left() : member.start.top();
        return std::pair(
            std::min(0, (along ? member.limits.left() : member.limits.top()) - from),
            std::max(0, (along ? member.limits.right() : member.limits.bottom()) - from));
    };
    std::vector<Span> spans;
    for (const GroupDragPlan::Member* member : moved) {
        const LayoutFigure figure = model.figure(member->id).value_or(LayoutFigure{});
        const QRect shown = extent_ ? extent_(figure) : figure.box;
        const QRect box = figure.box;
        const auto [lowest, highest] = allowed(*member);
        spans.push_back(along
                            ? Span{shown.left(), shown.right() + 1, box.left() + box.width() / 2.0,
                                   box.left(), box.right() + 1, lowest, highest}
                            : Span{shown.top(), shown.bottom() + 1, box.top() + box.height() / 2.0,
                                   box.top(), box.bottom() + 1, lowest, highest});
    }
    const Shifts shifts = shiftsFor(operation, spans);
    std::vector<std::pair<FigureId, LayoutFigure>> states;
    bool stopped = false;
    const SymmetryTwins symmetry = document_.symmetry();
    std::size_t next = 0;
    LayoutFigure leaderState;
    for (const GroupDragPlan::Member& member : members) {
        if (member.follow == GroupDragPlan::Follow::mirrored) {
            // Right after the figure it mirrors.
            states.emplace_back(member.id, symmetry.mirrored(leaderState));
            continue;
        }
        LayoutFigure state = model.figure(member.id).value_or(LayoutFigure{});
        if (next < moved.size() && moved[next] == &member) {
            const int from = along ? state.box.left() : state.box.top();
            const auto [lowest, highest] = allowed(member);
            const int place = from + std::clamp(shifts.by[next], lowest, highest);
            stopped = stopped || place != from + shifts.by[next];
            if (along) {
                state.box.moveLeft(place);
            } else {
                state.box.moveTop(place);
            }
            ++next;
        }
        leaderState = state;
        states.emplace_back(member.id, state);
    }
    if (stopped) {
        notes.prepend(QStringLiteral("Часть фигур остановилась у края поля."));
    } else if (shifts.lineMoved) {
        notes.prepend(QStringLiteral("Фигуры выровнены по ближайшей линии, до которой все "
                                     "достают, не заходя за край поля."));
    }
    const bool changes = std::any_of(states.begin(), states.end(), [&](const auto& change) {
        return model.figure(change.first) != change.second;
    });
    if (!changes) {
        notes.prepend(fewestFigures(operation) == 2 ? QStringLiteral("Фигуры уже выровнены.")
                                                    : QStringLiteral("Фигуры уже распределены."));
    }
    document_.changeFigures(states, stepText(operation));
    if (!notes.isEmpty()) {
        Q_EMIT refused(notes.join(QLatin1Char(' ')));
    }
}
