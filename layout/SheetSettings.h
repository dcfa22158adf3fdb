#pragma once

#include "layout/FieldDocument.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Everything a layout holds besides its figures and annotations: the plan,
// the texts and the logo the sheet prints, how the figures' labels show,
// whether the sheet shows the annotations, whether edits keep the layout
// symmetric, and the layout's own bunker heights and start points.
struct SheetSettings {
    QString plan = FieldDocument::builtInPlan;
    QString eventName = FieldDocument::defaultEventName;
    QString eventLocation = FieldDocument::defaultEventLocation;
    bool labelsTransparent = true;
    bool symmetric = false;
    std::optional<QByteArray> logoPng;
    SightSettings sight;
    // Whether the exported sheet shows the annotations; showing or hiding
    // them on the field is the view's.
    bool annotationsOnSheet = true;

    static SheetSettings of(const FieldDocument& document) {
        return {document.plan,
                document.eventName,
                document.eventLocation,
                document.labelsTransparent,
                document.symmetric,
                document.logoPng,
                document.sight,
                document.annotationsOnSheet};
    }
    // The document of these settings with the figures given (and no
    // annotations).
    FieldDocument withFigures(LayoutSnapshot figures) const {
        FieldDocument document;
        document.plan = plan;
        document.figures = std::move(figures);
        document.eventName = eventName;
        document.eventLocation = eventLocation;
        document.labelsTransparent = labelsTransparent;
        document.symmetric = symmetric;
        document.logoPng = logoPng;
        document.sight = sight;
        document.annotationsOnSheet = annotationsOnSheet;
        return document;
    }

    friend bool operator==(const SheetSettings&, const SheetSettings&) = default;
};
