/*
 * Serves canned responses over loopback, driven by the event loop, so that loop must run for a
 * request to be answered. accept() gathers bytes until the blank line that ends the head,
 * readRequest() records the request and looks up its route, and answer() writes the response at
 * once or hands the body to drip(). Each connection gets at most one answer. Routes are looked up
 * when a request arrives, so a test can change them between requests.
 */
#include "support/LocalHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer(QObject* parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
    // Port 0 lets the system choose a free port, which url() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
}

QString LocalHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

// A later call for the same path replaces the earlier one. The path is matched whole, so a query
// string counts as part of it.
void LocalHttpServer::setRoute(const QString& path, const Response& response) {
    routes_.insert(path, response);
}

void LocalHttpServer::setRoute(const QString& path, int status, const QByteArray& body) {
    Response response;
    response.status = status;
    response.body = body;
    setRoute(path, response);
}

// Requests that stalled or got a 404 count too, as they are recorded before the answer.
int LocalHttpServer::requestCount(const QString& path) const {
    int count = 0;
    for (const Request& request : requests_) {
        count += request.path == path.toUtf8() ? 1 : 0;
    }
    return count;
}

quint16 LocalHttpServer::unusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void LocalHttpServer::accept() {
    // One newConnection signal can stand for several waiting sockets.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        auto received = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
            // Bytes after the head are read and dropped, so a request body cannot set off a second
            // answer.
            if (received->contains("\r\n\r\n")) {
                socket->readAll();
                return;
            }
            *received += socket->readAll();
            // The whole buffer is searched, as the blank line may be split between two reads.
            if (received->contains("\r\n\r\n")) {
                readRequest(socket, *received);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LocalHttpServer::readRequest(QTcpSocket* socket, const QByteArray& head) {
    const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
    // trimmed() takes off the carriage return that splitting at the newline leaves. value() gives
    // an empty field where a malformed line has too few.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0) {
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                   lines.at(i).mid(colon + 1).trimmed());
        }
    }
    requests_.append(request);
    const QString path = QString::fromUtf8(request.path);
    Response notFound;
    notFound.status = 404;
    notFound.body = "not found";
    answer(socket, routes_.value(path, notFound));
}

void LocalHttpServer::answer(QTcpSocket* socket, const Response& response) {
    if (response.stall) {
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\n";
    if (response.statesLength) {
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    head += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    head += "\r\n";
    socket->write(head);
    if (response.dripIntervalMs > 0) {
        drip(socket, response.body, response.dripIntervalMs, response.dripChunkBytes);
        return;
    }
    socket->write(response.body);
    // Pending bytes are still written before the connection closes.
    socket->disconnectFromHost();
}

void LocalHttpServer::drip(QTcpSocket* socket, const QByteArray& body, int intervalMs,
                           int chunkBytes) {
    // As a child of the socket, the timer goes with it if the client leaves early.
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, body, chunkBytes, sent] {
        socket->write(body.mid(*sent, chunkBytes));
        *sent += chunkBytes;
        // A body of 10 bytes in pieces of 4 goes as 4, 4 and 2, and sent ends at 12. chunkBytes
        // must be positive for this to be reached.
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    });
    timer->start(intervalMs);
}
