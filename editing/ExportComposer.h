#pragma once

#include "editing/ExportLayout.h"

#include <QImage>
#include <QSize>

#include <functional>

// Composes the printable picture of a layout: the field plan with every
// figure turned and enlarged from its full-size picture, each figure's code,
// the event's name and date line, the legend, the maker's mark and the logo
// in both top corners. Needs a QGuiApplication for its fonts.
class ExportComposer {
public:
    static constexpr QSize canvasSize{4100, 2900};
    // Field pixels to pixels of the full-size plan; single precision on purpose.
    static constexpr float exportScale = 2.5f;
    static constexpr int logoSize = 435;

    // Reports done of total steps, always on the calling thread, so that a
    // window may repaint from it.
    using Progress = std::function<void(int done, int total)>;

    // Returns a 24-bit RGB canvas (QImage::Format_RGB888). Throws AppError
    // with the picture routines' reason when a picture cannot be turned or
    // scaled.
    static QImage compose(const ExportLayout& layout, const ExportArtwork& artwork,
                          const Progress& progress = {});

    // R(value x exportScale): to the nearest integer, halves to the even one.
    static int scaleToPlan(int fieldValue);
};
