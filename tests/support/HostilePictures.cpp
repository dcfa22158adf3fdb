/*
 * Builds PNG files byte by byte: a signature, then chunks that carry their big-endian length and
 * CRC. Image data comes from zlibOfZeros, which writes the compressed stream directly through
 * BitWriter, so memory follows the compressed size and not the inflated one. blank() makes whole
 * pictures, and lyingChunk() and all() cut or extend its bytes.
 */
#include "support/HostilePictures.h"

#include <QtEndian>

#include <array>

namespace {

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);

quint32 crc32(const QByteArray& bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> values{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            values[n] = c;
        }
        return values;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Deflate bits go out least significant first; Huffman codes most
// significant first.
class BitWriter {
public:
    void bits(quint32 value, int count) {
        for (int i = 0; i < count; ++i) {
            put((value >> i) & 1);
        }
    }
    void code(quint32 value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            put((value >> i) & 1);
        }
    }
    // Unused high bits of the last byte stay zero. Nothing is reset, so this is called once, after
    // the last code.
    QByteArray finish() {
        if (used_ > 0) {
            bytes_.append(char(current_));
        }
        return bytes_;
    }

private:
    void put(quint32 bit) {
        current_ |= quint8(bit << used_);
        if (++used_ == 8) {
            bytes_.append(char(current_));
            current_ = 0;
            used_ = 0;
        }
    }
    QByteArray bytes_;
    quint8 current_ = 0;
    int used_ = 0;
};

// A zlib stream of count zero bytes without holding them: one literal, then
// copies of 258 bytes at distance 1, in one block of the fixed code.
QByteArray zlibOfZeros(quint64 count) {
    // The first byte shows both bit orders: 1, then 1 and 0, then the top five bits of 0x30 fill
    // it from the low end and give 0x63.
    BitWriter out;
    out.bits(1, 1); // the last block
    out.bits(1, 2); // fixed Huffman codes
    const auto literalZero = [&out] { out.code(0x30, 8); };
    literalZero();
    // count must be at least 1, since left is unsigned. A count of 600 leaves 599: two copies
    // cover 516 and 83 literals the rest.
    quint64 left = count - 1;
    for (; left >= 258; left -= 258) {
        out.code(0xC5, 8); // length 258
        out.code(0, 5);    // distance 1
    }
    for (; left > 0; --left) {
        literalZero();
    }
    out.code(0, 7); // end of block
    // Adler-32 of zeros: the byte sum stays at its start value 1, and the sum of sums grows by 1
    // per byte, so it is count modulo 65521.
    const quint32 adler = quint32(count % 65521) << 16 | 1;
    return QByteArray("\x78\x01", 2) + out.finish() + bigEndian(adler);
}

int channels(quint8 colourType) {
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

} // namespace

QByteArray HostilePictures::chunk(const QByteArray& type, const QByteArray& data) {
    // The CRC covers type and data but not the length.
    return bigEndian(quint32(data.size())) + type + data + bigEndian(crc32(type + data));
}

QByteArray HostilePictures::header(quint32 width, quint32 height, quint8 bitDepth,
                                   quint8 colourType) {
    return bigEndian(width) + bigEndian(height) + char(bitDepth) + char(colourType) +
           QByteArray(3, '\0');
}

QByteArray HostilePictures::blank(quint32 width, quint32 height, quint8 bitDepth,
                                  quint8 colourType) {
    // One filter byte, then the pixels rounded up to whole bytes: 5790 one-bit pixels take 1 + 724
    // = 725. The 64-bit width keeps the product from overflowing.
    const quint64 rowBytes = 1 + (quint64(width) * bitDepth * channels(colourType) + 7) / 8;
    QByteArray png = kSignature + chunk("IHDR", header(width, height, bitDepth, colourType));
    // Colour type 3 needs a palette before its image data; two grey entries serve, as each pixel
    // is index 0.
    if (colourType == 3) {
        png += chunk("PLTE", QByteArray(6, '\x7f'));
    }
    return png + chunk("IDAT", zlibOfZeros(rowBytes * height)) + chunk("IEND", {});
}

QByteArray HostilePictures::inflationBomb(quint64 inflatedBytes) {
    return kSignature + chunk("IHDR", header(1000, 1000, 8, 2)) +
           chunk("IDAT", zlibOfZeros(inflatedBytes)) + chunk("IEND", {});
}

QByteArray HostilePictures::lyingChunk(const QByteArray& type) {
    QByteArray png = blank(16, 16, 8, 6);
    png.chop(12); // IEND goes: the lying chunk is the file's last
    // Seven bytes of data follow the stated length, and no CRC.
    return png + bigEndian(0x7FFFFFF0u) + type + QByteArray("Comment", 7);
}

QList<HostilePictures::Case> HostilePictures::all() {
    QList<Case> cases;
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT"}) {
        cases.append(
            {QStringLiteral("%1 of near 2 GiB").arg(QLatin1String(type)), lyingChunk(type)});
    }
    cases.append({QStringLiteral("1-bit 5790 x 5790"), blank(5790, 5790, 1, 0), true});
    cases.append({QStringLiteral("16-bit RGBA 4096 x 4096"), blank(4096, 4096, 16, 6), true});
    // Claims more than it carries: the rows run out after a few.
    cases.append({QStringLiteral("header of 100000 x 100000"),
                  kSignature + chunk("IHDR", header(100000, 100000, 1, 0)) +
                      chunk("IDAT", zlibOfZeros(100000)) + chunk("IEND", {}),
                  true});
    cases.append({QStringLiteral("data inflating to 256 MiB"), inflationBomb(quint64(256) << 20)});
    // The 20 bytes are IEND's 12, the CRC's 4 and the last 4 of the compressed data, its Adler-32.
    QByteArray cut = blank(64, 64, 8, 2);
    cut.chop(20); // inside the IDAT chunk
    cases.append({QStringLiteral("cut inside its pixels"), cut});
    return cases;
}
