#include "editing/export/BandPipeline.h"

#include "editing/export/HugePageBuffer.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

namespace {

// Bands of a picture in flight: drawn into one of slotCount buffers, in
// order of their number, and each buffer reused once its band is consumed.
class Bands {
public:
    Bands(int rowCount, qsizetype rowBytes, int bandRows, int slotCount,
          const BandPipeline::Draw& draw)
        : rowCount_(rowCount), rowBytes_(rowBytes), bandRows_(bandRows),
          bandCount_((rowCount + bandRows - 1) / bandRows), slotCount_(slotCount), draw_(draw),
          buffer_(std::size_t(slotCount) * std::size_t(bandRows) * std::size_t(rowBytes)),
          drawnInto_(std::size_t(slotCount), -1) {}

    // A helper thread: draws bands until none is left or may be started.
    void help() {
        std::unique_lock lock(lock_);
        while (!stopped_ && next_ < bandCount_) {
            if (canStartBand()) {
                drawNextBand(lock);
            } else {
                changed_.wait(lock);
            }
        }
    }

    // The calling thread: consumes every band in order, drawing bands
    // itself whenever the next one to consume is not ready yet.
    void consumeAll(const BandPipeline::Consume& consume) {
        for (int band = 0; band < bandCount_; ++band) {
            waitForBand(band);
            consume(slot(band), rowBytes_, endRow(band) - firstRow(band));
            const std::lock_guard lock(lock_);
            drawnInto_[std::size_t(band % slotCount_)] = -1;
            consumed_ = band + 1;
            changed_.notify_all();
        }
    }

    // Lets no further band start, after a failure of the caller's own.
    void stop() {
        const std::lock_guard lock(lock_);
        stopped_ = true;
        changed_.notify_all();
    }

private:
    int firstRow(int band) const { return band * bandRows_; }
    int endRow(int band) const { return std::min(rowCount_, (band + 1) * bandRows_); }
    uchar* slot(int band) const {
        return buffer_.data() + qsizetype(band % slotCount_) * bandRows_ * rowBytes_;
    }
    bool canStartBand() const {
        return !stopped_ && next_ < bandCount_ && next_ < consumed_ + slotCount_;
    }

    void waitForBand(int band) {
        std::unique_lock lock(lock_);
        while (drawnInto_[std::size_t(band % slotCount_)] != band) {
            if (failure_) {
                std::rethrow_exception(failure_);
            }
            if (canStartBand()) {
                drawNextBand(lock);
            } else {
                changed_.wait(lock);
            }
        }
    }

    // Called and returns with the lock held; draws without it.
    void drawNextBand(std::unique_lock<std::mutex>& lock) {
        const int band = next_++;
        lock.unlock();
        std::exception_ptr failure;
        try {
            draw_(slot(band), rowBytes_, firstRow(band), endRow(band));
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) {
            failure_ = failure_ ? failure_ : failure;
            stopped_ = true;
        } else {
            drawnInto_[std::size_t(band % slotCount_)] = band;
        }
        changed_.notify_all();
    }

    const int rowCount_;
    const qsizetype rowBytes_;
    const int bandRows_;
    const int bandCount_;
    const int slotCount_;
    const BandPipeline::Draw& draw_;
    const HugePageBuffer buffer_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<int> drawnInto_; // per slot, the band it holds ready, or -1
    int next_ = 0;               // the next band to draw
    int consumed_ = 0;           // bands consumed so far
    bool stopped_ = false;
    std::exception_ptr failure_;
};

} // namespace

void BandPipeline::run(int rowCount, qsizetype rowBytes, int bandRows, const Draw& draw,
                       const Consume& consume) {
    if (rowCount <= 0) {
        return;
    }
    const int threads = std::max(1, QThread::idealThreadCount());
    // Enough buffers that no drawing thread waits for the consumer while
    // it works through a band.
    Bands bands(rowCount, rowBytes, bandRows, 2 * threads + 2, draw);
    QSemaphore helpersDone;
    int helpers = 0;
    // Only threads that are free now: a pipeline run from a pool thread can
    // never wait for helpers stuck in the pool's queue.
    while (helpers < threads - 1 && QThreadPool::globalInstance()->tryStart([&] {
        bands.help();
        helpersDone.release();
    })) {
        ++helpers;
    }
    try {
        bands.consumeAll(consume);
    } catch (...) {
        bands.stop();
        helpersDone.acquire(helpers);
        throw;
    }
    helpersDone.acquire(helpers);
}
