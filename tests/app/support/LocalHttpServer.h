#pragma once
// A tiny HTTP server on 127.0.0.1 for the rating-list tests: it answers
// every request with the status and body it is given, or holds the
// connection open without answering.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace glint::test {

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    explicit LocalHttpServer(QObject* parent = nullptr);
    bool start();
    QString baseAddress() const;  // "http://127.0.0.1:<port>/"

    void respondWith(int status, const QByteArray& body);
    // The answer declares `missing` bytes more than its body holds, then the
    // server closes the connection (a transfer cut short).
    void cutShortBy(int missing) { missing_ = missing; }
    // After the body, `chunk` is sent every `intervalMs` until the client
    // leaves; no length is declared.
    void streamAfterBody(const QByteArray& chunk, int intervalMs) {
        chunk_ = chunk;
        intervalMs_ = intervalMs;
    }
    qint64 bytesStreamed() const { return streamed_; }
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
    int missing_ = 0;
    QByteArray chunk_;
    int intervalMs_ = 0;
    qint64 streamed_ = 0;
    int abandoned_ = 0;
};

}  // namespace glint::test
