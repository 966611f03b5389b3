// quiltor-cli history, diff and inspect, run as scripts run them.
#include "SendRecord.h"
#include "TestSupport.h"
#include "ULanguage.h"
#include "UpdateTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(QUILTOR_FIXTURES "/") + name;
}

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir src(from);
    for (const QString &f : src.entryList(QDir::Files))
        QVERIFY(QFile::copy(src.filePath(f), QDir(to).filePath(f)));
}

} // namespace

class TestCliHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void historyListsEverySend();
    void diffExitsLikeDiff();

private:
    CliRun update(int exitCode);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    QString m_config;
};

void TestCliHistory::initTestCase()
{
    Load_Default_Strings();
}

void TestCliHistory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_program = m_dir->filePath(QStringLiteral("program"));
    m_config = m_dir->filePath(QStringLiteral("Line 2"));
    copyFolder(fixture(QStringLiteral("history/base")), m_config);
    QVERIFY(writeFirmwareImages(m_program));
}

CliRun TestCliHistory::update(int exitCode)
{
    const QString updater = QDir(m_program).filePath(QStringLiteral("Ethernet_Update.exe"));
    writeRecordingUpdater(updater, exitCode);
    return runProgram(cliPath(), {QStringLiteral("update"), m_config, QStringLiteral("--program-folder"), m_program,
                                  QStringLiteral("--ip"), QStringLiteral("127.0.0.1"), QStringLiteral("--skip-ping")});
}

void TestCliHistory::historyListsEverySend()
{
    CliRun r = runProgram(cliPath(), {QStringLiteral("history"), m_config});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.trimmed(), Str(851));

    QCOMPARE(update(0).exitCode, 0);
    QCOMPARE(update(3).exitCode, 1);
    r = runProgram(cliPath(), {QStringLiteral("history"), m_config});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains(Str(827).arg(3)), qPrintable(r.out));   // newest first
    QVERIFY2(lines[1].contains(Str(826)), qPrintable(r.out));
    QVERIFY(lines[0].contains(QStringLiteral("127.0.0.1")));

    r = runProgram(cliPath(), {QStringLiteral("history"), m_config, QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray list = QJsonDocument::fromJson(r.out.toUtf8()).array();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].toObject().value(QStringLiteral("outcome")).toString(), QStringLiteral("exit-code"));
    QCOMPARE(list[0].toObject().value(QStringLiteral("exitCode")).toInt(), 3);
    QCOMPARE(list[1].toObject().value(QStringLiteral("succeeded")).toBool(), true);
    // Each record is a folder "diff" takes.
    const QString folder = list[1].toObject().value(QStringLiteral("folder")).toString();
    QVERIFY(QFileInfo(folder + QStringLiteral("/ParGen.xml")).isFile());

    r = runProgram(cliPath(), {QStringLiteral("history"), m_dir->filePath(QStringLiteral("nope"))});
    QCOMPARE(r.exitCode, 1);
}

void TestCliHistory::diffExitsLikeDiff()
{
    QCOMPARE(update(0).exitCode, 0);
    const QString sent = listSendRecords(m_config).first().folder;

    // Equal: exit 0 and one line saying so.
    CliRun r = runProgram(cliPath(), {QStringLiteral("diff"), sent, m_config});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.trimmed(), Str(840));

    // A changed port and a removed row: exit 1, each named.
    QByteArray parGen = readFile(m_config + QStringLiteral("/ParGen.xml"));
    parGen.replace("<TCP_PORT>502<", "<TCP_PORT>5020<");
    QVERIFY(writeFile(m_config + QStringLiteral("/ParGen.xml"), parGen));
    QByteArray var = readFile(m_config + QStringLiteral("/var.xml"));
    const qsizetype row = var.indexOf("<row DATA_TYPE=\"1\"");
    var.remove(row, var.indexOf('\n', row) - row + 1);
    QVERIFY(writeFile(m_config + QStringLiteral("/var.xml"), var));
    r = runProgram(cliPath(), {QStringLiteral("diff"), sent, m_config});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(QStringLiteral("TCP_PORT: ") + Str(839).arg(QStringLiteral("\"502\""), QStringLiteral("\"5020\""))),
             qPrintable(r.out));
    QVERIFY2(r.out.contains(Str(844).arg(2).arg(QString())), qPrintable(r.out));

    r = runProgram(cliPath(), {QStringLiteral("diff"), sent, m_config, QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 1);
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(o.value(QStringLiteral("equal")).toBool(), false);
    QCOMPARE(o.value(QStringLiteral("parameters")).toArray().size(), 1);
    QCOMPARE(o.value(QStringLiteral("rows")).toArray()[0].toObject().value(QStringLiteral("change")).toString(),
             QStringLiteral("removed"));

    // One side unreadable: exit 2, with the reason.
    QVERIFY(writeFile(m_config + QStringLiteral("/var.xml"), "<TCP_TO_RTU>"));
    r = runProgram(cliPath(), {QStringLiteral("diff"), sent, m_config});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains(QStringLiteral("var.xml")));
    r = runProgram(cliPath(), {QStringLiteral("diff"), sent, m_dir->filePath(QStringLiteral("nope"))});
    QCOMPARE(r.exitCode, 2);
}

QTEST_MAIN(TestCliHistory)
#include "tst_cli_history.moc"
