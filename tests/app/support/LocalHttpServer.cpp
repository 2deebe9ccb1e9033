/*
 * Serves canned HTTP answers on a loopback port, driven wholly by socket signals, so the caller's
 * event loop must run. A socket carries its own progress in the properties "buffer", "seen" and
 * "answered": bytes gather until the headers are complete, then the request is answered at once or
 * parked until release.
 */
#include "app/support/LocalHttpServer.h"

namespace glint::test {

LocalHttpServer::LocalHttpServer(QObject* parent) : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
}

// Port 0 lets the system pick a free port, so baseAddress is meaningful once this has returned
// true.
bool LocalHttpServer::start() { return server_.listen(QHostAddress::LocalHost, 0); }

QString LocalHttpServer::baseAddress() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort());
}

void LocalHttpServer::respondWith(int status, const QByteArray& body) {
    status_ = status;
    body_ = body;
}

void LocalHttpServer::onConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections_;
        socket->setProperty("buffer", QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (!socket->property("answered").toBool()) ++abandoned_;
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadable(QTcpSocket* socket) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    // Headers may arrive in pieces; the blank line ends them. "seen" keeps later bytes on the same
    // connection from counting as another request.
    if (!buffer.contains("\r\n\r\n") || socket->property("seen").toBool()) return;
    socket->setProperty("seen", true);
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    requests_ << (requestLine.size() > 1 ? requestLine[1] : QByteArray());
    if (holding_) waiting_ << socket;
    else answer(socket);
}

void LocalHttpServer::answer(QTcpSocket* socket) {
    const QByteArray reason = status_ == 200 ? "OK" : status_ == 404 ? "Not Found" : "Status";
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status_) + ' ' + reason + "\r\n";
    response += "Content-Type: application/json\r\n";
    // With a 10-byte body and missing_ = 5 the header promises 15 bytes, and the close after 10
    // looks like a broken transfer.
    if (chunk_.isEmpty()) response += "Content-Length: " + QByteArray::number(body_.size() + missing_) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += body_;
    socket->setProperty("answered", true);
    socket->write(response);
    if (chunk_.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    // As a child of the socket, the timer ends when the socket is deleted.
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [this, socket] {
        if (socket->state() != QAbstractSocket::ConnectedState) return;
        // Only as fast as the client takes it.
        if (socket->bytesToWrite() > 4 * chunk_.size()) return;
        socket->write(chunk_);
        streamed_ += chunk_.size();
    });
    timer->start(intervalMs_);
}

void LocalHttpServer::release() {
    holding_ = false;
    // A client may have left while it was held; its pointer is then null or its socket no longer
    // connected, and it is passed over.
    for (auto& s : waiting_)
        if (s && s->state() == QAbstractSocket::ConnectedState) answer(s);
    waiting_.clear();
}

}  // namespace glint::test
