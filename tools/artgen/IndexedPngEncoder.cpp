/*
 * Builds a palette PNG in memory, packing two pixels into each byte. The entry point checks the
 * picture, then writes the eight signature bytes and the header, palette, pixel and end chunks in
 * that order; each passes through one framing helper that adds its length and checksum. Nothing is
 * kept between calls, and the helpers rely on the format and colour count having been checked
 * first.
 */
#include "tools/artgen/IndexedPngEncoder.h"

#include "base/AppError.h"

#include <QtEndian>

#include <array>

namespace {

constexpr char kBitDepth = 4;
constexpr char kColourTypePalette = 3;
// qCompress puts the uncompressed length in front of the zlib stream.
constexpr int kQCompressPrefix = 4;

// PNG integers have the most significant byte first: 435 goes out as 00 00 01 B3.
void appendBigEndian(QByteArray& out, quint32 value) {
    std::array<uchar, 4> bytes{};
    qToBigEndian(value, bytes.data());
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Works out the checksum remainder of each byte value in eight bit steps, so crc32 needs just one
// lookup per byte.
constexpr std::array<quint32, 256> makeCrcTable() {
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> kCrcTable = makeCrcTable();

} // namespace

QByteArray IndexedPngEncoder::encode(const QImage& image) {
    if (image.format() != QImage::Format_Indexed8 || image.colorCount() < 1 ||
        image.colorCount() > kMaxColours)
        throw AppError(QStringLiteral("A 4-bit PNG needs an indexed picture of 1 to 16 colours"));

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += chunk("IHDR", headerData(image));
    png += chunk("PLTE", paletteData(image));
    // The length prefix is cut off because a PNG reader expects the zlib stream to begin with the
    // first data byte.
    png += chunk("IDAT", qCompress(pixelData(image), 9).mid(kQCompressPrefix));
    png += chunk("IEND", QByteArray());
    return png;
}

QByteArray IndexedPngEncoder::chunk(const char type[4], const QByteArray& data) {
    QByteArray typed(type, 4);
    typed += data;
    QByteArray out;
    // The length counts the data alone, while the checksum also covers the four type letters.
    appendBigEndian(out, static_cast<quint32>(data.size()));
    out += typed;
    appendBigEndian(out, crc32(typed));
    return out;
}

QByteArray IndexedPngEncoder::headerData(const QImage& image) {
    QByteArray data;
    appendBigEndian(data, static_cast<quint32>(image.width()));
    appendBigEndian(data, static_cast<quint32>(image.height()));
    // Bit depth, colour type, deflate compression, adaptive filtering, no interlace.
    data.append(kBitDepth).append(kColourTypePalette).append('\0').append('\0').append('\0');
    return data;
}

QByteArray IndexedPngEncoder::paletteData(const QImage& image) {
    QByteArray data;
    for (const QRgb colour : image.colorTable()) {
        data.append(static_cast<char>(qRed(colour)));
        data.append(static_cast<char>(qGreen(colour)));
        data.append(static_cast<char>(qBlue(colour)));
    }
    return data;
}

QByteArray IndexedPngEncoder::pixelData(const QImage& image) {
    // Rounds up for odd widths: 435 pixels take 218 bytes, the last low half being zero.
    const int rowBytes = (image.width() + 1) / 2;
    QByteArray data;
    data.reserve((rowBytes + 1) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        data.append('\0'); // filter: none
        for (int x = 0; x < image.width(); x += 2) {
            // The mask keeps an index out of its neighbour's half: 3 and 10 pack to 0x3A.
            const int high = line[x] & 0x0F;
            const int low = x + 1 < image.width() ? line[x + 1] & 0x0F : 0;
            data.append(static_cast<char>((high << 4) | low));
        }
    }
    return data;
}

quint32 IndexedPngEncoder::crc32(const QByteArray& bytes) {
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = kCrcTable[(c ^ static_cast<uchar>(byte)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}
