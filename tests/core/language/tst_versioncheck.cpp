/*
 * Tests TVersionCheck, which asks a web address for the newest version and emits finished once
 * with whether it is newer, against a LocalHttpServer on the loopback interface whose status,
 * body, headers and delivery each test sets before asking. The ask helpers start Check_Version,
 * wait on finished and turn the outcome into a Verdict; the tests then compare that verdict and
 * the requests the server recorded. Conv_Version, the text-to-number step, is checked on its own
 * first.
 */
#include "LocalHttpServer.h"
#include "QuiltorVersion.h"
#include "VersionCheck.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {

// Counts its paints: shows that windows are repainted while a check waits.
class PaintCounter : public QWidget
{
public:
    // Increased on every paint event; compared before and after a check waits.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

// Asks once and waits for the verdict; `answered` false when none came.
struct Verdict
{
    // Stays false when finished did not come within the wait or came more than once.
    bool answered = false;
    bool newer = false;
};

Verdict ask(TVersionCheck &check)
{
    // The spy is attached before Check_Version, so a verdict emitted at once is not missed.
    QSignalSpy spy(&check, &TVersionCheck::finished);
    check.Check_Version();
    Verdict v;
    // Waits up to 20 s for the first emission, after which the spy must hold exactly one.
    v.answered = spy.wait(20000) && spy.size() == 1;
    // The first argument of finished says whether the site's version is newer; it is read only
    // when answered.
    v.newer = v.answered && spy.at(0).at(0).toBool();
    return v;
}

Verdict ask(const QString &baseUrl, int timeoutMs)
{
    // The check lives only for this call, so each ask of this form starts with no state from an
    // earlier one.
    TVersionCheck check(baseUrl, timeoutMs);
    return ask(check);
}

} // namespace

class TstVersionCheck : public QObject
{
    Q_OBJECT
private slots:
    void convVersion_data();
    void convVersion();
    void answers_data();
    void answers();
    void answersOverTheWire_data();
    void answersOverTheWire();
    void redirectIsNotFollowed();
    void requestIsTheSiteQuestion();
    void sendsNoCookie();
    void closedPortIsNoNewerVersion();
    void silentServerTimesOutAndKeepsPainting();
};

void TstVersionCheck::convVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // The rows show how text becomes a number: the part after the first blank, trimmed, must begin
    // digit, dot, three digits and gives those four digits as one number (2.711 gives 2711);
    // anything after the fifth character is ignored, and any other shape gives -1.
    QTest::newRow("own version") << "2.711" << 2711;
    QTest::newRow("word and version") << "VER. 2.712" << 2712;
    QTest::newRow("text after the first blank, trimmed") << "VER.  2.800 " << 2800;
    QTest::newRow("characters after the fifth ignored") << "2.7119x" << 2711;
    QTest::newRow("too short") << "VER. 3.0" << -1;
    QTest::newRow("two-digit major") << "10.05" << -1;
    QTest::newRow("not digits") << "VER. a.bcd" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TstVersionCheck::convVersion()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(Conv_Version(text), value);
}

void TstVersionCheck::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("contentLength");
    QTest::addColumn<bool>("newer");
    // The rows take 2.711 as the program's own version: the same is not newer and 2.712 is; a 404
    // is not newer whatever its body says, and a body that is no version, or 0.000, is not newer.
    QTest::newRow("same version") << 200 << QByteArray("VER. 2.711") << true << false;
    QTest::newRow("next version") << 200 << QByteArray("VER. 2.712") << true << true;
    QTest::newRow("lower case") << 200 << QByteArray("ver. 2.800") << true << true;
    QTest::newRow("site knows no version") << 200 << QByteArray("VER. 0.000") << true << false;
    QTest::newRow("version alone") << 200 << QByteArray("2.712") << true << true;
    QTest::newRow("too short to be a version") << 200 << QByteArray("VER. 3.0") << true << false;
    QTest::newRow("empty body") << 200 << QByteArray() << true << false;
    QTest::newRow("blank lines around it") << 200 << QByteArray("\r\n  VER. 2.712 \r\n") << true << true;
    // With contentLength false the server sends no Content-Length, so the body ends when the
    // connection closes.
    QTest::newRow("body ends with the connection") << 200 << QByteArray("VER. 2.712") << false << true;
    QTest::newRow("not found") << 404 << QByteArray("VER. 9.999") << true << false;
    QTest::newRow("older version") << 200 << QByteArray("VER. 2.500") << true << false;
}

