#include "layout/SymmetryTwins.h"

#include "layout/MirrorMath.h"

#include <cstdlib>
#include <map>
#include <tuple>

namespace {

// The elbow's picture is the only one not symmetric about its upright
// middle. Compared as Latin-1 so that it works during static set-up too.
bool isElbow(const QString& code) {
    return code == QLatin1String("E");
}

// Figures by their exact state, for finding a mirror image among them.
using StateKey = std::tuple<QString, int, int, int, int, int>;

StateKey keyOf(const LayoutFigure& figure) {
    return {figure.code,        figure.box.left(),   figure.box.top(),
            figure.box.width(), figure.box.height(), figure.step};
}

} // namespace

SymmetryTwins::SymmetryTwins(QSize fieldSize, QMargins playingArea)
    : axis_(MirrorMath::axis(fieldSize, playingArea)) {}

LayoutFigure SymmetryTwins::mirrored(const LayoutFigure& figure) const {
    LayoutFigure twin = figure;
    twin.box.moveLeft(MirrorMath::mirroredLeft(figure.box.left(), figure.box.width(), axis_));
    twin.step = MirrorMath::mirroredStep(figure.step, isElbow(figure.code));
    return twin;
}

bool SymmetryTwins::inLeftHalf(const QRect& box) const {
    return MirrorMath::isInLeftHalf(box.left(), box.width(), axis_);
}

bool SymmetryTwins::crossesLine(const QRect& box) const {
    // Left of the line: right edge before the axis; right of it: the mirror
    // of that, a left edge at the axis or beyond.
    return !inLeftHalf(box) && box.left() < axis_;
}

int SymmetryTwins::lineOffset(const QRect& box) const {
    // The line lies at axis - 0.5: twice the middle's distance from it.
    return 2 * box.left() + box.width() - (2 * axis_ - 1);
}

bool SymmetryTwins::isOnLine(const QRect& box) const {
    return std::abs(lineOffset(box)) <= 1;
}

QHash<FigureId, FigureId> SymmetryTwins::twins(const std::vector<PlacedFigure>& figures) const {
    QHash<FigureId, FigureId> result;
    // A figure right of the line waits for its mirror image from the left;
    // the two may overlap across the line.
    std::map<StateKey, std::vector<FigureId>> waiting;
    for (const PlacedFigure& placed : figures) {
        if (lineOffset(placed.figure.box) > 0) {
            waiting[keyOf(placed.figure)].push_back(placed.id);
        }
    }
    for (const PlacedFigure& placed : figures) {
        if (lineOffset(placed.figure.box) >= 0) {
            continue;
        }
        const auto match = waiting.find(keyOf(mirrored(placed.figure)));
        if (match == waiting.end() || match->second.empty()) {
            continue;
        }
        const FigureId twin = match->second.front();
        match->second.erase(match->second.begin());
        result.insert(placed.id, twin);
        result.insert(twin, placed.id);
    }
    for (const PlacedFigure& placed : figures) {
        if (!result.contains(placed.id) && crossesLine(placed.figure.box)) {
            result.insert(placed.id, placed.id);
        }
    }
    return result;
}

LayoutSnapshot SymmetryTwins::missingTwins(const std::vector<PlacedFigure>& figures) const {
    const QHash<FigureId, FigureId> paired = twins(figures);
    LayoutSnapshot missing;
    for (const PlacedFigure& placed : figures) {
        if (inLeftHalf(placed.figure.box) && !paired.contains(placed.id)) {
            missing.push_back(mirrored(placed.figure));
        }
    }
    return missing;
}

LayoutSnapshot SymmetryTwins::oneOfEachPair(const LayoutSnapshot& figures) const {
    std::vector<PlacedFigure> placed;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        placed.push_back({FigureId(i + 1), int(i), figures.at(i)});
    }
    const QHash<FigureId, FigureId> paired = twins(placed);
    LayoutSnapshot kept;
    for (const PlacedFigure& figure : placed) {
        const FigureId twin = paired.value(figure.id, 0);
        // Of a pair, the one left of the line stays.
        if (twin == 0 || twin == figure.id || lineOffset(figure.figure.box) < 0) {
            kept.push_back(figure.figure);
        }
    }
    return kept;
}
