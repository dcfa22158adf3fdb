#include "field/RowParallel.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace {

// Below this many destination pixels one thread finishes before a second
// would have started.
constexpr qint64 minimumParallelPixels = 32 * 1024;

// More bands than threads, so that bands of uneven cost (the rows of a turned
// picture crossing the blank corners) still keep every core busy.
constexpr int bandsPerThread = 4;

// The bands of one job, handed out one at a time to whichever thread asks.
class BandQueue {
public:
    BandQueue(int rowCount, int bandCount, const std::function<void(int, int)>& body)
        : rowCount_(rowCount), bandCount_(bandCount), body_(body) {}

    // Works off bands until none are left. A failure stops handing out
    // bands and is kept for the thread that started the job.
    void work() {
        for (int band = next_++; band < bandCount_; band = next_++) {
            try {
                body_(int(qint64(rowCount_) * band / bandCount_),
                      int(qint64(rowCount_) * (band + 1) / bandCount_));
            } catch (...) {
                const QMutexLocker lock(&failureLock_);
                if (!failure_) {
                    failure_ = std::current_exception();
                }
                next_ = bandCount_;
            }
        }
    }

    void rethrowFailure() const {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    const int rowCount_;
    const int bandCount_;
    const std::function<void(int, int)>& body_;
    std::atomic<int> next_{0};
    QMutex failureLock_;
    std::exception_ptr failure_;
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
    BandQueue queue(rowCount, std::min(rowCount, threads * bandsPerThread), body);
    // Helpers are only taken from pool threads that are free right now and
    // the calling thread works too: a job started from a pool thread (a
    // picture decoded in the background) can then never wait for threads
    // that are all waiting themselves.
    QSemaphore helpersDone;
    int helpers = 0;
    for (int i = 1; i < threads; ++i) {
        if (QThreadPool::globalInstance()->tryStart([&queue, &helpersDone] {
                queue.work();
                helpersDone.release();
            })) {
            ++helpers;
        }
    }
    queue.work();
    helpersDone.acquire(helpers);
    queue.rethrowFailure();
}
