#pragma once

#include "field/pictures/PngLimits.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

// The colour type byte of a PNG header.
enum class PngColorType : int { Grey = 0, RGB = 2, Palette = 3, GreyAlpha = 4, RGBA = 6 };

// An in-memory PNG picture: 8-bit colour rows of three bytes per pixel and,
// for colour type 6, a separate alpha plane of one byte per pixel. The colour
// type and bit depth are those of the header the picture was loaded from, so
// kinds the picture routines refuse stay recognisable; their pixels are kept
// decoded to 8 bits so that they can still be shown or converted.
class TPNGObject {
public:
    TPNGObject();

    // Throws AppError for a negative size.
    static TPNGObject createBlank(PngColorType type, int bitDepth, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    PngColorType colorType() const { return colorType_; }
    int bitDepth() const { return bitDepth_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    bool hasAlpha() const { return colorType_ == PngColorType::RGBA; }
    // 8-bit RGB or RGBA: the kinds the picture routines and the export work on.
    bool isTruecolour8() const { return isTruecolour8(colorType_, bitDepth_); }
    static constexpr bool isTruecolour8(PngColorType type, int bitDepth) {
        return bitDepth == 8 && (type == PngColorType::RGB || type == PngColorType::RGBA);
    }

    // Rows are numbered from 0 at the top; the picture routines read them per
    // pixel, so these stay inline.
    quint8* scanline(int row) {
        Q_ASSERT(row >= 0 && row < height_);
        return writableRgb() + rgbOffset(row);
    }
    const quint8* scanline(int row) const {
        Q_ASSERT(row >= 0 && row < height_);
        return readableRgb() + rgbOffset(row);
    }
    // Colour type 6 only; nullptr otherwise.
    quint8* alphaScanline(int row) {
        Q_ASSERT(row >= 0 && row < height_);
        return hasAlpha() ? writableAlpha() + alphaOffset(row) : nullptr;
    }
    const quint8* alphaScanline(int row) const {
        Q_ASSERT(row >= 0 && row < height_);
        return hasAlpha() ? readableAlpha() + alphaOffset(row) : nullptr;
    }

    // The structure is checked before decoding (PngStructure); throws
    // AppError "Invalid PNG picture", PictureTooLarge above the limits, and
    // AppError when memory runs out.
    static TPNGObject loadFromData(const QByteArray& pngBytes,
                                   const PngLimits& limits = PngLimits::fromOutside());
    static TPNGObject loadFromFile(const QString& path,
                                   const PngLimits& limits = PngLimits::fromOutside());
    // Larger files are refused unread.
    static constexpr qint64 maxFileBytes = qint64(64) << 20;
    // A picture the build made, kept as its bare planes: a header ("QVPX",
    // width and height as little-endian 32-bit numbers, the colour type
    // byte) followed by the colour rows and, for colour type 6, the alpha
    // rows. Reading one costs no decoding. Only 8-bit RGB and RGBA. Throws
    // AppError("Invalid picture") for anything else or a size that does
    // not match.
    static TPNGObject fromPlanes(const QByteArray& bytes);
    static TPNGObject loadPlanes(const QString& path);
    QByteArray toPlanes() const;
    static TPNGObject fromQImage(const QImage& image);
    // Throws AppError when memory runs out.
    QImage toQImage() const;
    // The picture as a control draws it: premultiplied ARGB32.
    QImage toPremultipliedImage() const;
    TPNGObject toTruecolour() const;

    bool operator==(const TPNGObject& other) const;

private:
    TPNGObject(PngColorType type, int bitDepth, int width, int height, bool withAlphaPlane);

    qsizetype rgbOffset(int row) const { return qsizetype(row) * width_ * 3; }
    qsizetype alphaOffset(int row) const { return qsizetype(row) * width_; }
    void fillFrom(const QImage& decoded);
    void fillRows(const QImage& argb, int firstSourceRow, int firstRow, int rowCount,
                  quint8* colourBase, quint8* alphaBase) const;

    int width_ = 0;
    int height_ = 0;
    PngColorType colorType_ = PngColorType::RGB;
    int bitDepth_ = 8;
    // Colour type 6 always has one; so do refused kinds that decode with
    // transparency (grey with alpha, palettes with a transparency chunk).
    bool hasAlphaPlane_ = false;
    // Implicitly shared: copies (every placed figure keeps one of its master
    // picture, the export borrows hundreds) cost nothing until one of them is
    // written to.
    quint8* writableRgb() { return reinterpret_cast<quint8*>(rgb_.data()); }
    const quint8* readableRgb() const { return reinterpret_cast<const quint8*>(rgb_.constData()); }
    quint8* writableAlpha() { return reinterpret_cast<quint8*>(alpha_.data()); }
    const quint8* readableAlpha() const {
        return reinterpret_cast<const quint8*>(alpha_.constData());
    }

    QByteArray rgb_;
    QByteArray alpha_;
};
