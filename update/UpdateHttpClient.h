#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// One-shot HTTP GET for the updater, run on the calling thread with a local
// event loop. Never throws: every failure gives an empty body.
class UpdateHttpClient {
public:
    static constexpr char UserAgent[] =
        "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.0; Trident/5.0)";
    static constexpr int DefaultIdleTimeoutMs = 3000;

    // cancelled is polled while a request runs; it must be safe to call from
    // the thread that calls get().
    UpdateHttpClient(int idleTimeoutMs, qint64 maxBodyBytes, std::function<bool()> cancelled);

    // The body of a 200 answer, or empty for anything else: another status
    // (redirections are not followed), an empty body, a body over the size
    // cap, a stall longer than the idle time-out, a request past its deadline, a cancellation, or a URL
    // whose scheme is neither http nor https.
    QByteArray get(const QString& url) const;
    // The longest the whole request may take, however steadily bytes come;
    // none by default.
    void setDeadline(int deadlineMs) { deadlineMs_ = deadlineMs; }

    static bool isFetchable(const QString& url);

private:
    int idleTimeoutMs_;
    qint64 maxBodyBytes_;
    int deadlineMs_ = 0;
    std::function<bool()> cancelled_;
};
