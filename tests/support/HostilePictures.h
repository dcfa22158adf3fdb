#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// PNG files made to cost far more than they weigh, built by code so that no
// large fixture is stored: chunk lengths that promise more than the file
// holds, and small files of huge real dimensions. Tests, the fuzzers' seed
// corpus and the benchmark share the table.
class HostilePictures {
public:
    struct Case {
        QString name;
        QByteArray png;
        // Refused for its dimensions (PictureTooLarge); the others are
        // refused as damaged.
        bool tooLarge = false;
    };

    static QList<Case> all();

    // A chunk with its length and CRC as the format writes them.
    static QByteArray chunk(const QByteArray& type, const QByteArray& data);
    // The 13 bytes of an IHDR chunk's data.
    static QByteArray header(quint32 width, quint32 height, quint8 bitDepth, quint8 colourType);
    // A whole PNG of the given header whose rows are all zero (compressed,
    // so a huge picture stays a small file).
    static QByteArray blank(quint32 width, quint32 height, quint8 bitDepth, quint8 colourType);
    // A small valid picture, then a chunk of this type whose declared length
    // is near 2 GiB; the file ends right after the chunk's header.
    static QByteArray lyingChunk(const QByteArray& type);
    // A 1000 x 1000 RGB picture whose image data inflates to inflatedBytes
    // of zeros, far past the rows its header declares.
    static QByteArray inflationBomb(quint64 inflatedBytes);
};
