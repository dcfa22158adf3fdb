#pragma once

#include <QByteArray>

// The size a PNG's image data inflates to, held to what its header
// declares. The decoder inflates the whole stream, however far past the
// last row it goes: a file of one megabyte can unpack to a gigabyte of
// rows nobody asked for. Inflating here stops one byte past the declared
// size, so that the cost is bounded by the picture and not by the stream.
class PngInflateBound {
public:
    // The bytes of filtered rows a picture of this header holds, Adam7
    // passes included.
    static qint64 declaredBytes(int width, int height, int bitDepth, int colourType,
                                bool interlaced);
    // Whether the zlib stream of the concatenated image data inflates to no
    // more than maxBytes; a stream that is damaged or ends short is left to
    // the decoder to refuse.
    static bool fitsWithin(const QByteArray& zlibStream, qint64 maxBytes);
};
