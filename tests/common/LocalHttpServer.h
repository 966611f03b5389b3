#pragma once
// A tiny HTTP server on 127.0.0.1 inside the test process: records each request
// and answers with a fixed status and body, or stays silent.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class LocalHttpServer : public QObject
{
public:
    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
            }
        });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }

    int status = 200;
    QByteArray body;
    QByteArray extraHeaders;     // each ending in "\r\n"
    bool sendContentLength = true;
    qint64 declaredLength = -1;  // a Content-Length other than the body's
    bool chunked = false;        // the body in chunks of a few bytes (HTTP/1.1 chunked transfer)
    int dripMs = 0;              // the reply written a few bytes at a time, this far apart
    bool silent = false;         // read the request, never answer

    QList<QByteArray> requests;  // the raw request heads received

private:
    void onData(QTcpSocket *s)
    {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        requests << buf;
        buf.clear();
        if (silent)
            return;
        const QByteArray reason = status == 200 ? " OK" : status == 302 ? " Found" : " Not Found";
        QByteArray reply = (chunked ? "HTTP/1.1 " : "HTTP/1.0 ") + QByteArray::number(status) + reason
                           + "\r\nContent-Type: text/html\r\n" + extraHeaders;
        if (chunked) {
            reply += "Transfer-Encoding: chunked\r\n\r\n";
            for (qsizetype at = 0; at < body.size(); at += 3) {
                const QByteArray piece = body.mid(at, 3);
                reply += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            }
            reply += "0\r\n\r\n";
        } else {
            if (sendContentLength)
                reply += "Content-Length: " + QByteArray::number(declaredLength >= 0 ? declaredLength : body.size())
                         + "\r\n";
            reply += "\r\n" + body;
        }
        if (dripMs <= 0) {
            s->write(reply);
            s->disconnectFromHost();
            return;
        }
        auto *timer = new QTimer(s);
        connect(timer, &QTimer::timeout, s, [socket = s, timer, reply, at = qsizetype(0)]() mutable {
            socket->write(reply.mid(at, 8));
            at += 8;
            if (at >= reply.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(dripMs);
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
