#pragma once

#include <QtCore/qnamespace.h>

#include <mutex>

// The priority of one background thread that is to take only processor time
// nothing else wants, and the rule for whoever waits for it: lift it first.
// At idle class a busy machine may leave the thread without a moment of the
// processor for seconds, and the waiter with it. Where the process may not
// lift a thread out of idle class again, the thread takes a low ordinary
// priority instead, which a busy machine never starves for long.
class IdleWorkerPriority {
public:
    // For as long as it lives, the worker runs in the ordinary class, also
    // when it has not begun its work yet. Made by whoever waits for it.
    class Waiting {
    public:
        explicit Waiting(IdleWorkerPriority& priority);
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        IdleWorkerPriority& priority_;
    };

    // On the worker, as its work starts: lowered, unless someone waits.
    void enter();
    // On the worker, as its work ends: back in the ordinary class, so that
    // the thread is never starved while it waits to be ended or reused.
    void leave();
    // On the worker between pieces of work: lowered again once nobody waits.
    void settle();

    // Whether workers run at idle class in this process (the answer is
    // found once).
    static bool usesIdleClass();

private:
    // Called with the lock held.
    void lowerCurrentThread();
    void beginWait();
    void endWait();

    std::mutex mutex_;
    Qt::HANDLE thread_ = nullptr;
    int waiters_ = 0;
    // Whether the worker now runs lowered.
    bool lowered_ = false;
};
