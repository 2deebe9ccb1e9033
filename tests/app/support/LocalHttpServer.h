#pragma once
// A tiny HTTP server on 127.0.0.1 for the rating-list tests: it answers
// every request with the status and body it is given, or holds the
// connection open without answering.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace glint::test {

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LocalHttpServer(QObject* parent = nullptr);
    bool start();
    QString baseAddress() const;  // "http://127.0.0.1:<port>/"

    void respondWith(int status, const QByteArray& body);
    // Requests are read but not answered until release() is called.
    void hold() { holding_ = true; }
    void release();

    int requestCount() const { return requests_.size(); }
    QList<QByteArray> requestPaths() const { return requests_; }
    int connectionCount() const { return connections_; }
    // Connections the client closed before the server answered.
    int abandonedCount() const { return abandoned_; }

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket);

    QTcpServer server_;
    int status_ = 200;
    QByteArray body_;
    bool holding_ = false;
    QList<QPointer<QTcpSocket>> waiting_;
    QList<QByteArray> requests_;
    int connections_ = 0;
    int abandoned_ = 0;
};

}  // namespace glint::test
