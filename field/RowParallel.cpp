#include "field/RowParallel.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <vector>

namespace {

// Below this many destination pixels one thread finishes before a second
// would have started.
constexpr qint64 minimumParallelPixels = 32 * 1024;

// More bands than threads, so that bands of uneven cost (the rows of a turned
// picture crossing the blank corners) still keep every core busy.
constexpr int bandsPerThread = 4;

struct RowBand {
    int first;
    int end;
};

} // namespace

void runRowsInParallel(int rowCount, qint64 pixelsPerRow, int threadCount,
                       const std::function<void(int, int)>& body) {
    if (rowCount <= 0) {
        return;
    }
    const int threads = threadCount > 0 ? threadCount : QThread::idealThreadCount();
    if (threads <= 1 || rowCount < 2 || qint64(rowCount) * pixelsPerRow < minimumParallelPixels) {
        body(0, rowCount);
        return;
    }
    const int bandCount = std::min(rowCount, threads * bandsPerThread);
    std::vector<RowBand> bands;
    bands.reserve(std::size_t(bandCount));
    for (int i = 0; i < bandCount; ++i) {
        bands.push_back(
            {int(qint64(rowCount) * i / bandCount), int(qint64(rowCount) * (i + 1) / bandCount)});
    }
    QtConcurrent::blockingMap(bands, [&body](const RowBand& band) { body(band.first, band.end); });
}
