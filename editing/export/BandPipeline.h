#pragma once

#include <QtGlobal>

#include <functional>

// Draws a picture band by band into a few reused buffers, on idle pool
// threads and on the calling thread, while the calling thread hands the
// finished bands, top to bottom, to a consumer such as an encoder. Drawing
// and consuming overlap, and the whole picture is never held at once.
class BandPipeline {
public:
    // Fills rows firstRow .. endRow - 1 of the picture; row firstRow goes to
    // rows, each next one stride bytes further. Called on any thread.
    using Draw = std::function<void(uchar* rows, qsizetype stride, int firstRow, int endRow)>;
    // Takes count finished rows, the next ones from the top. Called on the
    // calling thread only, band after band.
    using Consume = std::function<void(const uchar* rows, qsizetype stride, int count)>;

    // The first failure of draw or consume stops the work and is rethrown
    // once no other thread is drawing.
    static void run(int rowCount, qsizetype rowBytes, int bandRows, const Draw& draw,
                    const Consume& consume);
};
