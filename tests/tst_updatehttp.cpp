// The updater's HTTP GET against a real server on 127.0.0.1.

#include "support/LocalHttpServer.h"
#include "update/UpdateHttpClient.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <atomic>

// Sends blocking GET requests from UpdateHttpClient to a LocalHttpServer on this machine and
// checks both the returned body and what the server saw. The client reports a failure as an empty
// QByteArray, so several tests also count requests to tell a failed request from one that was
// never sent. The timing tests give the server a response that hangs or drips bytes, then let an
// idle time-out, a deadline or a cancel callback end it.
class UpdateHttpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void okAnswerGivesBodyAndSendsTheUpdaterHeaders();
    void failuresGiveNothing_data();
    void failuresGiveNothing();
    void redirectionIsNotFollowed();
    void onlyHttpAndHttpsAreFetched_data();
    void onlyHttpAndHttpsAreFetched();
    void stallEndsAfterTheIdleTimeout();
    void slowButSteadyDataIsReceived();
    void deadlineEndsWhatOutlastsIt_data();
    void deadlineEndsWhatOutlastsIt();
    void cancellationAbortsARequestInFlight();
    void closedPortGivesNothing();
};

namespace {

// Largest body in bytes that the clients here accept. It must stay above the 13 and 10 bytes of
// the bodies that are expected to arrive whole.
constexpr qint64 kCap = 1024;

// No deadline is set here. A test that needs one builds its own client and calls setDeadline()
// before get().
UpdateHttpClient client(int idleTimeoutMs = 1000, std::function<bool()> cancelled = {}) {
    return UpdateHttpClient(idleTimeoutMs, kCap, std::move(cancelled));
}

} // namespace

void UpdateHttpTest::okAnswerGivesBodyAndSendsTheUpdaterHeaders() {
    LocalHttpServer server;
    server.setRoute(QStringLiteral("/robots.txt"), 200, "User-agent: *");
    QCOMPARE(client().get(server.url(QStringLiteral("/robots.txt"))), QByteArray("User-agent: *"));

    // Must come before constFirst(), which needs a non-empty list; a failed QCOMPARE leaves the
    // test here.
    QCOMPARE(server.requests().size(), 1);
    const LocalHttpServer::Request request = server.requests().constFirst();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QByteArray("/robots.txt"));
    QCOMPARE(request.headers.value("user-agent"),
             QByteArray("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.0; Trident/5.0)"));
    // Connection options are case-insensitive in HTTP, so the value is lowered first. The user
    // agent above must match byte for byte.
    QCOMPARE(request.headers.value("connection").toLower(), QByteArray("close"));
}

void UpdateHttpTest::failuresGiveNothing_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("not found") << 404 << QByteArray("missing");
    QTest::newRow("server error") << 500 << QByteArray("oops");
    // A success without a body looks to the caller just like a failure: 204 and an empty 200 both
    // give an empty array.
    QTest::newRow("no content") << 204 << QByteArray();
    QTest::newRow("ok but empty") << 200 << QByteArray();
    // 1025 bytes against a cap of 1024: the body is dropped whole, not cut to the cap.
    QTest::newRow("ok but over the cap") << 200 << QByteArray(kCap + 1, 'x');
}

void UpdateHttpTest::failuresGiveNothing() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    LocalHttpServer server;
    server.setRoute(QStringLiteral("/file"), status, body);
    QCOMPARE(client().get(server.url(QStringLiteral("/file"))), QByteArray());
    // Shows that the request did reach the server and that the client does not repeat it after a
    // failure.
    QCOMPARE(server.requestCount(QStringLiteral("/file")), 1);
}

void UpdateHttpTest::redirectionIsNotFollowed() {
    LocalHttpServer server;
    server.setRoute(QStringLiteral("/target"), 200, "payload");
    LocalHttpServer::Response redirect;
    redirect.status = 302;
    redirect.body = "moved";
    redirect.headers.append({"Location", server.url(QStringLiteral("/target")).toUtf8()});
    server.setRoute(QStringLiteral("/moved"), redirect);

    QCOMPARE(client().get(server.url(QStringLiteral("/moved"))), QByteArray());
    // The empty result above shows that the 302's own body is not passed off as the file; this
    // count shows that the target was never asked for.
    QCOMPARE(server.requestCount(QStringLiteral("/target")), 0);
}

