#include "field/pictures/RowParallel.h"

#include "field/pictures/ParallelFor.h"
#include "field/pictures/RowBandStop.h"

#include <QThread>

#include <algorithm>

namespace {

// Below this many destination pixels one thread finishes before a second
// would have started.
constexpr qint64 minimumParallelPixels = 32 * 1024;

// More bands than threads, so that bands of uneven cost (the rows of a turned
// picture crossing the blank corners) still keep every core busy.
constexpr int bandsPerThread = 4;

} // namespace

void runRowsInParallel(int rowCount, qint64 pixelsPerRow, int threadCount,
                       const std::function<void(int, int)>& body) {
    if (rowCount <= 0) {
        return;
    }
    const int threads = threadCount > 0 ? threadCount : QThread::idealThreadCount();
    if (threads <= 1 || rowCount < 2 || qint64(rowCount) * pixelsPerRow < minimumParallelPixels) {
        if (!RowBandStop::active()) {
            body(0, rowCount);
            return;
        }
        for (int first = 0; first < rowCount; first += RowBandStop::bandRows) {
            RowBandStop::check();
            body(first, std::min(rowCount, first + RowBandStop::bandRows));
        }
        return;
    }
    RowBandStop::check();
    const int bandCount = std::min(rowCount, threads * bandsPerThread);
    parallelFor(bandCount, threads, [&](int band, bool onCallingThread) {
        // Only the calling thread can be stopped; its stop ends the others.
        if (onCallingThread) {
            RowBandStop::check();
        }
        body(int(qint64(rowCount) * band / bandCount),
             int(qint64(rowCount) * (band + 1) / bandCount));
    });
}
