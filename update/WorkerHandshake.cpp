/*
 * Lets a worker thread run a call on another object's thread and wait for it, while its owner can
 * cut that wait or a pause short. callAndWait() posts a ticket to the receiver's thread, and the
 * ticket reports through a phase whether the call was done or dropped. Flags and phases share one
 * mutex and one condition variable, so a notification wakes all waiters and each checks its own
 * condition.
 */
#include "update/WorkerHandshake.h"

#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <mutex>

// Held through shared pointers, so a ticket still queued can lock it after the handshake object
// has gone.
struct WorkerHandshake::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool stopRequested = false;
    bool shutDown = false;
};

namespace {

struct PendingCall {
    enum class Phase { Queued, Running, Done, Dropped };
    Phase phase = Phase::Queued;
    std::exception_ptr error;
};

} // namespace

// Travels inside the queued call. When the receiver's thread drops the call
// without running it (the receiver was destroyed), the ticket's end tells the
// waiting worker so that it does not wait forever.
class WorkerHandshake::CallTicket {
public:
    CallTicket(std::shared_ptr<State> state, std::shared_ptr<PendingCall> pending,
               std::function<void()> call)
        : state_(std::move(state)), pending_(std::move(pending)), call_(std::move(call)) {}
    CallTicket(const CallTicket&) = delete;
    CallTicket& operator=(const CallTicket&) = delete;

    ~CallTicket() {
        // The mutex is not recursive, so the last reference to a ticket must not be released by
        // code that holds it.
        const std::lock_guard lock(state_->mutex);
        if (pending_->phase == PendingCall::Phase::Queued) {
            pending_->phase = PendingCall::Phase::Dropped;
            state_->changed.notify_all();
        }
    }

    void run() {
        {
            const std::lock_guard lock(state_->mutex);
            // After a shutdown a queued call keeps its phase here, and the ticket's destructor
            // then turns it into Dropped.
            if (state_->shutDown || pending_->phase != PendingCall::Phase::Queued) {
                return;
            }
            pending_->phase = PendingCall::Phase::Running;
        }
        std::exception_ptr error;
        try {
            // Runs without the lock, so the call itself may use this handshake.
            call_();
        } catch (...) {
            // Handed to the worker; nothing may leave through the event loop.
            error = std::current_exception();
        }
        const std::lock_guard lock(state_->mutex);
        pending_->error = error;
        pending_->phase = PendingCall::Phase::Done;
        state_->changed.notify_all();
    }

private:
    std::shared_ptr<State> state_;
    std::shared_ptr<PendingCall> pending_;
    std::function<void()> call_;
};

WorkerHandshake::WorkerHandshake() : state_(std::make_shared<State>()) {}

bool WorkerHandshake::callAndWait(QObject* receiver, std::function<void()> call) const {
    if (isShutDown()) {
        return false;
    }
    // Queueing to the current thread and then waiting would block the very loop that has to run
    // the call.
    if (receiver->thread() == QThread::currentThread()) {
        call();
        return true;
    }
    const auto pending = std::make_shared<PendingCall>();
    {
        // The worker must keep no reference to the ticket while it waits, or a dropped call would
        // never reach the ticket's destructor.
        auto ticket = std::make_shared<CallTicket>(state_, pending, std::move(call));
        QMetaObject::invokeMethod(
            receiver, [ticket = std::move(ticket)] { ticket->run(); }, Qt::QueuedConnection);
    }
    std::unique_lock lock(state_->mutex);
    // A shutdown ends the wait even while the call runs: the owner may be
    // inside that very call, waiting for this thread to end.
    state_->changed.wait(lock, [&] {
        return state_->shutDown || pending->phase == PendingCall::Phase::Done ||
               pending->phase == PendingCall::Phase::Dropped;
    });
    // False does not prove that the call never ran: after a shutdown it may still be running, so
    // whatever it refers to must outlive this wait.
    if (pending->phase != PendingCall::Phase::Done) {
        return false;
    }
    if (pending->error) {
        std::rethrow_exception(pending->error);
    }
    return true;
}

// Returns at once when a stop was requested earlier, since the flag is never cleared.
void WorkerHandshake::pause(std::chrono::milliseconds duration) const {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, duration,
                             [&] { return state_->stopRequested || state_->shutDown; });
}

// Ends pauses only; calls can still be made and waited for until shutDown().
void WorkerHandshake::requestStop() {
    const std::lock_guard lock(state_->mutex);
    state_->stopRequested = true;
    state_->changed.notify_all();
}

void WorkerHandshake::shutDown() {
    const std::lock_guard lock(state_->mutex);
    state_->stopRequested = true;
    state_->shutDown = true;
    state_->changed.notify_all();
}

bool WorkerHandshake::stopRequested() const {
    const std::lock_guard lock(state_->mutex);
    return state_->stopRequested;
}

bool WorkerHandshake::isShutDown() const {
    const std::lock_guard lock(state_->mutex);
    return state_->shutDown;
}
