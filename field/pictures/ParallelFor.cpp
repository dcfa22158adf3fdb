/*
 * Shares out the indices of a job through one atomic counter, from which the calling thread and
 * its helpers each take the next index until none is left. The caller then waits for the helpers
 * and rethrows the first failure, if there was one.
 */
#include "field/pictures/ParallelFor.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>

namespace {

// The items of one job, handed out one at a time to whichever thread asks.
class ItemQueue {
public:
    ItemQueue(int count, const std::function<void(int, bool)>& item) : count_(count), item_(item) {}

    void work(bool onCallingThread) {
        for (int index = next_++; index < count_; index = next_++) {
            try {
                item_(index, onCallingThread);
            } catch (...) {
                const QMutexLocker lock(&failureLock_);
                if (!failure_) {
                    failure_ = std::current_exception();
                }
                // Later takers get an index of count_ or more and stop; items already begun on
                // other threads still run to their end.
                next_ = count_;
            }
        }
    }

    void rethrowFailure() const {
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    const int count_;
    const std::function<void(int, bool)>& item_;
    std::atomic<int> next_{0};
    QMutex failureLock_;
    std::exception_ptr failure_;
};

} // namespace

void parallelFor(int count, int threadCount, const std::function<void(int, bool)>& item) {
    if (count <= 0) {
        return;
    }
    const int threads =
        std::min(threadCount > 0 ? threadCount : QThread::idealThreadCount(), count);
    ItemQueue queue(count, item);
    QSemaphore helpersDone;
    int helpers = 0;
    // Starts at 1 because the calling thread is one of the threads: a limit of 4 asks for at most
    // 3 helpers.
    for (int i = 1; i < threads; ++i) {
        if (QThreadPool::globalInstance()->tryStart([&queue, &helpersDone] {
                queue.work(false);
                helpersDone.release();
            })) {
            ++helpers;
        }
    }
    queue.work(true);
    // The helpers hold references to queue and helpersDone on this stack, so returning or throwing
    // before all have released would leave them dangling.
    helpersDone.acquire(helpers);
    queue.rethrowFailure();
}
