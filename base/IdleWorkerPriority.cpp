/*
 * Lowers a worker thread while nobody waits for it and lifts it while somebody does. The worker
 * calls enter, then settle between pieces of work, then leave, while a waiter holds a Waiting
 * object that counts it in and out. Both sides meet under one mutex, which guards the thread's
 * handle, the count of waiters and the lowered flag.
 */
#include "base/IdleWorkerPriority.h"

#include "base/IdleScheduling.h"

#include <QThread>

IdleWorkerPriority::Waiting::Waiting(IdleWorkerPriority& priority) : priority_(priority) {
    priority_.beginWait();
}

IdleWorkerPriority::Waiting::~Waiting() {
    priority_.endWait();
}

bool IdleWorkerPriority::usesIdleClass() {
    static const bool idle = IdleScheduling::canLeaveIdleClass();
    return idle;
}

void IdleWorkerPriority::lowerCurrentThread() {
    if (!usesIdleClass() || !IdleScheduling::enterIdleClass()) {
        IdleScheduling::weakenCurrentThread();
    }
    lowered_ = true;
}

void IdleWorkerPriority::enter() {
    const std::lock_guard lock(mutex_);
    thread_ = QThread::currentThreadId();
    if (waiters_ == 0) {
        lowerCurrentThread();
    }
}

void IdleWorkerPriority::leave() {
    const std::lock_guard lock(mutex_);
    if (lowered_ && usesIdleClass()) {
        IdleScheduling::liftToOrdinary(thread_);
        lowered_ = false;
    }
    thread_ = nullptr;
}

void IdleWorkerPriority::settle() {
    const std::lock_guard lock(mutex_);
    if (waiters_ == 0 && !lowered_ && thread_ == QThread::currentThreadId()) {
        lowerCurrentThread();
    }
}

void IdleWorkerPriority::beginWait() {
    // The lock keeps the thread from leaving while its handle is used.
    const std::lock_guard lock(mutex_);
    ++waiters_;
    // A weakened thread cannot be raised again; it is never starved long.
    if (thread_ != nullptr && lowered_ && usesIdleClass()) {
        IdleScheduling::liftToOrdinary(thread_);
        lowered_ = false;
    }
}

void IdleWorkerPriority::endWait() {
    const std::lock_guard lock(mutex_);
    // The waiter cannot lower the worker from here, since lowering acts on the calling thread; the
    // worker does it at its next settle.
    --waiters_;
}
