/*
 * Turns PNG files, bare plane files and QImages into separate colour and alpha planes, and back
 * into images or plane bytes. PNG bytes go through PngStructure first, then Qt decodes only the
 * kept chunks, and fillFrom() spreads the result over the planes in parallel bands. The colour
 * type and depth come from the header, not from the decoded image, so they may describe a kind
 * other than the 8-bit samples held. The presence of an alpha plane is tracked apart from the
 * colour type for the same reason.
 */
#include "field/pictures/TPNGObject.h"

#include "base/AppError.h"
#include "base/BoundedFileRead.h"
#include "field/pictures/PictureConversion.h"
#include "field/pictures/PngStructure.h"
#include "field/pictures/RowParallel.h"

#include <QFile>

#include <algorithm>

namespace {

const QString invalidPngText = QStringLiteral("Invalid PNG picture");

// Rows converted at a time: a whole converted copy would cost four bytes a
// pixel on top of the planes.
constexpr int kBandRows = 64;

} // namespace

TPNGObject::TPNGObject() = default;

TPNGObject::TPNGObject(PngColorType type, int bitDepth, int width, int height, bool withAlphaPlane)
    : width_(width), height_(height), colorType_(type), bitDepth_(bitDepth),
      hasAlphaPlane_(withAlphaPlane) {
    // Must come before the casts below, where a negative side would turn into a huge unsigned
    // number.
    if (width < 0 || height < 0) {
        throw AppError(QStringLiteral("Invalid picture size"));
    }
    const auto pixels = std::size_t(width) * std::size_t(height);
    // Zeroed planes make a new picture black and, where there is an alpha plane, fully
    // transparent.
    rgb_ = QByteArray(qsizetype(pixels * 3), '\0');
    if (withAlphaPlane) {
        alpha_ = QByteArray(qsizetype(pixels), '\0');
    }
}

// Grey with alpha gets a plane here although hasAlpha() is false for it, so alphaScanline() still
// returns nullptr for such a picture.
TPNGObject TPNGObject::createBlank(PngColorType type, int bitDepth, int width, int height) {
    const bool alpha = type == PngColorType::RGBA || type == PngColorType::GreyAlpha;
    return TPNGObject(type, bitDepth, width, height, alpha);
}

TPNGObject TPNGObject::loadFromData(const QByteArray& pngBytes, const PngLimits& limits) {
    // The decoder hides what the file declared (it widens grey, palettes and
    // 16-bit samples to its own formats), so the header is read here too.
    const PngStructure structure = PngStructure::read(pngBytes, limits);
    // PngStructure has let through only 0, 2, 3, 4 and 6, so the cast yields a named value.
    const auto colourType = PngColorType(structure.colourType());
    QImage decoded;
    // The planes are sized from the header while fillFrom() walks the decoded rows, so the two
    // sizes must agree or rows would be read past their end.
    if (!decoded.loadFromData(structure.pixelChunks(), "PNG") ||
        decoded.width() != structure.width() || decoded.height() != structure.height()) {
        throw AppError(invalidPngText);
    }
    // A transparency chunk on an 8-bit RGB picture is not carried: the picture
    // routines treat colour type 2 as opaque, and so does everything after them.
    const bool alpha =
        colourType == PngColorType::RGBA ||
        (!TPNGObject::isTruecolour8(colourType, structure.bitDepth()) && decoded.hasAlphaChannel());
    // Colour type 6 gets its plane even if the decoded image reports no alpha channel. A palette
    // picture with transparency gets one too, though hasAlpha() stays false until toTruecolour()
    // relabels it.
    TPNGObject picture(colourType, structure.bitDepth(), structure.width(), structure.height(),
                       alpha);
    picture.fillFrom(decoded);
    return picture;
}

namespace {

const QByteArray planesMagic = QByteArrayLiteral("QVPX");
constexpr qsizetype planesHeaderSize = 13;

// Lowest byte first whatever the machine's own order: 300 is written as 44, 1, 0, 0.
void appendLittleEndian32(QByteArray& bytes, quint32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes.append(char(quint8(value >> (8 * i))));
    }
}

