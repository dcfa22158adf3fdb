#pragma once

#include <QByteArray>
#include <QImage>

// Encodes a picture of at most 16 palette colours as a 4-bit palette PNG.
// Qt's own writer stores every indexed picture with 8 bits per pixel.
class IndexedPngEncoder {
public:
    static constexpr int kMaxColours = 16;

    // image: Format_Indexed8 with a colour table of 1 to 16 entries.
    static QByteArray encode(const QImage& image);

private:
    static QByteArray chunk(const char type[4], const QByteArray& data);
    static QByteArray headerData(const QImage& image);
    static QByteArray paletteData(const QImage& image);
    static QByteArray pixelData(const QImage& image);
    static quint32 crc32(const QByteArray& bytes);
};
