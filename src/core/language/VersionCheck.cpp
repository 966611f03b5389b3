/*
 * Asks a web server asynchronously whether a newer program version exists. Check_Version builds
 * the query URL, starts a deadline timer and hands the request to the on-demand network module.
 * Either answered or the timer ends in report, which emits finished on a later event-loop pass.
 * m_question numbers each check, so reports of an aborted or superseded check are not emitted.
 */
#include "VersionCheck.h"

#include "OnDemand.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QUrl>

const char kVersionQueryAccept[] = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

namespace {

// An answer is a few words; anything this large is not one.
constexpr qsizetype kMaxResponseBytes = 64 * 1024;

// Only a charset of utf-8 or utf8 in the content type gives UTF-8; any other charset, or none, is
// read as Latin-1.
QString decodeBody(const OnDemand::FetchReply &reply)
{
    const QByteArray type = reply.contentType.toLower();
    const qsizetype at = type.indexOf("charset=");
    const QByteArray charset = at < 0 ? QByteArray() : type.mid(at + 8).trimmed().replace('"', "");
    if (charset.startsWith("utf-8") || charset.startsWith("utf8"))
        return QString::fromUtf8(reply.body);
    return QString::fromLatin1(reply.body);
}

} // namespace

QString versionQueryPath()
{
    return QStringLiteral("/home/download/GetversionSW.asp?nomesw=") + VersionQueryCode;
}

// Takes the part after the first space and reads characters 0, 2, 3 and 4 as digits: "Ver. 1.234"
// gives "1.234" and 1234. Fewer than five characters or a non-digit gives -1.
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
    // An empty answer, or VER. 0.000 in any letter case, never counts as newer.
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
    connect(m_deadline, &QTimer::timeout, this, [this] {
        dropFetch();
        report(false);
    });
}

TVersionCheck::~TVersionCheck()
{
    abort();
}

void TVersionCheck::abort()
{
    // Bumping the counter makes every report already queued for an earlier check drop its signal.
    ++m_question;
    dropFetch();
}

void TVersionCheck::dropFetch()
{
    m_deadline->stop();
    if (!m_fetch)
        return;
    QFutureWatcher<OnDemand::FetchReply> *fetch = m_fetch;
    m_fetch = nullptr;
    // Disconnecting first keeps a late finished signal from reaching answered after the watcher is
    // dropped.
    fetch->disconnect(this);
    // The module drops the connection when its fetch is cancelled.
    if (!fetch->isFinished())
        fetch->future().cancel();
    fetch->deleteLater();
}

void TVersionCheck::Check_Version()
{
    abort();
    m_answer.clear();

    const QUrl base(m_baseUrl);
    const QString scheme = base.scheme().toLower();
    // Qt's network library comes with the module: loaded here, on the first check, not at start.
    const OnDemand::Module *net = OnDemand::module();
    if (!net || !base.isValid() || base.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        report(false);
        return;
    }

    QString path = base.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString question = versionQueryPath();
    const qsizetype mark = question.indexOf(QLatin1Char('?'));
    QUrl url = base;
    url.setPath(path + question.left(mark), QUrl::StrictMode);
    url.setQuery(question.mid(mark + 1), QUrl::StrictMode);
    url.setFragment(QString());

    OnDemand::FetchRequest request;
    request.url = url;
    request.headers = {{"Accept", kVersionQueryAccept}, {"User-Agent", "Quiltor/" + SoftwareVersion.toLatin1()}};
    request.maxBodyBytes = kMaxResponseBytes;

    // The deadline starts before the fetch does. If it fires, the fetch is dropped and false is
    // reported.
    m_deadline->start(m_timeoutMs);
    m_fetch = new QFutureWatcher<OnDemand::FetchReply>(this);
    connect(m_fetch, &QFutureWatcherBase::finished, this, &TVersionCheck::answered);
    m_fetch->setFuture(net->fetch(request));
}

void TVersionCheck::answered()
{
    // Guards against a finish that arrives after the fetch was already dropped.
    if (!m_fetch)
        return;
    const QFuture<OnDemand::FetchReply> future = m_fetch->future();
    const OnDemand::FetchReply reply = future.resultCount() > 0 ? future.result() : OnDemand::FetchReply();
    dropFetch();
    bool newer = false;
    // Only a complete reply with a 2xx status is read, and its decoded body stays in m_answer.
    if (reply.complete && reply.status >= 200 && reply.status <= 299) {
        m_answer = decodeBody(reply);
        newer = isNewerVersionAnswer(m_answer, SoftwareVersion);
    }
    report(newer);
}

// Through the event loop, so that a fetch failing at once does not answer from inside Check_Version.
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
