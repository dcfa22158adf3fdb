#pragma once

#include "field/pictures/TPNGObject.h"

#include <QSize>

// Bilinear resize in place. Throws AppError("Invalid Image Format :(") for
// anything but 8-bit RGB or RGBA, leaving the picture unchanged.
void ScalePicture(TPNGObject& picture, int newWidth, int newHeight);

// Turns the picture clockwise on the screen by angle degrees about its
// centre, onto a canvas of RotatedSize(picture, angle). Throws
// AppError("Only COLOR_RGBALPHA and COLOR_RGB formats are supported") for
// anything but 8-bit RGB or RGBA, leaving the picture unchanged.
void RotatePicture(TPNGObject& picture, long double angle);

QSize RotatedSize(const TPNGObject& picture, long double angle);
// The same for a picture of the given size.
QSize RotatedSize(QSize pictureSize, long double angle);

// The same routines with a chosen number of threads: 0 uses every core, 1
// keeps the work on the calling thread. The result does not depend on it.
void ScalePicture(TPNGObject& picture, int newWidth, int newHeight, int threadCount);
void RotatePicture(TPNGObject& picture, long double angle, int threadCount);

// How the routines do their arithmetic: one channel at a time, the
// reference, or four channels at once with AVX2 where the processor has it
// (Fastest picks that). Every byte of the result is the same either way.
enum class PictureKernel { Scalar, Avx2, Fastest };
bool hasAvx2PictureKernel();
// The same routines on a chosen kernel; Avx2 without the processor for it
// runs the scalar one.
void ScalePicture(TPNGObject& picture, int newWidth, int newHeight, int threadCount,
                  PictureKernel kernel);
void RotatePicture(TPNGObject& picture, long double angle, int threadCount, PictureKernel kernel);

// RotatePicture without its shortcut for quarter turns: every pixel through
// the interpolation. The quarter-turn copy is checked against it.
void RotatePictureByArithmetic(TPNGObject& picture, long double angle, int threadCount = 0,
                               PictureKernel kernel = PictureKernel::Fastest);
// Whether RotatePicture turns a picture of this size by this angle by moving
// whole pixels, without interpolating.
bool RotatesByCopying(QSize pictureSize, long double angle);
