#pragma once
// Asks the maker's site whether a newer version of this program exists.
// One HTTP/1.0 GET; every failure (no connection, error status, time-out)
// reads as "no newer version" and shows nothing.

#include <QByteArray>
#include <QString>

// Path and query of the version question.
QString versionQueryPath();  // /home/download/GetversionSW.asp?nomesw=VA42893

// The Accept header the site expects.
extern const char kVersionQueryAccept[];

// "2.711" -> 2711: the text after the first blank, trimmed; its 1st, 3rd, 4th and
// 5th characters read as a decimal number. -1 when the text is not a version.
int Conv_Version(const QString &Ver_str);

// The site's answer (the response body) against our own version.
bool isNewerVersionAnswer(const QString &answer, const QString &ownVersion);

class TVersionCheck
{
public:
    // `baseUrl`: scheme and host (and port), e.g. "http://www.example.com".
    explicit TVersionCheck(const QString &baseUrl, int timeoutMs = 10000);

    // Sends the question and waits for the answer on a local event loop that keeps
    // the windows painted but holds back user input. True when the site reports
    // a newer version than ours.
    bool Check_Version();

    // The response body of the last check (empty after any failure).
    QString lastAnswer() const { return m_answer; }

private:
    QString m_baseUrl;
    int m_timeoutMs;
    QString m_answer;
};

// Convenience for the windows: one check against `baseUrl`.
bool Check_Version(const QString &baseUrl, int timeoutMs = 10000);
