#pragma once

#include <QPoint>
#include <QString>
#include <QtGlobal>

#include <vector>

// What players and coaches draw over a layout: lanes, zones and notes. Kept
// beside the figures, in the same field coordinates (the field picture's
// pixels, whole numbers, from its top-left corner), on the plan but not
// held to the playing area.

// A drawing's identity for as long as the layout is edited, as FigureId is
// a figure's; the two are counted apart. 0 names none.
using AnnotationId = quint32;

enum class AnnotationKind : quint8 {
    lane,      // a straight line from its first point to its second
    rectangle, // a zone: two opposite corners, the top-left one first
    polygon,   // a zone: its corners in order, closed back to the first
    note,      // a short text standing at its one point (its middle)
};

// A small palette, named rather than given in RGB so that the drawing
// can be restyled.
enum class AnnotationColour : quint8 { red, blue, yellow, white, black };

// The line's width; a note's text is written bold when thick.
enum class AnnotationWidth : quint8 { thin, thick };

struct Annotation {
    AnnotationKind kind = AnnotationKind::lane;
    std::vector<QPoint> points{};
    AnnotationColour colour = AnnotationColour::red;
    AnnotationWidth width = AnnotationWidth::thin;
    // A lane's arrow head at its second point; false for every other kind.
    bool arrow = false;
    // A note's text (AnnotationRules); empty for every other kind.
    QString text{};

    friend bool operator==(const Annotation&, const Annotation&) = default;
};

struct AnnotationRecord {
    AnnotationId id = 0;
    Annotation annotation{};

    friend bool operator==(const AnnotationRecord&, const AnnotationRecord&) = default;
};

// An annotation with its identity and its place in the list.
struct PlacedAnnotation {
    AnnotationId id = 0;
    int index = 0;
    Annotation annotation{};

    friend bool operator==(const PlacedAnnotation&, const PlacedAnnotation&) = default;
};

// One annotation that stays but changes.
struct AnnotationStateChange {
    AnnotationId id = 0;
    Annotation before{};
    Annotation after{};

    friend bool operator==(const AnnotationStateChange&, const AnnotationStateChange&) = default;
};
