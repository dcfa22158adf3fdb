#pragma once

#include "layout/Annotation.h"

#include <QHash>

#include <optional>
#include <vector>

// The field's symmetry for annotations, as SymmetryTwins is for figures:
// a point's mirror image is x -> 2 * axis - 1 - x, exactly as a figure's
// box mirrors, so that a lane from a bunker's middle mirrors onto its
// twin's. Two annotations are twins when one draws exactly what mirroring
// makes of the other, wherever they lie (a lane off the break may cross
// the centre line). One whose mirror image draws it again is its own twin;
// since the line lies between two columns of pixels, a drawing centred on
// either of them counts too (its mirror image is it moved by one pixel).
// Twins are found from places alone; nothing links them.
class AnnotationTwins {
public:
    explicit AnnotationTwins(int axis) : axis_(axis) {}

    int axis() const { return axis_; }
    QPoint mirrored(QPoint point) const { return {2 * axis_ - 1 - point.x(), point.y()}; }
    // What mirroring makes of it: every point mirrored, in the same order
    // (a lane keeps its arrow at the end it had), a rectangle's corners put
    // back in order.
    Annotation mirrored(const Annotation& annotation) const;

    // Whether the two draw the same: the same kind and attributes, and the
    // same points as the drawing goes (a lane without an arrow either way
    // round, a polygon from any corner and either way round).
    static bool sameDrawing(const Annotation& a, const Annotation& b);
    // For its own twin, how far along the field its mirror image lies off
    // it (0, or one pixel either way); none for any other.
    std::optional<int> ownTwinShift(const Annotation& annotation) const;
    bool isOwnTwin(const Annotation& annotation) const {
        return ownTwinShift(annotation).has_value();
    }
    // Its middle lies left of the line: of a pair, that one leads.
    bool leansLeft(const Annotation& annotation) const;
    // Every point of it lies left of the line.
    bool wholyLeft(const Annotation& annotation) const;

    // Each annotation's twin: itself, the first in list order that draws
    // its mirror image and is not taken yet, or none.
    QHash<AnnotationId, AnnotationId> twins(const std::vector<PlacedAnnotation>& annotations) const;
    // The annotations without those that draw the mirror image of another
    // among them: one of each pair (the one leaning left), the other to be
    // made again.
    std::vector<Annotation> oneOfEachPair(const std::vector<Annotation>& annotations) const;

    // Its own twin with one point moved there, kept its own twin: the
    // point's mirror partner moves the mirrored way, a point that is its
    // own partner (or a note) keeps its distance from the line. None when
    // that leaves no drawing (a rectangle folded flat).
    std::optional<Annotation> withOwnTwinPoint(const Annotation& annotation, int index,
                                               QPoint point) const;

private:
    int axis_;
};
