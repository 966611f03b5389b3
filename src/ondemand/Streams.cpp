// Plain and TLS connections through Qt's network library, for the version check.

#include "OnDemandParts.h"

#include <QSslSocket>
#include <QTcpSocket>

namespace {
constexpr const char *kAborted = "quiltorAborted";
}

bool tlsAvailable()
{
    return QSslSocket::supportsSsl();
}

QIODevice *connectStream(const QString &host, quint16 port, bool tls, QObject *parent,
                         std::function<void()> connected, std::function<void(bool closedByPeer)> ended)
{
    QTcpSocket *socket = tls ? new QSslSocket(parent) : new QTcpSocket(parent);
    if (tls)
        QObject::connect(static_cast<QSslSocket *>(socket), &QSslSocket::encrypted, socket, connected);
    else
        QObject::connect(socket, &QAbstractSocket::connected, socket, connected);
    // Once: the peer's close may come as an error and a disconnection both; the first one cuts the rest.
    auto end = [socket, ended = std::move(ended)](bool closedByPeer) {
        socket->disconnect(socket);
        ended(closedByPeer);
    };
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, [end] { end(true); });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket,
                     [end](QAbstractSocket::SocketError e) { end(e == QAbstractSocket::RemoteHostClosedError); });
    // From the event loop, so that not even an immediate failure calls back before the caller has the socket.
    QMetaObject::invokeMethod(
        socket,
        [socket, host, port, tls] {
            if (socket->property(kAborted).toBool())
                return;
            if (tls)
                static_cast<QSslSocket *>(socket)->connectToHostEncrypted(host, port);
            else
                socket->connectToHost(host, port);
        },
        Qt::QueuedConnection);
    return socket;
}

void abortStream(QIODevice *stream)
{
    auto *socket = static_cast<QTcpSocket *>(stream);
    socket->setProperty(kAborted, true);
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
}
