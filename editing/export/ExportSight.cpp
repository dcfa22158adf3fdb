/*
 * Builds a sight scene from a layout once, in the constructor, and answers each later question
 * from that scene and a copy of the layout's sight settings. Both look() and breakout() take their
 * origin from start(), which places the side's start on the scene's own playing area.
 */
#include "editing/export/ExportSight.h"

#include "layout/ShownFigureFootprints.h"

namespace {

std::vector<qv::sight::SightFigure> sightFiguresOf(const ExportLayout& layout) {
    ShownFigureFootprints footprints;
    const qv::sight::BunkerHeights heights = layout.sight.heights();
    std::vector<qv::sight::SightFigure> figures;
    figures.reserve(layout.figures.size());
    for (const ExportFigure& figure : layout.figures) {
        // Pushed in the layout's order, which the breakout table's rows rely on. A caption with no
        // known height counts as 0.0 high.
        figures.push_back(
            {figure.caption,
             footprints.outline(figure.caption, figure.rotationStep, figure.box.topLeft()),
             heights.height(figure.caption).value_or(0.0)});
    }
    return figures;
}

} // namespace

ExportSight::ExportSight(const ExportLayout& layout, const qv::sight::PlayingArea& area)
    : settings_(layout.sight), scene_(area, sightFiguresOf(layout)) {}

QPointF ExportSight::start(StartSide side) const {
    return settings_.start(side, scene_.area());
}

qv::sight::SightResult ExportSight::look(StartSide side, double eyeHeightMetres) const {
    return scene_.look(start(side), eyeHeightMetres);
}

qv::sight::BreakoutTable ExportSight::breakout(StartSide side, double metresPerSecond) const {
    return qv::sight::Breakout::table(scene_.area(), scene_.figures(), start(side),
                                      metresPerSecond);
}
