// The Open dialog at 100, 1,000 and 10,000 configurations: the time from showing it to its first screen of rows
// painted with every column, against the floor of listing the folder names alone, measured in the same run.
// Each round starts with nothing read (the kept document summaries are forgotten); the operating system's file
// cache is warm, as it is for a user who opens the dialog twice.
#include "ConfigurationListModel.h"
#include "Configurations.h"
#include "ParGenDocument.h"
#include "UComon.h"
#include "UOpenConf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>

#ifdef Q_OS_LINUX
#include <dirent.h>
#endif

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray table(int rows)
{
    QByteArray out = "<TCP_TO_RTU>\n";
    for (int r = 1; r <= rows; ++r)
        out += "  <row DATA_TYPE=\"3\" TCP_ADD_DEV=\"" + QByteArray::number(1 + r % 247) + "\" TCP_ADDRESS=\""
               + QByteArray::number(r * 10) + "\" RTU_ADD_DEV=\"1\" RTU_ADDRESS=\"" + QByteArray::number(r)
               + "\" N_POINT=\"10\" MNEMONIC=\"Tag " + QByteArray::number(r) + "\"/>\n";
    return out + "</TCP_TO_RTU>\n<!--SW_VERSION = 2.711-->\n";
}

// A program folder with `count` configurations as an integrator keeps them: a full parameter document, tables
// of a few to a few hundred rows, enabled functions, and a send record for every third one.
QString programFolder(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto &dir = folders[count];
    if (dir)
        return dir->path();
    dir = std::make_unique<QTemporaryDir>();
    const QString projects = dir->filePath(QStringLiteral("PROJECTS"));
    QDir().mkpath(projects);
    ParameterSet plain = defaultParameters();
    ParameterSet wifi = defaultParameters();
    wifi.setPosition(Par::Device_Select, 1);
    wifi.setPosition(Par::MODE, 1);
    const QByteArray parPlain = parameterFileBytes(plain);
    const QByteArray parWifi = parameterFileBytes(wifi);
    const QByteArray functions = "<Enable_Function><Fun FunNum=\"1\" Enabled=\"Y\"/><Fun FunNum=\"2\" Enabled=\"Y\"/>"
                                 "<Fun FunNum=\"3\" Enabled=\"Y\"/><Fun FunNum=\"4\" Enabled=\"N\"/></Enable_Function>\n";
    const QByteArray tables[] = {table(0), table(8), table(32), table(120), table(400)};
    for (int i = 0; i < count; ++i) {
        const QString folder = projects + QStringLiteral("/Site %1 line %2").arg(i % 97, 2, 10, QLatin1Char('0')).arg(i);
        QDir().mkpath(folder + QStringLiteral("/bin"));
        write(folder + QStringLiteral("/ParGen.xml"), i % 2 ? parWifi : parPlain);
        write(folder + QStringLiteral("/var.xml"), tables[i % 5]);
        write(folder + QStringLiteral("/EnableFunctions.xml"), functions);
        if (i % 3 == 0) {
            const QString record = folder + QStringLiteral("/history/2025-%1-14T08-12-00.000Z").arg(1 + i % 12, 2, 10, QLatin1Char('0'));
            QDir().mkpath(record);
            write(record + QStringLiteral("/send.json"),
                  R"({"kind": "send", "time": "2025-04-14T08:12:00.000Z", "outcome": "succeeded", "message": "The update ended successfully."})");
        }
    }
    return dir->path();
}

const int kCounts[] = {100, 1000, 10000};

} // namespace

// The floor: the folder names alone, as the file system hands them out, neither decoded nor checked.
static void BM_OpenDialogFloorListNames(benchmark::State &state)
{
    const QString projects = programFolder(int(state.range(0))) + QStringLiteral("/PROJECTS");
#ifdef Q_OS_LINUX
    const QByteArray encoded = QFile::encodeName(projects);
    for (auto _ : state) {
        qsizetype bytes = 0;
        if (DIR *dir = ::opendir(encoded.constData())) {
            while (const dirent *e = ::readdir(dir))
                bytes += qsizetype(strlen(e->d_name));
            ::closedir(dir);
        }
        benchmark::DoNotOptimize(bytes);
    }
#else
    for (auto _ : state) {
        QStringList names = QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        benchmark::DoNotOptimize(names);
    }
#endif
}
BENCHMARK(BM_OpenDialogFloorListNames)->Arg(kCounts[0])->Arg(kCounts[1])->Arg(kCounts[2])
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The listing the dialog shows: names, hidden and staging folders left out, ordered by name.
static void BM_OpenDialogListing(benchmark::State &state)
{
    const QString projects = programFolder(int(state.range(0))) + QStringLiteral("/PROJECTS");
    for (auto _ : state) {
        QStringList names = listConfigurations(projects);
        benchmark::DoNotOptimize(names);
    }
}
BENCHMARK(BM_OpenDialogListing)->Arg(kCounts[0])->Arg(kCounts[1])->Arg(kCounts[2])
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Shown and painted: the listing, the model, and every column of the rows on the first screen.
static void BM_OpenDialogFill(benchmark::State &state)
{
    Workspace ws;
    ws.Set_Program_Folder(programFolder(int(state.range(0))));
    TFOpenConf dialog(ws);
    int rowsRead = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dialog.hide();
        QApplication::processEvents();
        clearConfigurationSummaryCache();
        state.ResumeTiming();
        dialog.show();
        dialog.ListBox1->viewport()->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        // What the first screen made the model read (the rows shown, not all of them).
        rowsRead = 0;
        for (int r = 0; r < dialog.Model->rowCount() && r < 200; ++r)
            rowsRead += dialog.ListBox1->visualRect(dialog.Model->index(r, 0)).intersects(dialog.ListBox1->viewport()->rect());
        state.ResumeTiming();
    }
    state.counters["rows_on_screen"] = rowsRead;
    dialog.hide();
}
BENCHMARK(BM_OpenDialogFill)->Arg(kCounts[0])->Arg(kCounts[1])->Arg(kCounts[2])
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Sorting by a column needs that column of every configuration: the first sort of a session reads them all.
static void BM_OpenDialogFirstSortByLastChange(benchmark::State &state)
{
    Workspace ws;
    ws.Set_Program_Folder(programFolder(int(state.range(0))));
    TFOpenConf dialog(ws);
    dialog.show();
    for (auto _ : state) {
        state.PauseTiming();
        dialog.ListBox1->sortByColumn(ConfigurationListModel::ColName, Qt::AscendingOrder);
        clearConfigurationSummaryCache();
        dialog.hide();
        dialog.show();
        QApplication::processEvents();
        state.ResumeTiming();
        dialog.ListBox1->sortByColumn(ConfigurationListModel::ColLastChange, Qt::DescendingOrder);
        dialog.ListBox1->viewport()->repaint();
    }
    dialog.hide();
}
BENCHMARK(BM_OpenDialogFirstSortByLastChange)->Arg(kCounts[0])->Arg(kCounts[1])->Arg(kCounts[2])
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
