/*
 * Works out where each row's number goes on a printed plan, in two passes. The first turns every
 * row's bunker box, and its code if it has one, into page coordinates and collects them as
 * obstacles; the second measures each number and asks one shared placer for its position. The
 * boxes, code depths and labels all keep the order of rows, so one index serves them all.
 */
#include "editing/export/PlanNumberLabels.h"

#include "editing/export/ExportPlan.h"

#include <QFontMetricsF>

#include <map>
#include <tuple>

namespace {

constexpr double labelPaddingX = 6;
constexpr double labelPaddingY = 1;

} // namespace

PlanNumberLabels PlanNumberLabels::place(const std::vector<CrewRow>& rows,
                                         const ExportLayout& layout, const QRectF& planRect,
                                         double planScale, const QFont& font) {
    // Plan pixels to page dots: with the plan's left edge at 100 and a scale of 0.5, a box at x 40
    // and 20 wide lands at 120 and is 10 wide.
    const auto onPage = [&](const QRect& onPlan) {
        return QRectF(planRect.left() + onPlan.x() * planScale,
                      planRect.top() + onPlan.y() * planScale, onPlan.width() * planScale,
                      onPlan.height() * planScale);
    };
    PlanNumberLabels result;
    std::vector<QRectF> obstacles;
    std::vector<double> codeDepths;
    // A code's cell depends only on the code and the box's size; a full
    // field has few of either.
    std::map<std::tuple<QString, int, int>, QRect> codeCells;
    for (const CrewRow& row : rows) {
        const ExportFigure& figure = layout.figures.at(row.figure);
        const QRect box = ExportPlan::figureBoxOnPlan(figure);
        result.bunkerBoxes.push_back(onPage(box));
        obstacles.push_back(result.bunkerBoxes.back());
        if (figure.caption.isEmpty()) {
            // A figure without a code still adds a depth, or the later depths would shift against
            // their rows.
            codeDepths.push_back(0);
            continue;
        }
        const auto key = std::make_tuple(figure.caption, box.width(), box.height());
        auto cell = codeCells.find(key);
        if (cell == codeCells.end()) {
            // Computed for a box at the origin, so that the cached cell suits any figure with the
            // same code and size; it is moved to the real box below.
            cell = codeCells
                       .emplace(key, ExportPlan::codeCell(figure.caption,
                                                          QRect(QPoint(0, 0), box.size())))
                       .first;
        }
        const QRectF code = onPage(cell->second.translated(box.topLeft()));
        obstacles.push_back(code);
        codeDepths.push_back(code.height());
    }
    // Built only once all obstacles are known, so even the first number is placed with regard to
    // the last bunker.
    CrewNumberPlacer placer(planRect, obstacles);
    const QFontMetricsF metrics(font);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QSizeF size(metrics.horizontalAdvance(QString::number(rows[i].number)) +
                              2 * labelPaddingX,
                          metrics.ascent() + metrics.descent() + 2 * labelPaddingY);
        result.labels.push_back(placer.place(result.bunkerBoxes[i], codeDepths[i], size));
    }
    return result;
}
