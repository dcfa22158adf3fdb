#pragma once

#include "field/pictures/PngLimits.h"

#include <QByteArray>

// A PNG file's chunks, checked before any decoder sees them. The decoder
// trusts a chunk's declared length and reserves that much memory before it
// finds the file too short; a text chunk declaring 2 GiB in a file of a few
// hundred bytes costs gigabytes and seconds. Here every length must fit in
// the file, the header must describe a picture the format allows, and the
// picture must stay within the limits, and the image data may inflate to no
// more than the header declares, so that decoding is bounded by what the
// file holds and by its size.
class PngStructure {
public:
    // Throws AppError "Invalid PNG picture" for a file that is not a whole
    // PNG, and PictureTooLarge for a picture above the limits.
    static PngStructure read(const QByteArray& bytes, const PngLimits& limits);

    int width() const { return width_; }
    int height() const { return height_; }
    int bitDepth() const { return bitDepth_; }
    int colourType() const { return colourType_; }

    // The file with only the chunks that make its pixels as the program
    // reads them (header, palette, transparency, data, end): texts,
    // profiles and the rest, which the decoder would unpack for nothing, go.
    const QByteArray& pixelChunks() const { return pixelChunks_; }

private:
    PngStructure() = default;
    void readHeader(const QByteArray& data);

    int width_ = 0;
    int height_ = 0;
    int bitDepth_ = 0;
    int colourType_ = 0;
    bool interlaced_ = false;
    QByteArray pixelChunks_;
};
