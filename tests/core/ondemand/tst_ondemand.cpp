// The on-demand module as the loader meets it, and its fetch as the caller leaves it.
#include "OnDemand.h"
#include "TestSupport.h"

#include <QFutureWatcher>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test calls each private slot as a test, and runs loadFile once per row that loadFile_data
// adds.
class TstOnDemand : public QObject
{
    Q_OBJECT
private slots:
    void loadFile_data();
    void loadFile();
    void moduleIsTheOneBesideTheProgram();
    void cancelledFetchDropsTheConnection();
};

void TstOnDemand::loadFile_data()
{
    QTest::addColumn<QString>("path");   // "%TMP%": a file of the module's name written by the test
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");    // empty: loaded

    // Only the bare file name of the program's module is taken. The %TMP% rows then use the same
    // name in a fresh folder, so only the place or the content differs from the real module.
    const QString name = QFileInfo(QStringLiteral(QUILTOR_MODULE)).fileName();
    QTest::newRow("this program's") << QStringLiteral(QUILTOR_MODULE) << QByteArray() << QString();
    QTest::newRow("built for another version")
        << QStringLiteral(QUILTOR_OTHER_VERSION_MODULE) << QByteArray()
        << QDir::toNativeSeparators(QStringLiteral(QUILTOR_OTHER_VERSION_MODULE))
               + QStringLiteral(" belongs to another version of the program");
    // Empty content writes nothing, so this path does not exist when loadFile runs.
    QTest::newRow("missing") << QStringLiteral("%TMP%/") + name << QByteArray() << QStringLiteral("not found: %TMP%/") + name;
    // A file that exists but is refused by its content must give the "is no module" reason, not
    // "not found".
    QTest::newRow("no module at all") << QStringLiteral("%TMP%/") + name << QByteArray("\x7f" "ELF not really")
                                      << QStringLiteral("%TMP%/") + name + QStringLiteral(" is no module of this program");
    // The content "/" is a marker: loadFile makes a folder at this path instead of writing a file,
    // and the loader reports that folder as not found.
    QTest::newRow("a folder of that name") << QStringLiteral("%TMP%/") + name << QByteArray("/")
                                           << QStringLiteral("not found: %TMP%/") + name;
}

void TstOnDemand::loadFile()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    QTemporaryDir dir;
    // The path keeps the folder's own separators for the loader. The expected reason gets native
    // separators, including the slash after the folder, because the reasons print paths as
    // QDir::toNativeSeparators gives them.
    path.replace(QStringLiteral("%TMP%"), dir.path());
    why.replace(QStringLiteral("%TMP%/"), QDir::toNativeSeparators(dir.path() + QLatin1Char('/')));
    if (content == "/")
        QVERIFY(QDir().mkpath(path));
    else if (!content.isEmpty())
        QVERIFY(writeFile(path, content));

    const OnDemand::Loaded loaded = OnDemand::loadFile(path);
    QCOMPARE(loaded.why, why);
    // A module must come back exactly when no reason is expected. A reason together with a module
    // fails, and so does neither.
    QCOMPARE(loaded.module != nullptr, why.isEmpty());
}

void TstOnDemand::moduleIsTheOneBesideTheProgram()
{
    QString why;
    OnDemand::Module *module = OnDemand::module(&why);
    QVERIFY2(module, qPrintable(why));
    // Asking for the module and loading its file directly must give the same pointer.
    QCOMPARE(module, OnDemand::loadFile(QStringLiteral(QUILTOR_MODULE)).module);
}

// A caller that gives up (a time-out, a second question) leaves no connection open behind it.
void TstOnDemand::cancelledFetchDropsTheConnection()
{
    OnDemand::Module *module = OnDemand::module();
    QVERIFY(module);
    QTcpServer server;
    // Port 0 lets the system choose a free port, and the URL is built from serverPort() only after
    // listen succeeds.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    OnDemand::FetchRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/question").arg(server.serverPort()));
    QFutureWatcher<OnDemand::FetchReply> watcher;
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    // The spy counts the watcher's finished signal, so the test can show the fetch is still
    // running when it is cancelled.
    watcher.setFuture(module->fetch(request));

    // The event loop runs the fetch: wait through it, never by blocking.
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), 10000);
    QTcpSocket *peer = server.nextPendingConnection();
    QTRY_VERIFY_WITH_TIMEOUT(peer->bytesAvailable() > 0, 10000);
    // The request line must have arrived before the cancel, so the cancel hits a live exchange and
    // not one that never started.
    QVERIFY(peer->readAll().startsWith("GET /question "));
    QCOMPARE(finished.size(), 0);

    // Cancelling the future must make the fetch close its side. The peer socket must reach
    // UnconnectedState, and the watcher must report finished exactly once, as cancelled.
    watcher.future().cancel();
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(watcher.future().isCanceled());
}

QTEST_MAIN(TstOnDemand)
#include "tst_ondemand.moc"
