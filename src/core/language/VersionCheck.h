#pragma once
// Asks the maker's site whether a newer version of this program exists.
// One HTTP GET through the on-demand module; every failure (no module, no connection,
// an error status, a redirect, a time-out) reads as "no newer version" and shows nothing.

#include <QByteArray>
#include <QObject>
#include <QString>

class QTimer;
template <typename T>
class QFutureWatcher;
namespace OnDemand {
struct FetchReply;
}

// Path and query of the version question.
QString versionQueryPath();  // /home/download/GetversionSW.asp?nomesw=VA42893

// The Accept header the site expects.
extern const char kVersionQueryAccept[];

// "2.711" -> 2711: the text after the first blank, trimmed; its 1st, 3rd, 4th and
// 5th characters read as a decimal number. -1 when the text is not a version.
int Conv_Version(const QString &Ver_str);

// The site's answer (the response body) against our own version.
bool isNewerVersionAnswer(const QString &answer, const QString &ownVersion);

// One question to the site at a time. Check_Version returns at once; `finished`
// follows with the verdict, driven by the module's fetch and a time-out timer
// from the event loop that is running anyway.
class TVersionCheck : public QObject
{
    Q_OBJECT
public:
    // `baseUrl`: scheme and host (and port), e.g. "http://www.example.com".
    explicit TVersionCheck(const QString &baseUrl, int timeoutMs = 10000, QObject *parent = nullptr);
    ~TVersionCheck() override;

    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }
    // Sends the question; a question still open is dropped first. `finished` never
    // comes from inside this call.
    void Check_Version();
    // Drops an open question without a verdict.
    void abort();
    bool isRunning() const { return m_fetch != nullptr; }

    // The response body of the last check (empty after any failure).
    QString lastAnswer() const { return m_answer; }

signals:
    // True when the site reports a newer version than ours; every failure is false.
    void finished(bool newer);

private:
    void answered();
    void dropFetch();
    void report(bool newer);

    QString m_baseUrl;
    int m_timeoutMs;
    QString m_answer;
    QFutureWatcher<OnDemand::FetchReply> *m_fetch = nullptr;   // the open question
    QTimer *m_deadline = nullptr;
    quint64 m_question = 0;   // a verdict belongs to the question it answers
};
