#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

// The meeting point of a worker thread and the thread that owns it: the
// worker has calls run on the owner's thread and waits for them, and sleeps
// in pauses; the owner asks it to stop or shuts it down. A shutdown drops
// the calls that have not run yet and ends every wait at once, so the owner
// may wait for the worker without serving its calls.
class WorkerHandshake {
public:
    WorkerHandshake();

    // Worker side. Runs call on the thread of receiver and waits until it has
    // run; true when it ran, false when it was dropped (shutdown, or receiver
    // destroyed first). An exception thrown by call is thrown again here.
    bool callAndWait(QObject* receiver, std::function<void()> call) const;

    // Worker side. Sleeps up to duration; a stop request or a shutdown ends
    // it early, also one made before the pause began.
    void pause(std::chrono::milliseconds duration) const;

    // Any thread.
    void requestStop();
    void shutDown();
    bool stopRequested() const;
    bool isShutDown() const;

private:
    struct State;
    class CallTicket;

    std::shared_ptr<State> state_;
};