void UpdateHttpTest::onlyHttpAndHttpsAreFetched_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("fetchable");

    QTest::newRow("http") << "http://127.0.0.1:8080/a.zip" << true;
    QTest::newRow("https") << "https://updates.example/a.zip" << true;
    QTest::newRow("upper-case scheme") << "HTTP://127.0.0.1/a.zip" << true;
    QTest::newRow("file") << "file:///etc/hostname" << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1/a.zip" << false;
    QTest::newRow("data") << "data:text/plain,hello" << false;
    QTest::newRow("qrc") << "qrc:/a.zip" << false;
    QTest::newRow("bare path") << "/etc/hostname" << false;
    // The scheme is right, but the third slash leaves the host empty.
    QTest::newRow("no host") << "http:///a.zip" << false;
    QTest::newRow("empty") << "" << false;
}

void UpdateHttpTest::onlyHttpAndHttpsAreFetched() {
    QFETCH(QString, url);
    QTEST(UpdateHttpClient::isFetchable(url), "fetchable");
    // The fetchable rows name hosts where this test has set up no server, so only the refused ones
    // go on to get().
    if (!UpdateHttpClient::isFetchable(url)) {
        QCOMPARE(client().get(url), QByteArray());
    }
}

void UpdateHttpTest::stallEndsAfterTheIdleTimeout() {
    LocalHttpServer server;
    LocalHttpServer::Response stall;
    stall.stall = true;
    server.setRoute(QStringLiteral("/stall"), stall);
    QCOMPARE(client(200).get(server.url(QStringLiteral("/stall"))), QByteArray());
    QCOMPARE(server.requestCount(QStringLiteral("/stall")), 1);
}

void UpdateHttpTest::slowButSteadyDataIsReceived() {
    // The limit is on each wait for data, not on the whole transfer.
    LocalHttpServer server;
    LocalHttpServer::Response slow;
    slow.body = "0123456789";
    // Ten bytes 60 ms apart take over 500 ms, more than the 300 ms time-out, while each gap is a
    // fifth of it. The body arrives whole only if each byte restarts the wait.
    slow.dripIntervalMs = 60;
    slow.dripChunkBytes = 1;
    server.setRoute(QStringLiteral("/slow"), slow);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(client(300).get(server.url(QStringLiteral("/slow"))), QByteArray("0123456789"));
    QVERIFY2(clock.elapsed() > 300, "the transfer should outlast one idle time-out");
}

void UpdateHttpTest::deadlineEndsWhatOutlastsIt_data() {
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<bool>("whole");
    // Each byte restarts the idle time-out of 3 s; ten of them would take
    // 25 s.
    QTest::newRow("a byte every 2.5 s") << 2500 << false;
    QTest::newRow("steady bytes, done before the deadline") << 60 << true;
}

void UpdateHttpTest::deadlineEndsWhatOutlastsIt() {
    QFETCH(int, intervalMs);
    QFETCH(bool, whole);
    LocalHttpServer server;
    LocalHttpServer::Response dribble;
    dribble.body = "0123456789";
    dribble.dripIntervalMs = intervalMs;
    dribble.dripChunkBytes = 1;
    server.setRoute(QStringLiteral("/dribble"), dribble);
    // The helper's 1 s idle time-out would end the slow row by itself. With 3 s, gaps of 2.5 s
    // pass, and the 4 s deadline cuts the transfer after a byte or two, which are then discarded.
    UpdateHttpClient dribbled(UpdateHttpClient::DefaultIdleTimeoutMs, kCap, {});
    dribbled.setDeadline(4000);
    QCOMPARE(dribbled.get(server.url(QStringLiteral("/dribble"))),
             whole ? dribble.body : QByteArray());
}

void UpdateHttpTest::cancellationAbortsARequestInFlight() {
    LocalHttpServer server;
    LocalHttpServer::Response stall;
    stall.stall = true;
    server.setRoute(QStringLiteral("/stall"), stall);
    std::atomic<bool> cancelled{false};
    // The timer fires only from this thread's event loop, so it must be armed before get() blocks,
    // and get() must process events while it waits.
    QTimer::singleShot(100, [&cancelled] { cancelled = true; });
    QElapsedTimer clock;
    clock.start();
    const QByteArray body = client(60000, [&cancelled] {
                                return cancelled.load();
                            }).get(server.url(QStringLiteral("/stall")));
    QCOMPARE(body, QByteArray());
    QVERIFY2(clock.elapsed() < 30000, "cancellation, not the idle time-out, ended the request");
}

void UpdateHttpTest::closedPortGivesNothing() {
    const QString url =
        QStringLiteral("http://127.0.0.1:%1/robots.txt").arg(LocalHttpServer::unusedPort());
    QCOMPARE(client().get(url), QByteArray());
}

QTEST_GUILESS_MAIN(UpdateHttpTest)
#include "tst_updatehttp.moc"
