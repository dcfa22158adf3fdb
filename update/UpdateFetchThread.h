#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

class UpdateHttpClient;

// The thread on which the update worker has its HTTP requests made. Qt's
// network access starts a helper thread of its own for each request's
// manager, and a new thread takes the scheduling class of the thread that
// creates it: made from the idle-priority worker it would run at idle class,
// and the manager waits for it on every way out, the program's exit
// included. An ordinary process can never lift a thread out of idle class
// again, so the requests are made from this thread, which is started by the
// worker's owner and keeps the owner's class.
class UpdateFetchThread {
public:
    // Starts the thread; call it on the owner's thread.
    UpdateFetchThread();
    // Waits for the request in hand, if any, then ends the thread. The
    // caller makes sure no one asks for another request meanwhile.
    ~UpdateFetchThread();
    UpdateFetchThread(const UpdateFetchThread&) = delete;
    UpdateFetchThread& operator=(const UpdateFetchThread&) = delete;

    bool isRunning() const;

    // Runs client.get(url) on this thread and waits for its answer; empty
    // when the thread is not running. Not to be called from this thread.
    QByteArray get(const UpdateHttpClient& client, const QString& url) const;

private:
    QThread thread_;
    // Lives on thread_; requests are queued to it.
    mutable QObject receiver_;
};
