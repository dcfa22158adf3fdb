/*
 * Walks the chunks from the signature to the end chunk in one pass, copying those that matter for
 * the pixels and joining the image data on the side. The header must come first, so the pixel
 * limit is applied before anything else is copied. The inflated size is weighed against the header
 * once the pass is over. Each failed check throws, so a caller gets a fully checked structure or
 * none.
 */
#include "field/pictures/PngStructure.h"

#include "base/AppError.h"
#include "field/pictures/PictureTooLarge.h"
#include "field/pictures/PngInflateBound.h"

#include <QtEndian>

#include <algorithm>
#include <array>

namespace {

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
constexpr qsizetype kChunkOverhead = 12; // length, type and CRC
constexpr quint32 kLargestLength = 0x7FFFFFFF;

[[noreturn]] void refuse() {
    throw AppError(QStringLiteral("Invalid PNG picture"));
}

quint32 bigEndian32(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// PNG marks a chunk that a decoder must understand by a capital first letter: read() refuses an
// unknown one of these but silently drops an ancillary one such as tEXt.
bool isCritical(const QByteArray& type) {
    return type.at(0) >= 'A' && type.at(0) <= 'Z';
}

// The depths the format allows for each colour type.
bool isValidDepth(int colourType, int bitDepth) {
    switch (colourType) {
    case 0:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3:
        return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6:
        return bitDepth == 8 || bitDepth == 16;
    default:
        return false;
    }
}

} // namespace

PngStructure PngStructure::read(const QByteArray& bytes, const PngLimits& limits) {
    if (!bytes.startsWith(kSignature)) {
        refuse();
    }
    static const std::array<QByteArray, 5> kept = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
    PngStructure structure;
    structure.pixelChunks_ = kSignature;
    bool sawData = false;
    QByteArray imageData;
    for (qsizetype at = kSignature.size();;) {
        if (bytes.size() - at < kChunkOverhead) {
            refuse(); // ends before its end chunk
        }
        const quint32 length = bigEndian32(bytes, at);
        const QByteArray type = bytes.mid(at + 4, 4);
        // The overhead is taken from the bytes left rather than added to the length. With 20 bytes
        // left, a length of 8 passes and 9 is refused, so the position never runs past the end.
        if (length > kLargestLength || qsizetype(length) > bytes.size() - at - kChunkOverhead ||
            !std::all_of(type.begin(), type.end(), isLetter)) {
            refuse();
        }
        const qsizetype whole = kChunkOverhead + qsizetype(length);
        const bool first = at == kSignature.size();
        // Refuses both a file that starts with another chunk and a second header further on, so
        // readHeader() runs exactly once.
        if (first != (type == "IHDR")) {
            refuse();
        }
        if (first) {
            structure.readHeader(bytes.mid(at + 8, length));
            // At 16 bits a limit of 2097152 pixels halves to 1048576: 1024 x 1024 passes, 1025 x
            // 1024 does not.
            const qint64 allowed = limits.allowedPixels(structure.bitDepth_);
            if (qint64(structure.width_) * structure.height_ > allowed) {
                throw PictureTooLarge(structure.width_, structure.height_, allowed);
            }
        }
        const bool known = std::find(kept.begin(), kept.end(), type) != kept.end();
        if (isCritical(type) && !known) {
            refuse(); // the decoder would refuse it too
        }
        if (known) {
            structure.pixelChunks_.append(bytes.constData() + at, whole);
        }
        if (type == "IDAT") {
            sawData = true;
            // The data chunks are slices of one zlib stream, so their contents are joined in file
            // order, without length, type or CRC.
            imageData.append(bytes.constData() + at + 8, qsizetype(length));
        }
        at += whole;
        if (type == "IEND") {
            break;
        }
    }
    if (!sawData) {
        refuse();
    }
    if (!PngInflateBound::fitsWithin(
            imageData, PngInflateBound::declaredBytes(structure.width_, structure.height_,
                                                      structure.bitDepth_, structure.colourType_,
                                                      structure.interlaced_))) {
        refuse(); // more data than the picture has pixels: an inflation bomb
    }
    return structure;
}

void PngStructure::readHeader(const QByteArray& data) {
    if (data.size() != 13) {
        refuse();
    }
    const quint32 width = bigEndian32(data, 0);
    const quint32 height = bigEndian32(data, 4);
    bitDepth_ = quint8(data.at(8));
    colourType_ = quint8(data.at(9));
    const bool standard = data.at(10) == 0 && data.at(11) == 0 && quint8(data.at(12)) <= 1;
    interlaced_ = data.at(12) == 1;
    if (width == 0 || height == 0 || width > kLargestLength || height > kLargestLength ||
        !isValidDepth(colourType_, bitDepth_) || !standard) {
        refuse();
    }
    // Both were held to kLargestLength, also the largest int, so the casts keep their values and
    // the product in read() fits in 64 bits.
    width_ = int(width);
    height_ = int(height);
}
