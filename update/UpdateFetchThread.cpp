#include "update/UpdateFetchThread.h"

#include "update/UpdateHttpClient.h"

#include <QMetaObject>

UpdateFetchThread::UpdateFetchThread() {
    thread_.setObjectName(QStringLiteral("UpdateFetch"));
    receiver_.moveToThread(&thread_);
    // Inherits the class of the calling thread, not the worker's idle one.
    thread_.start(QThread::InheritPriority);
}

UpdateFetchThread::~UpdateFetchThread() {
    thread_.quit();
    // The receiver goes after this; its thread has ended, so nothing can
    // be running on it then.
    thread_.wait();
}

bool UpdateFetchThread::isRunning() const {
    return thread_.isRunning();
}

QByteArray UpdateFetchThread::get(const UpdateHttpClient& client, const QString& url) const {
    if (!thread_.isRunning()) {
        return {};
    }
    QByteArray body;
    // The call runs to its end before this returns, so the references it
    // holds stay valid; the client's own cancellation keeps it short.
    QMetaObject::invokeMethod(
        &receiver_, [&] { body = client.get(url); }, Qt::BlockingQueuedConnection);
    return body;
}
