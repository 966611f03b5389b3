// Hostile documents through quiltor-cli check and build: exit 1 with the file's name
// on stderr, or the same result as for a sound document; the documents and the bank
// files of an earlier build untouched when the build fails.
#include "SweepInputs.h"
#include "TestSupport.h"
#include "USaveBincc.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Sweep;

namespace {

// Outcome of one run of the command-line tool; code stays -1 when the process does not finish in
// time or does not exit normally, so every check on code then fails.
struct Run
{
    int code = -1;
    QString out;
    QString err;
};

Run cli(const QStringList &args)
{
    QProcess p;
    // The executable is looked up under a folder given by a compile-time definition.
    p.start(QStringLiteral(QUILTOR_BIN_DIR "/quiltor-cli"), args);
    Run r;
    // Waits up to 240 seconds; on a timeout or crash the default Run goes back with empty output.
    if (!p.waitForFinished(240000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TestSweepCli : public QObject
{
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void build_data();
    void build();
};

void TestSweepCli::check_data()
{
    // check reads the parameters and the translate table only.
    addRows({Doc::ParGen, Doc::Var});
}

void TestSweepCli::check()
{
    QFETCH(Doc, doc);
    QFETCH(Bad, bad);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName(doc));
    QVERIFY(writeFile(path, document(doc, bad)));
    // Taken after the document is written, so the final comparison shows that check leaves the
    // folder as it found it, byte for byte.
    const auto before = snapshot(dir.path());
    const Run r = cli({QStringLiteral("check"), dir.path()});
    if (unreadable(bad)) {
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(path)), qPrintable(r.err));
        // A refused document must put nothing on stdout.
        QCOMPARE(r.out, QString());
    } else {
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    }
    QCOMPARE(differences(before, snapshot(dir.path())), QStringList());
}

void TestSweepCli::build_data()
{
    addRows({Doc::ParGen, Doc::Var, Doc::Functions});
}

void TestSweepCli::build()
{
    QFETCH(Doc, doc);
    QFETCH(Bad, bad);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName(doc));
    QVERIFY(writeFile(path, document(doc, bad)));
    // Seeds bin/ with recognizable contents for every variant-0 bank file, so a failed build can
    // be shown to leave them unchanged.
    for (const QString &name : bankFileNames(0))
        QVERIFY(writeFile(dir.filePath(QStringLiteral("bin/") + name), "earlier build " + name.toLatin1()));
    const auto before = snapshot(dir.path());
    const Run r = cli({QStringLiteral("build"), dir.path()});
    if (unreadable(bad)) {
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(path)), qPrintable(r.err));
        QCOMPARE(differences(before, snapshot(dir.path())), QStringList());
        return;
    }
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // Only the ParGen text case carries Device_Select 1, which selects the second set of bank file
    // names; every other readable case uses set 0.
    const int variant = (doc == Doc::ParGen && bad == Bad::NonLatin1) ? 1 : 0;
    QStringList listed;
    // The first space-separated field of each stdout line is taken as a bank file name; together
    // they must match the expected names in the same order.
    for (const QString &line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        listed << line.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(listed, bankFileNames(variant));
    // Only the bank files changed.
    QStringList expected;
    for (const QString &name : bankFileNames(variant))
        expected << QStringLiteral("changed bin/") + name;
    // Both lists are sorted before comparing, so the order in which differences and bankFileNames
    // give their names does not matter.
    expected.sort();
    QStringList changed = differences(before, snapshot(dir.path()));
    changed.sort();
    QCOMPARE(changed, expected);
}

QTEST_MAIN(TestSweepCli)
#include "tst_sweep_cli.moc"