void TstVersionCheck::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, contentLength);
    QFETCH(bool, newer);
    // Each row gets its own server, so its requests list holds only this row's questions.
    LocalHttpServer server;
    server.status = status;
    server.body = body;
    server.sendContentLength = contentLength;
    const Verdict v = ask(server.baseUrl(), 5000);
    QVERIFY(v.answered);
    QCOMPARE(v.newer, newer);
    // An answer that ends with the connection can reach Qt's network library together with the close, before
    // it has read the answer's head; it then asks once more on a new connection (its retry of a GET whose
    // connection ended early), and the second answer is the one taken.
    if (contentLength)
        QCOMPARE(server.requests.size(), 1);
    else
        QVERIFY(server.requests.size() >= 1 && server.requests.size() <= 3);
}

// However the server delivers the body, only a whole answer counts.
void TstVersionCheck::answersOverTheWire_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<int>("dripMs");
    QTest::addColumn<qint64>("declaredLength");
    QTest::addColumn<bool>("newer");
    // dripMs makes the server pause that long between small pieces of the answer; declaredLength
    // 100 announces more than the 10-byte body, so the connection ends before the answer is whole
    // and the verdict is not newer.
    QTest::newRow("chunked") << QByteArray("VER. 2.712") << true << 0 << qint64(-1) << true;
    QTest::newRow("chunked, slowly") << QByteArray("VER. 2.712") << true << 15 << qint64(-1) << true;
    QTest::newRow("a few bytes at a time") << QByteArray("VER. 2.712") << false << 15 << qint64(-1) << true;
    QTest::newRow("cut short of its declared length") << QByteArray("VER. 2.712") << false << 0 << qint64(100) << false;
    // A newer version followed by 70 KiB of blanks is still not newer, chunked or not, so an
    // answer of that length is refused rather than read for its start.
    QTest::newRow("longer than any answer") << QByteArray("VER. 2.712" + QByteArray(70 * 1024, ' ')) << false << 0
                                            << qint64(-1) << false;
    QTest::newRow("longer than any answer, chunked") << QByteArray("VER. 2.712" + QByteArray(70 * 1024, ' ')) << true
                                                     << 0 << qint64(-1) << false;
}

void TstVersionCheck::answersOverTheWire()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, chunked);
    QFETCH(int, dripMs);
    QFETCH(qint64, declaredLength);
    QFETCH(bool, newer);
    LocalHttpServer server;
    server.body = body;
    server.chunked = chunked;
    server.dripMs = dripMs;
    server.declaredLength = declaredLength;
    const Verdict v = ask(server.baseUrl(), 10000);
    QVERIFY(v.answered);
    QCOMPARE(v.newer, newer);
    // Exactly one request in every row: no delivery mode makes the check ask again.
    QCOMPARE(server.requests.size(), 1);
}

// A redirect is an answer without a version: the place it points to is never asked.
void TstVersionCheck::redirectIsNotFollowed()
{
    // The place the redirect points to answers with a newer version, so following it would turn
    // the verdict to newer.
    LocalHttpServer elsewhere;
    elsewhere.body = "VER. 9.999";
    LocalHttpServer server;
    server.status = 302;
    server.extraHeaders = "Location: " + elsewhere.baseUrl().toLatin1() + "/home/download/GetversionSW.asp\r\n";
    const Verdict v = ask(server.baseUrl(), 5000);
    QVERIFY(v.answered);
    QVERIFY(!v.newer);
    // The first server was asked once and the second never.
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(elsewhere.requests.size(), 0);
}

