#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP/1.x server on 127.0.0.1 at a free port, served by the event
// loop of the thread that made it. Unknown paths answer 404.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Never answers; the connection stays open until the server goes.
        bool stall = false;
        // Sends the body in pieces of this size, one per interval.
        int dripIntervalMs = 0;
        int dripChunkBytes = 1;
        // Without a Content-Length: the body ends where the connection does.
        bool statesLength = true;
    };

    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    explicit LocalHttpServer(QObject* parent = nullptr);

    QString url(const QString& path) const;
    void setRoute(const QString& path, const Response& response);
    void setRoute(const QString& path, int status, const QByteArray& body);

    QList<Request> requests() const { return requests_; }
    int requestCount(const QString& path) const;

    // A local port on which nothing listens.
    static quint16 unusedPort();

private:
    void accept();
    void readRequest(QTcpSocket* socket, const QByteArray& head);
    void answer(QTcpSocket* socket, const Response& response);
    void drip(QTcpSocket* socket, const QByteArray& body, int intervalMs, int chunkBytes);

    QTcpServer server_;
    QHash<QString, Response> routes_;
    QList<Request> requests_;
};
