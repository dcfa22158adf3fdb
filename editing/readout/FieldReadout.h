#pragma once

#include "layout/LengthUnit.h"

#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class LayoutDocument;

// What the readout beside the status line says, read from the layout: for
// the bunker being dragged, or the one selected, where it stands as a
// set-up crew tapes it; with several selected, how many; otherwise where
// the pointer is, from the field's centre. Lengths in the unit chosen.
class FieldReadout {
public:
    // draggedBox gives the box of the bunker a drag shows now, if one runs.
    FieldReadout(const LayoutDocument& document, std::function<std::optional<QRect>()> draggedBox);

    LengthUnit unit() const { return unit_; }
    void setUnit(LengthUnit unit) { unit_ = unit; }

    // Its forms, longest first (a shorter one for a short status bar), for
    // the pointer at this field point, or off the field with none; empty
    // when there is nothing to say.
    QStringList forms(std::optional<QPointF> pointer) const;
    // A measuring line's label: its length and its angle to the sidelines.
    QString measureText(const QLineF& line) const;

private:
    const LayoutDocument& document_;
    std::function<std::optional<QRect>()> draggedBox_;
    LengthUnit unit_ = LengthUnit::metres;
};
