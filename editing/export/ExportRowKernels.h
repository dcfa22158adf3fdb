#pragma once

#include <QtGlobal>

// The export's innermost loops, over one row of the 24-bit canvas.
namespace ExportRowKernels {

// Blends count pixels of a picture's row (three colour bytes each; alpha
// one byte each, or none for an opaque picture) over out.
void blendPictureRow(uchar* out, const quint8* colour, const quint8* alpha, int count);

// Darkens count pixels of out towards black by a text mask's coverage.
void darkenRow(uchar* out, const uchar* coverage, int count);

} // namespace ExportRowKernels