quint32 readLittleEndian32(const QByteArray& bytes, int at) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i) {
        // The cast to quint8 matters where char is signed: a byte of 200 would otherwise be
        // widened as a negative number and set all the higher bits.
        value = (value << 8) | quint8(bytes[at + i]);
    }
    return value;
}

} // namespace

// The bit depth is not written, since only depth 8 gets past the check; fromPlanes() relies on the
// same rule.
QByteArray TPNGObject::toPlanes() const {
    if (!isTruecolour8()) {
        throw AppError(QStringLiteral("Invalid picture"));
    }
    QByteArray bytes = planesMagic;
    appendLittleEndian32(bytes, quint32(width_));
    appendLittleEndian32(bytes, quint32(height_));
    bytes.append(char(colorType_));
    bytes.append(rgb_);
    if (hasAlpha()) {
        bytes.append(alpha_);
    }
    return bytes;
}

TPNGObject TPNGObject::fromPlanes(const QByteArray& bytes) {
    const AppError invalid(QStringLiteral("Invalid picture"));
    if (bytes.size() < planesHeaderSize || !bytes.startsWith(planesMagic)) {
        throw invalid;
    }
    const quint32 width = readLittleEndian32(bytes, 4);
    const quint32 height = readLittleEndian32(bytes, 8);
    const auto type = PngColorType(quint8(bytes[12]));
    // Accepts types 2 and 6 alone, and sides that fit in an int, which also keeps their product
    // within 64 bits.
    if (!isTruecolour8(type, 8) || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        throw invalid;
    }
    const bool alpha = type == PngColorType::RGBA;
    // A 2 x 3 picture has 6 pixels, so its file must be exactly 13 + 18 = 31 bytes as RGB or 13 +
    // 24 = 37 as RGBA. A side of zero is accepted with the header alone and gives an empty
    // picture.
    const qint64 pixels = qint64(width) * qint64(height);
    // Checked before multiplying, so that no size can overflow.
    if (pixels > qint64(bytes.size()) ||
        qint64(bytes.size()) - planesHeaderSize != pixels * (alpha ? 4 : 3)) {
        throw invalid;
    }
    // Starts from the default picture, whose depth is already 8, so no zeroed planes are allocated
    // only to be replaced.
    TPNGObject picture;
    picture.width_ = int(width);
    picture.height_ = int(height);
    picture.colorType_ = type;
    picture.hasAlphaPlane_ = alpha;
    picture.rgb_ = bytes.mid(planesHeaderSize, qsizetype(pixels * 3));
    if (alpha) {
        picture.alpha_ = bytes.mid(planesHeaderSize + qsizetype(pixels * 3));
    }
    return picture;
}

TPNGObject TPNGObject::loadPlanes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("Invalid picture"));
    }
    return fromPlanes(file.readAll());
}

TPNGObject TPNGObject::loadFromFile(const QString& path, const PngLimits& limits) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(invalidPngText);
    }
    const std::optional<QByteArray> bytes = BoundedFileRead::read(file, maxFileBytes);
    if (!bytes) {
        throw AppError(invalidPngText);
    }
    return loadFromData(*bytes, limits);
}

TPNGObject TPNGObject::fromQImage(const QImage& image) {
    const bool alpha = image.hasAlphaChannel();
    TPNGObject picture(alpha ? PngColorType::RGBA : PngColorType::RGB, 8, image.width(),
                       image.height(), alpha);
    picture.fillFrom(image);
    return picture;
}

