// Building and writing every bank file of a plain configuration with a full
// (2000-row) translate table, each next to its floor: the same document bytes read,
// and the same bytes written the way the writer writes them (a fresh temporary file
// beside each bank file, renamed over it).
#include "BenchDocuments.h"
#include "QtReaderPass.h"
#include "USaveBincc.h"
#include "XmlDocs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {


QByteArray tableDocument(int rows)
{
    QByteArray s = "<TCP_TO_RTU>\n";
    for (int i = 0; i < rows; ++i)
        s += QStringLiteral("  <row DATA_TYPE=\"3\" TCP_ADD_DEV=\"%1\" TCP_ADDRESS=\"%2\" RTU_ADD_DEV=\"%3\" "
                            "RTU_ADDRESS=\"%4\" N_POINT=\"10\" MNEMONIC=\"Register block %5\"/>\n")
                 .arg(1 + i % 247)
                 .arg(i * 10)
                 .arg(1 + i % 200)
                 .arg(40000 + i)
                 .arg(i)
                 .toUtf8();
    return s + "</TCP_TO_RTU>\n<!--SW_VERSION = 2.711-->\n";
}

QByteArray functionsDocument()
{
    QByteArray s = "<EnabledFunctions>\n";
    for (int n : {1, 2, 3, 4, 5, 6, 7, 15, 16, 17, 23})
        s += "  <row FunNum=\"" + QByteArray::number(n) + "\" Enabled=\"" + (n == 16 ? "N" : "Y") + "\" Mnemonic=\"\"/>\n";
    return s + "</EnabledFunctions>\n<!--SW_VERSION = 2.711-->\n";
}

// Hands `use` the bytes of each of the configuration's three documents, read whole from its file.
template <typename Use>
void readDocuments(const QDir &folder, Use use)
{
    for (const char *doc : {"ParGen.xml", "var.xml", "EnableFunctions.xml"}) {
        QFile f(folder.filePath(QLatin1String(doc)));
        f.open(QIODevice::ReadOnly);
        use(f.readAll());
    }
}

struct Configuration
{
    QTemporaryDir dir;
    QString folder;
    Configuration()
    {
        folder = dir.path();
        QString error;
        saveFileAtomically(QDir(folder).filePath(QStringLiteral("ParGen.xml")), parameterDocument(), &error);
        saveFileAtomically(QDir(folder).filePath(QStringLiteral("var.xml")), tableDocument(2000), &error);
        saveFileAtomically(QDir(folder).filePath(QStringLiteral("EnableFunctions.xml")), functionsDocument(), &error);
    }
};

void BM_BuildAndWriteBankFiles(benchmark::State &state)
{
    Configuration config;
    QString error;
    std::optional<ConfigurationImages> images;
    for (auto _ : state) {
        images = BuildConfigurationImages(config.folder, &error);
        if (!images || !WriteBankFiles(*images, config.folder, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    qint64 out = 0;
    for (const QString &name : bankFileNames(0))
        out += images ? bankFileBytes(*images, name).size() : 0;
    state.counters["bytes_out"] = double(out);
}

// The build alone, without the files.
void BM_BuildConfigurationImages(benchmark::State &state)
{
    Configuration config;
    QString error;
    for (auto _ : state) {
        const std::optional<ConfigurationImages> images = BuildConfigurationImages(config.folder, &error);
        if (!images) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(images->bank1.constData());
    }
}

// The floor of the build alone: the three documents read whole.
void BM_FloorReadDocuments(benchmark::State &state)
{
    Configuration config;
    const QDir folder(config.folder);
    for (auto _ : state) {
        readDocuments(folder, [](const QByteArray &bytes) { benchmark::DoNotOptimize(bytes.constData()); });
    }
}

// What Qt allows: the three documents read whole and each passed once through Qt's XML reader.
void BM_FloorQtReaderPass(benchmark::State &state)
{
    Configuration config;
    const QDir folder(config.folder);
    for (auto _ : state) {
        readDocuments(folder, [](const QByteArray &bytes) { benchmark::DoNotOptimize(qtReaderPass(bytes)); });
    }
}

// The floor of the build with its files: the documents read, and bytes of the bank
// files' sizes written as the writer does it, each to a fresh ".new" file that then
// replaces the old one.
void BM_FloorReadAndWriteFresh(benchmark::State &state)
{
    Configuration config;
    QString error;
    const std::optional<ConfigurationImages> images = BuildConfigurationImages(config.folder, &error);
    if (!images || !WriteBankFiles(*images, config.folder, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QList<QByteArray> contents;
    QStringList paths;
    for (const QString &name : bankFileNames(0)) {
        contents << QByteArray(bankFileBytes(*images, name).size(), '\x5a');
        paths << QDir(bankFolder(config.folder)).filePath(name);
    }
    const QDir folder(config.folder);
    for (auto _ : state) {
        readDocuments(folder, [](const QByteArray &bytes) { benchmark::DoNotOptimize(bytes.constData()); });
        for (int i = 0; i < paths.size(); ++i) {
            QFile f(paths[i] + QStringLiteral(".new"));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(contents[i]);
            f.flush();
        }
        for (const QString &path : paths) {
            QFile::remove(path);
            QFile::rename(path + QStringLiteral(".new"), path);
        }
    }
}

} // namespace

BENCHMARK(BM_BuildAndWriteBankFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_BuildConfigurationImages)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FloorReadDocuments)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FloorQtReaderPass)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FloorReadAndWriteFresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

