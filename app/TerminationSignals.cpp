/*
 * Turns SIGTERM, SIGHUP and SIGINT into a callback run by the Qt event loop. The handler sets a
 * flag and writes one byte into a socket pair; a notifier on the other end wakes receive(), which
 * empties the pair and calls the callback. Flag and pair are process-wide, because a signal
 * handler gets no object to work on.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::array<int, 2> pipeEnds{-1, -1};
std::atomic<bool> signalled{false};
constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

void onSignal(int) {
    signalled.store(true);
    const char byte = 1;
    // Only what is safe in a signal handler; a full pipe already carries
    // the news.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    // Non-blocking at both ends: the handler must not hang on a full buffer, and the draining read
    // has to return once nothing is left.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds.data()) !=
        0) {
        return; // the signals then end the program as they always did
    }
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::receive);
    struct sigaction action {};
    action.sa_handler = ::onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) {
        ::sigaction(number, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    // Without a socket pair no handler was installed, so there is nothing to undo.
    if (notifier_ == nullptr) {
        return;
    }
    struct sigaction action {};
    // The default actions return before the ends are closed, so a later signal cannot write to a
    // closed descriptor.
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals) {
        ::sigaction(number, &action, nullptr);
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds = {-1, -1};
}

bool TerminationSignals::requested() {
    return signalled.load();
}

void TerminationSignals::receive() {
    std::array<char, 64> drained{};
    // Several signals may have left bytes by now; they are drained together and lead to one call.
    while (::read(pipeEnds[1], drained.data(), drained.size()) > 0) {
    }
    if (onSignal_) {
        onSignal_();
    }
}
