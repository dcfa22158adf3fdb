#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM (logout, shutdown), SIGHUP and SIGINT turned into a call on the
// main thread, so that the program can keep what is unsaved before it
// ends instead of dying on the spot. The handler only writes a byte to a
// pipe; the call runs from the event loop.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // One per process; onSignal runs on the thread that made it.
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Whether a signal asked the program to end: the questions then in
    // the air were not answered by the user.
    static bool requested();

private:
    void receive();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};
