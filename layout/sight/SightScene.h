#pragma once

#include "layout/sight/PlayingArea.h"
#include "layout/sight/SightTypes.h"
#include "layout/sight/VisibilitySweep.h"

#include <QPointF>
#include <QRectF>

#include <vector>

namespace qv::sight {

class AngularBound;
class EnvelopeProbe;

// A layout made ready for questions of sight: the playing area and the
// bunkers with their footprints and heights, worked out once so that an
// eye point dragged across the field costs only the looking. Const once
// made; look may be called from several threads at once.
//
// Outlines given are cleaned first: points that are not numbers are
// dropped, coordinates beyond ±10^7 field pixels are taken as that far,
// repeated points are merged, and an outline of more than 1024 points keeps
// an even selection of 1024. An outline is closed from its last point to
// its first.
class SightScene {
public:
    static constexpr double coordinateLimit = 1e7;
    static constexpr int mostOutlinePoints = 1024;
    // How far inside the playing area, and outside a bunker's outline, an
    // eye point on that edge or outline is taken to be, in field pixels.
    static constexpr double standOff = 1e-3;
    // Nearer than this to an outline is on it.
    static constexpr double touching = 1e-4;
    // Less of an outline than this seen, in metres, is not seen.
    static constexpr double leastSeenMetres = 1e-6;

    SightScene(const PlayingArea& area, std::vector<SightFigure> figures);

    const PlayingArea& area() const { return area_; }
    // The figures as cleaned, in the order given.
    const std::vector<SightFigure>& figures() const { return figures_; }

    // What an eye at eye (field coordinates) and eyeHeight metres above the
    // ground sees of targets at the same height. A bunker blocks sight when
    // its height is at least the eye height.
    // - An eye outside the playing area, or on its edge, is taken to the
    //   nearest point just inside it; one that is not a number, to the
    //   area's middle. An eye height that is not a number, or below 0, is 0.
    // - An eye on a blocking bunker's outline, or inside its footprint,
    //   stands just outside the outline at its nearest point: a player
    //   cannot stand inside a bunker, and one pressed against it is hidden
    //   by it. Among bunkers that touch or overlap it goes to the nearest
    //   point of their outlines outside them all; where there is none (the
    //   eye shut in), the bunkers it stands in do not block.
    // - Bunkers that touch or overlap hide as one; a line of sight through
    //   the single point where two touch sees nothing beyond it.
    // - An edge seen exactly edge on (in line with the eye) shows no width
    //   and counts as hidden; the rest of an outline is seen where the line
    //   of sight to it meets nothing nearer. Outline beyond the playing area
    //   is not seen.
    SightResult look(QPointF eye, double eyeHeight) const;

private:
    struct Prepared {
        QRectF bounds;
        int turn = 0; // the sign of the outline's area: which way it goes round
        int firstKey = 0;
        std::vector<double> edgeMetres;
        double outlineMetres = 0;
    };

    QPointF eyeInArea(QPointF eye) const;
    QPointF standOutside(QPointF eye, const std::vector<int>& blocking,
                         std::vector<char>& standsIn) const;
    bool isOnOrInside(std::size_t figure, QPointF eye) const;
    bool isOnOrInsideAny(const std::vector<int>& figures, QPointF eye) const;
    // The nearest wall in every direction, from the blocking figures and
    // the playing area's sides; fills bound.
    std::vector<EnvelopePiece> sweepFrom(QPointF eye, const std::vector<char>& blocks,
                                         AngularBound& bound) const;
    FigureSight figureSight(std::size_t figure, bool blocks, QPointF eye,
                            const EnvelopeProbe& probe, const AngularBound& bound) const;

    PlayingArea area_;
    std::vector<SightFigure> figures_;
    std::vector<Prepared> prepared_;
};

} // namespace qv::sight
