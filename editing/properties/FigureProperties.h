#pragma once

#include "layout/CrewCoordinates.h"
#include "layout/FigureId.h"
#include "layout/LengthUnit.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>

#include <optional>

class LayoutDocument;

// What the properties panel shows for the chosen figures, read from the
// layout the way the crew reads it (CrewCoordinates), so that the panel,
// the readout and the set-up pages give the same numbers: for one figure
// its values, for several each value they all share, and none where they
// differ. Lengths are in the unit, already rounded as a tape is read.
class FigureProperties {
public:
    struct Values {
        int count = 0;
        // "Бочка (C)".
        std::optional<QString> kind;
        // From the centre line, negative to the left of it, and the half.
        std::optional<double> fromCentreLine;
        std::optional<CrewCoordinates::Half> half;
        // The nearer sideline, and the distances from either.
        std::optional<CrewCoordinates::Sideline> sideline;
        std::optional<double> fromTop;
        std::optional<double> fromBottom;
        // Clockwise from how the toolbar button shows the kind.
        std::optional<int> turnDegrees;

        std::optional<double> fromSideline(CrewCoordinates::Sideline which) const {
            return which == CrewCoordinates::Sideline::top ? fromTop : fromBottom;
        }
    };

    // The figures as the field shows them: where a drag on its way shows
    // some (their boxes' left and top), and the others as their records
    // stand.
    static Values read(const LayoutDocument& document, const QList<FigureId>& ids, LengthUnit unit,
                       const QHash<FigureId, QPoint>& dragged = {});

    // A length in the unit as the panel writes it: "−12,5", "8,0", "33,5".
    static QString lengthText(double value, LengthUnit unit);
    // "лев.", "прав." or "на линии".
    static QString halfText(CrewCoordinates::Half half);
};
