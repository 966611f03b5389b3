#include "VersionCheck.h"

#include "OnDemand.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>


const char kVersionQueryAccept[] = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

namespace {

// An answer is a few words; anything this large is not one.
constexpr qsizetype kMaxResponseBytes = 64 * 1024;

struct HttpReply
{
    bool complete = false;  // status line and headers read, body whole
    int status = 0;
    QByteArray body;
    QByteArray charset;
};

bool decodeChunked(const QByteArray &raw, QByteArray *out)
{
    qsizetype pos = 0;
    out->clear();
    while (true) {
        const qsizetype eol = raw.indexOf("\r\n", pos);
        if (eol < 0)
            return false;
        QByteArray sizeText = raw.mid(pos, eol - pos);
        const qsizetype semi = sizeText.indexOf(';');
        if (semi >= 0)
            sizeText.truncate(semi);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0 || size > kMaxResponseBytes)
            return false;
        pos = eol + 2;
        if (size == 0)
            return true;
        if (pos + size > raw.size())
            return false;
        out->append(raw.mid(pos, size));
        pos += size + 2;
    }
}

// Parses what the server sent so far. `closed`: the server ended the connection.
HttpReply parseReply(const QByteArray &data, bool closed)
{
    HttpReply r;
    qsizetype headerEnd = data.indexOf("\r\n\r\n");
    qsizetype bodyStart = headerEnd + 4;
    if (headerEnd < 0) {
        headerEnd = data.indexOf("\n\n");
        bodyStart = headerEnd + 2;
    }
    if (headerEnd < 0)
        return r;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    const QList<QByteArray> statusParts = lines.value(0).trimmed().split(' ');
    if (statusParts.size() < 2 || !statusParts.at(0).startsWith("HTTP/"))
        return r;
    bool ok = false;
    r.status = statusParts.at(1).toInt(&ok);
    if (!ok)
        return r;

    qlonglong contentLength = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            contentLength = value.toLongLong(&ok);
            if (!ok)
                contentLength = -1;
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().contains("chunked");
        } else if (name == "content-type") {
            const qsizetype cs = value.toLower().indexOf("charset=");
            if (cs >= 0)
                r.charset = value.mid(cs + 8).trimmed().toLower().replace('"', "");
        }
    }

    const QByteArray raw = data.mid(bodyStart);
    if (chunked) {
        r.complete = decodeChunked(raw, &r.body);
    } else if (contentLength >= 0) {
        if (raw.size() >= contentLength) {
            r.body = raw.left(contentLength);
            r.complete = true;
        }
    } else if (closed) {
        r.body = raw;
        r.complete = true;
    }
    return r;
}

QString decodeBody(const HttpReply &r)
{
    if (r.charset == "utf-8" || r.charset == "utf8")
        return QString::fromUtf8(r.body);
    return QString::fromLatin1(r.body);
}

} // namespace

QString versionQueryPath()
{
    return QStringLiteral("/home/download/GetversionSW.asp?nomesw=") + VersionQueryCode;
}

int Conv_Version(const QString &Ver_str)
{
    const qsizetype blank = Ver_str.indexOf(QLatin1Char(' '));
    const QString v = trimBlanks(blank >= 0 ? Ver_str.mid(blank + 1) : Ver_str).toString();
    if (v.size() < 5)
        return -1;
    const QString digits = QString(v.at(0)) + v.at(2) + v.at(3) + v.at(4);
    int value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

bool isNewerVersionAnswer(const QString &answer, const QString &ownVersion)
{
    const QString trimmed = trimBlanks(answer).toString();
    const QString upper = trimmed.toUpper();
    if (upper.isEmpty() || upper == QLatin1String("VER. 0.000"))
        return false;
    const int mine = Conv_Version(ownVersion);
    const int theirs = Conv_Version(trimmed);
    return mine != -1 && theirs != -1 && theirs > mine;
}

TVersionCheck::TVersionCheck(const QString &baseUrl, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
    , m_timeoutMs(timeoutMs)
    , m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] { done(true); });
}

TVersionCheck::~TVersionCheck()
{
    abort();
}

void TVersionCheck::abort()
{
    ++m_question;
    dropSocket();
}

void TVersionCheck::dropSocket()
{
    m_deadline->stop();
    if (!m_socket)
        return;
    QIODevice *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    // Only the module makes connections, so it is loaded when there is one to drop.
    OnDemand::load()->abortStream(socket);
}

void TVersionCheck::Check_Version()
{
    abort();
    m_answer.clear();
    m_received.clear();
    m_closed = false;

    const QUrl base(m_baseUrl);
    const QString scheme = base.scheme().toLower();
    const bool tls = scheme == QLatin1String("https");
    // Qt's network library comes with the module: loaded here, on the first check, not at start.
    const OnDemand::Interface *net = OnDemand::load();
    if (!net || !base.isValid() || base.host().isEmpty() || (scheme != QLatin1String("http") && !tls)
        || (tls && !net->tlsAvailable())) {
        report(false);
        return;
    }

    const quint16 port = static_cast<quint16>(base.port(tls ? 443 : 80));
    QString path = base.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    path += versionQueryPath();
    QString hostHeader = base.host(QUrl::FullyEncoded);
    if (base.port() != -1)
        hostHeader += QLatin1Char(':') + QString::number(port);

    m_request = "GET " + path.toLatin1() + " HTTP/1.0\r\n"
                "Host: " + hostHeader.toLatin1() + "\r\n"
                "Accept: " + QByteArray(kVersionQueryAccept) + "\r\n"
                "User-Agent: Quiltor/" + SoftwareVersion.toLatin1() + "\r\n"
                "\r\n";

    m_deadline->start(m_timeoutMs);
    m_socket = net->connectStream(
        base.host(), port, tls, this, [this] { m_socket->write(m_request); },
        [this](bool closedByPeer) {
            m_closed = closedByPeer;
            done(!closedByPeer);
        });
    connect(m_socket, &QIODevice::readyRead, this, [this] {
        m_received += m_socket->readAll();
        if (m_received.size() > kMaxResponseBytes)
            done(true);
        else if (parseReply(m_received, false).complete)
            done(false);
    });
}

void TVersionCheck::done(bool failed)
{
    if (!m_socket)
        return;
    if (!failed)
        m_received += m_socket->readAll();
    dropSocket();

    bool newer = false;
    if (!failed) {
        const HttpReply reply = parseReply(m_received, m_closed);
        if (reply.complete && reply.status >= 200 && reply.status <= 299) {
            m_answer = decodeBody(reply);
            newer = isNewerVersionAnswer(m_answer, SoftwareVersion);
        }
    }
    report(newer);
}

// Through the event loop, so that a socket failing at once does not answer from inside Check_Version.
void TVersionCheck::report(bool newer)
{
    const quint64 question = m_question;
    QMetaObject::invokeMethod(
        this,
        [this, question, newer] {
            if (question == m_question)
                emit finished(newer);
        },
        Qt::QueuedConnection);
}
