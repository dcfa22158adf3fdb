#pragma once

#include "layout/Annotation.h"
#include "layout/LayoutSnapshot.h"
#include "layout/SightSettings.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A layout as the user keeps it: the figures on the plan, what is drawn
// over them and the sheet's settings. What a .qvfield file holds.
struct FieldDocument {
    // The plan the layout is drawn on; one is built in.
    static inline const QString builtInPlan = QStringLiteral("builtin-150x120ft");
    static inline const QString defaultEventName = QStringLiteral("Название события");
    static inline const QString defaultEventLocation =
        QStringLiteral("Дата (время) и место проведения");

    QString plan = builtInPlan;
    LayoutSnapshot figures;
    QString eventName = defaultEventName;
    QString eventLocation = defaultEventLocation;
    bool labelsTransparent = true;
    // Whether an edit of a figure is repeated, mirrored, on its twin across
    // the centre line.
    bool symmetric = false;
    // The user's own logo as the PNG file it came from; none: the built-in one.
    std::optional<QByteArray> logoPng;
    // Its own bunker heights and start points, where it has any.
    SightSettings sight;
    // The lanes, zones and notes drawn over the plan, in drawing order.
    std::vector<Annotation> annotations;
    // Whether the exported sheet shows them.
    bool annotationsOnSheet = true;

    friend bool operator==(const FieldDocument&, const FieldDocument&) = default;
};
