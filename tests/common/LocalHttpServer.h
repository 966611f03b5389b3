#pragma once
// A tiny HTTP server on 127.0.0.1 inside the test process: records each request
// and answers with a fixed status and body, or stays silent.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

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
        QByteArray reply = "HTTP/1.0 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found")
                           + "\r\nContent-Type: text/html\r\n" + extraHeaders;
        if (sendContentLength)
            reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        reply += "\r\n" + body;
        s->write(reply);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