void TstVersionCheck::requestIsTheSiteQuestion()
{
    LocalHttpServer server;
    server.body = "VER. 2.711";
    const Verdict v = ask(server.baseUrl(), 5000);
    QVERIFY(v.answered && !v.newer);
    QCOMPARE(server.requests.size(), 1);
    // Split on \n only, so each header line keeps its trailing \r, which the expected lines
    // include.
    const QList<QByteArray> lines = server.requests.first().split('\n');
    // The request line must match exactly, path and query included.
    QCOMPARE(lines.first().trimmed(), QByteArray("GET /home/download/GetversionSW.asp?nomesw=VA42893 HTTP/1.1"));
    QVERIFY(lines.contains(
        QByteArray("Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r")));
    // The Host header carries the loopback address and the server's own port.
    QVERIFY(lines.contains("Host: 127.0.0.1:" + QByteArray::number(server.port()) + "\r"));
    QVERIFY(lines.contains("User-Agent: Quiltor/" + QByteArray(QUILTOR_VERSION) + "\r"));
}

void TstVersionCheck::sendsNoCookie()
{
    // A cookie the site sets is never sent back with the next question.
    LocalHttpServer server;
    server.body = "VER. 2.711";
    server.extraHeaders = "Set-Cookie: session=abc; Path=/\r\n";
    // One check object asked twice, so anything it keeps between questions, such as received
    // cookies, would reach the second request.
    TVersionCheck check(server.baseUrl(), 5000);
    QVERIFY(ask(check).answered);
    QVERIFY(ask(check).answered);
    QCOMPARE(server.requests.size(), 2);
    for (const QByteArray &r : server.requests)
        QVERIFY2(!r.toLower().contains("\ncookie:"), r.constData());
}

void TstVersionCheck::closedPortIsNoNewerVersion()
{
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    // A refused connection still yields finished, with not newer.
    const Verdict v = ask(QStringLiteral("http://127.0.0.1:%1").arg(port), 5000);
    QVERIFY(v.answered);
    QVERIFY(!v.newer);
}

void TstVersionCheck::silentServerTimesOutAndKeepsPainting()
{
    LocalHttpServer server;
    server.silent = true;
    PaintCounter window;
    window.resize(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int paintsBefore = window.paints;
    // A repaint requested 50 ms into the wait is painted only if the event loop runs while the
    // check waits.
    QTimer::singleShot(50, &window, [&window] { window.update(); });

    // The question returns at once and the verdict follows the time-out.
    TVersionCheck check(server.baseUrl(), 400);
    QSignalSpy spy(&check, &TVersionCheck::finished);
    QElapsedTimer clock;
    clock.start();
    check.Check_Version();
    // Check_Version returns before any verdict: the check is running and nothing was emitted yet.
    QVERIFY(check.isRunning());
    QCOMPARE(spy.size(), 0);
    QVERIFY(spy.wait(5000));
    // At least 350 ms passed, so the verdict came from the time-out rather than from a failure at
    // once.
    QVERIFY(clock.elapsed() >= 350);
    QCOMPARE(spy.size(), 1);
    QVERIFY(!spy.at(0).at(0).toBool());
    QCOMPARE(server.requests.size(), 1);
    // The window was painted again during the wait.
    QVERIFY(window.paints > paintsBefore);

    // Asked again while the first question is open: one verdict, the second one's.
    server.silent = false;
    server.body = "VER. 2.712";
    // Started against port 1 on the loopback, then pointed at the server and asked again while the
    // first question is still open.
    TVersionCheck again(QStringLiteral("http://127.0.0.1:1"), 5000);
    QSignalSpy verdicts(&again, &TVersionCheck::finished);
    again.Check_Version();
    again.setBaseUrl(server.baseUrl());
    again.Check_Version();
    // QTRY_COMPARE waits for the single verdict, which must be newer, the second question's
    // answer.
    QTRY_COMPARE(verdicts.size(), 1);
    QVERIFY(verdicts.at(0).at(0).toBool());
    QTest::qWait(100);
    // After a further 100 ms there is still one verdict, so the first question never reports.
    QCOMPARE(verdicts.size(), 1);
}

// QTEST_MAIN creates a GUI application, which PaintCounter needs to show its window.
QTEST_MAIN(TstVersionCheck)
#include "tst_versioncheck.moc"
