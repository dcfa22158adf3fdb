#pragma once

// The insides of the picture routines that their plain and their AVX2
// arithmetic share. Only PictureRoutines.cpp and WidePictureKernels.cpp use
// this header.

#include "field/pictures/TPNGObject.h"

#include <vector>

// How one destination column (or row) of a scaling samples the source: the
// near and far source index and their weights, plus the number of binary
// fraction digits of the two weights (the smallest e with weight * 2^e an
// integer).
struct ScaleTap {
    int nearIndex = 0;
    int farIndex = 0;
    float nearWeight = 1.0f;
    float farWeight = 0.0f;
    int fractionBits = 0;
};

// A turn's geometry: the source, the canvas, the centre point, the source's
// place on the canvas and the kept sine and cosine.
struct RotationFrame {
    int sourceWidth;
    int sourceHeight;
    int canvasWidth;
    int canvasHeight;
    int centreX;
    int centreY;
    int offsetX;
    int offsetY;
    double sine;
    double cosine;
};

namespace picturekernels {

// The sum of a scaling's accumulator step is exact in double, and so equal
// to the extended one, when the column's and the row's weights have at most
// this many fraction digits together (the proof is in PictureRoutines.cpp).
inline constexpr int maxExactFractionBits = 44;

// The reference arithmetic for one destination pixel, in extended
// precision where a kept value needs it.
void scalePixel(const TPNGObject& source, const ScaleTap& column, const ScaleTap& row,
                quint8* colourOut, quint8* alphaOut);
void rotatePixel(const TPNGObject& source, const RotationFrame& frame, int x, int y,
                 quint8* colourOut, quint8* alphaOut);

// Whether this processor runs the AVX2 kernels.
bool hasAvx2();

// A source's pixels as four floats each (the colour bytes, then the alpha
// byte or 0), row by row: the AVX2 kernels read a neighbour with one load.
// Empty for sources larger than texelLimit pixels, which the kernels then
// read byte by byte.
inline constexpr qint64 texelLimit = 1 << 20;
std::vector<float> texelsAvx2(const TPNGObject& source);

// The rows firstRow .. endRow - 1 of the destination, each byte as the
// reference arithmetic gives it, four channels at a time. texels: the
// source's texelsAvx2(). Only where hasAvx2().
void scaleRowsAvx2(const TPNGObject& source, const std::vector<float>& texels,
                   TPNGObject& destination, const std::vector<ScaleTap>& columns,
                   const std::vector<ScaleTap>& rows, int firstRow, int endRow);
void rotateRowsAvx2(const TPNGObject& source, const std::vector<float>& texels,
                    TPNGObject& destination, const RotationFrame& frame, int firstRow, int endRow);

} // namespace picturekernels
