// The main window made and shown again in a process that is already warm (libraries
// loaded, fonts cached), and a full language file applied. A real start, as a process,
// is measured by scripts/bench-start.
#include "UComon.h"
#include "ULanguage.h"
#include "UQuiltoreFirmWare.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_MainWindowWarm(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        Workspace ws;
        auto *w = new TFQuiltoreFirmWare(ws, dir.path());
        w->show();
        QApplication::processEvents();
        state.PauseTiming();
        w->hide();
        delete w;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowWarm)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_InitLangFullFile(benchmark::State &state)
{
    QTemporaryDir dir;
    Workspace ws;
    ws.Init_Folders(dir.path());
    // A complete 700-line file, every entry changed.
    QStringList table = defaultStringTable();
    for (QString &t : table)
        t = QStringLiteral("Übersetzt: ") + t;
    QFile f(joinPath(ws.LanguageFolder, QStringLiteral("Deutsch.lng")));
    f.open(QIODevice::WriteOnly);
    f.write("\xEF\xBB\xBF");
    f.write(languageFileText(table).toUtf8());
    f.close();
    for (auto _ : state) {
        QString language = Init_Lang(ws.LanguageFolder, QStringLiteral("Deutsch"));
        benchmark::DoNotOptimize(language);
    }
}
BENCHMARK(BM_InitLangFullFile)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
