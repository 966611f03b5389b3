// What the History window and quiltor-cli diff do for a send: read two configurations with
// full (2000-row) translate tables and compare them; and what quiltor-cli inspect does with
// the bank files of such a configuration. Next to floors that only read the same files.
#include "BankInspect.h"
#include "BenchDocuments.h"
#include "ConfigDiff.h"
#include "USaveBincc.h"
#include "XmlDocs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <string>

namespace {


QByteArray row(int i, int nPoint)
{
    return QStringLiteral("  <row DATA_TYPE=\"3\" TCP_ADD_DEV=\"%1\" TCP_ADDRESS=\"%2\" RTU_ADD_DEV=\"%3\" "
                          "RTU_ADDRESS=\"%4\" N_POINT=\"%5\" MNEMONIC=\"Register block %6\"/>\n")
        .arg(1 + i % 247)
        .arg(i * 10)
        .arg(1 + i % 200)
        .arg(40000 + i)
        .arg(nPoint)
        .arg(i)
        .toUtf8();
}

// 2000 rows; `edited`: a row inserted at 100, rows 500 and 1500 changed, the last pushed out.
// `rewritten`: every row changed.
QByteArray tableDocument(bool edited, bool rewritten)
{
    QByteArray s = "<TCP_TO_RTU>\n";
    int written = 0;
    for (int i = 0; written < 2000; ++i) {
        if (edited && i == 100) {
            s += row(99999, 1);
            ++written;
        }
        s += row(i, rewritten ? 11 : (edited && (i == 500 || i == 1500)) ? 20 : 10);
        ++written;
    }
    return s + "</TCP_TO_RTU>\n<!--SW_VERSION = 2.711-->\n";
}

QByteArray functionsDocument(bool sixteenOff)
{
    QByteArray s = "<EnabledFunctions>\n";
    for (int n : {1, 2, 3, 4, 5, 6, 7, 15, 16, 17, 23})
        s += "  <row FunNum=\"" + QByteArray::number(n) + "\" Enabled=\"" + (n == 16 && sixteenOff ? "N" : "Y")
           + "\" Mnemonic=\"\"/>\n";
    return s + "</EnabledFunctions>\n<!--SW_VERSION = 2.711-->\n";
}

struct TwoConfigurations
{
    QTemporaryDir dir;
    QString a;
    QString b;
    explicit TwoConfigurations(bool rewritten)
    {
        a = dir.filePath(QStringLiteral("a"));
        b = dir.filePath(QStringLiteral("b"));
        QDir().mkpath(a);
        QDir().mkpath(b);
        QString error;
        saveFileAtomically(QDir(a).filePath(QStringLiteral("ParGen.xml")), parameterDocument(502), &error);
        saveFileAtomically(QDir(a).filePath(QStringLiteral("var.xml")), tableDocument(false, false), &error);
        saveFileAtomically(QDir(a).filePath(QStringLiteral("EnableFunctions.xml")), functionsDocument(false), &error);
        saveFileAtomically(QDir(b).filePath(QStringLiteral("ParGen.xml")), parameterDocument(5020), &error);
        saveFileAtomically(QDir(b).filePath(QStringLiteral("var.xml")), tableDocument(!rewritten, rewritten), &error);
        saveFileAtomically(QDir(b).filePath(QStringLiteral("EnableFunctions.xml")), functionsDocument(true), &error);
    }
};

void diffBenchmark(benchmark::State &state, bool rewritten, size_t expectedRowChanges)
{
    TwoConfigurations configs(rewritten);
    size_t rows = 0;
    for (auto _ : state) {
        const ConfigDiff d = diffConfigurations(loadConfigSnapshot(configs.a), loadConfigSnapshot(configs.b));
        rows = size_t(d.rows.size());
        benchmark::DoNotOptimize(rows);
    }
    if (rows != expectedRowChanges) {
        static std::string message;
        message = "the diff found " + std::to_string(rows) + " changed rows, not " + std::to_string(expectedRowChanges);
        state.SkipWithError(message.c_str());
    }
}

// A usual edit between two sends: a row inserted, two changed, a parameter and a function.
void BM_DiffTwo2000RowConfigurations(benchmark::State &state)
{
    diffBenchmark(state, false, 4);
}

// The worst case: every row of the table rewritten.
void BM_DiffTwo2000RowConfigurationsRewritten(benchmark::State &state)
{
    diffBenchmark(state, true, 2000);
}

// The floor: the same six files read, nothing made of them.
void BM_FloorReadSixDocuments(benchmark::State &state)
{
    TwoConfigurations configs(false);
    for (auto _ : state) {
        for (const QString &folder : {configs.a, configs.b}) {
            for (const char *doc : {"ParGen.xml", "var.xml", "EnableFunctions.xml"}) {
                QFile f(QDir(folder).filePath(QLatin1String(doc)));
                f.open(QIODevice::ReadOnly);
                benchmark::DoNotOptimize(f.readAll());
            }
        }
    }
}

// The six bank files of a plain configuration with a full table, as the build writes them.
struct FullBankSet
{
    TwoConfigurations configs {false};
    QStringList files;
    FullBankSet()
    {
        QString error;
        const std::optional<ConfigurationImages> images = BuildConfigurationImages(configs.a, &error);
        if (images && WriteBankFiles(*images, configs.a, &error))
            for (const QString &name : bankFileNames(0))
                files << QDir(bankFolder(configs.a)).filePath(name);
    }
};

// Each file read, told which bank it is, decoded into fields and entries, its blocks checked.
void BM_InspectFullBankSet(benchmark::State &state)
{
    FullBankSet set;
    size_t entries = 0;
    for (auto _ : state) {
        entries = 0;
        for (const QString &path : set.files) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            const BankInspection inspection = inspectBankFile(path, f.readAll());
            if (!inspection.ok()) {
                state.SkipWithError("a bank file did not read back whole");
                return;
            }
            entries += inspection.entries.size();
        }
    }
    if (set.files.size() != 6 || entries != 4 * 2000)
        state.SkipWithError("the bank set is not the one built");
}

// The same with the text quiltor-cli prints (some 8000 entry lines).
void BM_InspectFullBankSetAsText(benchmark::State &state)
{
    FullBankSet set;
    for (auto _ : state) {
        qsizetype lines = 0;
        for (const QString &path : set.files) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            lines += describeBankInspection(inspectBankFile(path, f.readAll())).size();
        }
        benchmark::DoNotOptimize(lines);
    }
}

// The floor: the six files read.
void BM_FloorReadBankSet(benchmark::State &state)
{
    FullBankSet set;
    for (auto _ : state) {
        for (const QString &path : set.files) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(f.readAll());
        }
    }
}

} // namespace

BENCHMARK(BM_InspectFullBankSet)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_InspectFullBankSetAsText)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FloorReadBankSet)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DiffTwo2000RowConfigurations)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DiffTwo2000RowConfigurationsRewritten)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FloorReadSixDocuments)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