// Expects the planes to be allocated already and the image to have this picture's size.
void TPNGObject::fillFrom(const QImage& decoded) {
    if (isEmpty()) {
        return;
    }
    // Both formats store pixels as QRgb, so fillRows() can read either. ARGB32 is not
    // premultiplied, so colours go into the plane at full strength whatever their alpha.
    const QImage::Format wanted = hasAlphaPlane_ ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const bool readyMade = decoded.format() == wanted;
    // Writable row pointers are taken here, once, so that the bands below
    // never detach shared storage from several threads.
    quint8* const colourBase = writableRgb();
    quint8* const alphaBase = hasAlphaPlane_ ? writableAlpha() : nullptr;
    // The field plan alone is 8.5 million pixels, split at every start.
    runRowsInParallel(height_, width_, 0, [&](int firstRow, int endRow) {
        // A share of rows 0 to 149 is converted as 0 to 63, 64 to 127 and 128 to 149, so each
        // thread holds at most one small converted image at a time.
        for (int band = firstRow; band < endRow; band += kBandRows) {
            const int rows = std::min(kBandRows, endRow - band);
            const QImage converted =
                readyMade ? decoded : PictureConversion::convertedRows(decoded, band, rows, wanted);
            // An image already in the wanted format is read in place at its own row, while a
            // converted band starts again at row 0; the destination row is the same in both cases.
            fillRows(converted, readyMade ? band : 0, band, rows, colourBase, alphaBase);
        }
    });
}

void TPNGObject::fillRows(const QImage& argb, int firstSourceRow, int firstRow, int rowCount,
                          quint8* colourBase, quint8* alphaBase) const {
    for (int i = 0; i < rowCount; ++i) {
        // constScanLine() does not detach, so threads sharing one image can read it together
        // without copying it.
        const auto* source = reinterpret_cast<const QRgb*>(argb.constScanLine(firstSourceRow + i));
        quint8* colour = colourBase + rgbOffset(firstRow + i);
        for (int x = 0; x < width_; ++x) {
            colour[3 * x] = quint8(qRed(source[x]));
            colour[3 * x + 1] = quint8(qGreen(source[x]));
            colour[3 * x + 2] = quint8(qBlue(source[x]));
        }
        if (alphaBase != nullptr) {
            quint8* alpha = alphaBase + alphaOffset(firstRow + i);
            for (int x = 0; x < width_; ++x) {
                alpha[x] = quint8(qAlpha(source[x]));
            }
        }
    }
}

QImage TPNGObject::toQImage() const {
    if (isEmpty()) {
        return {};
    }
    QImage image = PictureConversion::allocated(
        QSize(width_, height_), hasAlphaPlane_ ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < height_; ++y) {
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        const quint8* colour = readableRgb() + rgbOffset(y);
        const quint8* alpha = hasAlphaPlane_ ? readableAlpha() + alphaOffset(y) : nullptr;
        for (int x = 0; x < width_; ++x) {
            // Without an alpha plane the top byte is set to 255, which RGB32 expects.
            target[x] =
                qRgba(colour[3 * x], colour[3 * x + 1], colour[3 * x + 2], alpha ? alpha[x] : 255);
        }
    }
    return image;
}

QImage TPNGObject::toPremultipliedImage() const {
    return PictureConversion::converted(toQImage(), QImage::Format_ARGB32_Premultiplied);
}

// The samples are 8-bit already, so only the labels change and the planes stay shared with this
// picture. A palette picture with an alpha plane becomes RGBA, one without becomes RGB.
TPNGObject TPNGObject::toTruecolour() const {
    if (TPNGObject::isTruecolour8(colorType_, bitDepth_)) {
        return *this;
    }
    TPNGObject picture = *this;
    picture.colorType_ = hasAlphaPlane_ ? PngColorType::RGBA : PngColorType::RGB;
    picture.bitDepth_ = 8;
    return picture;
}

// Kind counts as well as pixels: a palette picture differs from its toTruecolour() copy though
// their planes match. The cheap fields come first, so planes are compared only when those agree.
bool TPNGObject::operator==(const TPNGObject& other) const {
    return width_ == other.width_ && height_ == other.height_ && colorType_ == other.colorType_ &&
           bitDepth_ == other.bitDepth_ && hasAlphaPlane_ == other.hasAlphaPlane_ &&
           rgb_ == other.rgb_ && alpha_ == other.alpha_;
}
