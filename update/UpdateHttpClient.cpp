/*
 * Fetches one URL and blocks the caller until the answer is complete or given up. get() checks the
 * URL and the cancellation flag, sends the request, then runs a local event loop in which the
 * reply's signals and three timers work on shared local variables. Every early stop inside the
 * loop goes through one closure that marks the request as failed and aborts the reply, whose
 * finished signal then ends the loop.
 */
#include "update/UpdateHttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

// How often a running request looks at the cancellation flag.
constexpr int kCancelPollMs = 20;

QNetworkRequest makeRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QString::fromLatin1(UpdateHttpClient::UserAgent));
    // The manager lives for a single request, so a connection kept open would have no later use.
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // "Connection: close" only means something to HTTP/1.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    return request;
}

} // namespace

UpdateHttpClient::UpdateHttpClient(int idleTimeoutMs, qint64 maxBodyBytes,
                                   std::function<bool()> cancelled)
    : idleTimeoutMs_(idleTimeoutMs), maxBodyBytes_(maxBodyBytes), cancelled_(std::move(cancelled)) {
}

bool UpdateHttpClient::isFetchable(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty() &&
           (scheme == u"http" || scheme == u"https");
}

QByteArray UpdateHttpClient::get(const QString& url) const {
    if (!isFetchable(url) || (cancelled_ && cancelled_())) {
        return {};
    }
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    // Declared after the manager, so the reply is destroyed first, while its manager still exists.
    const std::unique_ptr<QNetworkReply> reply(manager.get(makeRequest(QUrl(url))));

    QByteArray body;
    bool failed = false;
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    QTimer cancelPoll;
    // The idle timer restarts on every byte; a server sending one now and
    // then would keep the request open for ever without this.
    QTimer deadline;
    deadline.setSingleShot(true);

    const auto giveUp = [&] {
        failed = true;
        reply->abort();
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > maxBodyBytes_) {
            giveUp();
            return;
        }
        idle.start();
    });
    // An announced length over the cap ends the request early; an answer without a length is
    // caught by the count in readyRead.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBodyBytes_) {
            giveUp();
            return;
        }
        idle.start();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&idle, &QTimer::timeout, &loop, giveUp);
    QObject::connect(&deadline, &QTimer::timeout, &loop, giveUp);
    QObject::connect(&cancelPoll, &QTimer::timeout, &loop, [&] {
        if (cancelled_ && cancelled_()) {
            giveUp();
        }
    });

    idle.start(idleTimeoutMs_);
    cancelPoll.start(kCancelPollMs);
    if (deadlineMs_ > 0) {
        deadline.start(deadlineMs_);
    }
    // A quit() sent before exec() has no effect, so a reply that has already finished must not
    // enter the loop.
    if (!reply->isFinished()) {
        loop.exec();
    }
    if (failed || reply->error() != QNetworkReply::NoError) {
        return {};
    }
    // Picks up bytes not yet read through readyRead, which is why the size is checked again below.
    body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A redirection that is not followed carries no network error, so it is the status that turns
    // it away.
    if (status != 200 || body.size() > maxBodyBytes_) {
        return {};
    }
    return body;
}
