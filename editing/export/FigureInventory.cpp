/*
 * Counts figure codes into a map, then empties it into lines: known kinds first, in toolbar order,
 * then whatever is left.
 */
#include "editing/export/FigureInventory.h"

#include "layout/FigureCatalogue.h"

#include <QMap>

#include <numeric>

std::vector<CrewInventoryLine> FigureInventory::count(const QStringList& codes) {
    QMap<QString, int> counts;
    for (const QString& code : codes) {
        ++counts[code];
    }
    std::vector<CrewInventoryLine> lines;
    for (const int kindNumber : FigureCatalogue::toolbarOrder()) {
        const FigureKind& kind = qv::kinds::kindByNumber(kindNumber);
        const QString code = QString::fromLatin1(kind.code);
        // take() removes the code as it reads it, so the loop below meets only codes no toolbar
        // kind claimed. A kind that is absent yields 0 and gets no line.
        if (const int count = counts.take(code); count > 0) {
            lines.push_back({QString::fromUtf8(kind.russianName), code, count});
        }
    }
    // QMap iterates by ascending key, which gives the leftover codes their alphabetical order.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        lines.push_back({QStringLiteral("Неизвестная фигура"), it.key(), it.value()});
    }
    return lines;
}

std::vector<CrewInventoryLine> FigureInventory::of(const LayoutSnapshot& figures) {
    QStringList codes;
    codes.reserve(qsizetype(figures.size()));
    for (const LayoutFigure& figure : figures) {
        codes.append(figure.code);
    }
    return count(codes);
}

int FigureInventory::total(const std::vector<CrewInventoryLine>& lines) {
    return std::accumulate(lines.begin(), lines.end(), 0,
                           [](int sum, const CrewInventoryLine& line) { return sum + line.count; });
}
