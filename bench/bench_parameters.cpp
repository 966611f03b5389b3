// Parameter document read and write, the checks, and the editor's showing.
#include "ParGenChecks.h"
#include "ParGenDocument.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UParGen2.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A full document with every element set away from its default.
ParameterSet busySet()
{
    // Starts from defaultParameters, so every element not set below keeps its default value.
    ParameterSet set = defaultParameters();
    set.setPosition(Par::Device_Select, 1);
    set.setPosition(Par::MODE, 1);
    set.setChecked(Par::Eth_Conn_Enable_DNS, true);
    set.setChecked(Par::EN_Gateway, true);
    set.setChecked(Par::WiFi_EN_Gateway, true);
    set.setChecked(Par::WiFi_EN_DHCP, true);
    set.setText(Par::WiFi_SSID, QStringLiteral("Hall 3 network"));
    set.setText(Par::WiFi_PWD, QStringLiteral("a long pass phrase"));
    set.setText(Par::Eth_Conn_Device_Name, QStringLiteral("gateway-hall-3"));
    return set;
}

QTemporaryDir *tempDir()
{
    // One folder, made on the first call and shared by every benchmark here. Each benchmark uses
    // its own file name (read.xml, write.xml, ParGen.xml), so none overwrites another's document.
    // The static is destroyed at program exit.
    static QTemporaryDir dir;
    return &dir;
}

void BM_ReadDocumentFile(benchmark::State &state)
{
    const QString path = tempDir()->filePath(QStringLiteral("read.xml"));
    // Written once, before timing and with no error text wanted, so the loop times only
    // loadParameterFile of the same file.
    saveParameterFile(busySet(), path, nullptr);
    for (auto _ : state) {
        ParameterLoad load = loadParameterFile(path);
        benchmark::DoNotOptimize(load);
    }
}
BENCHMARK(BM_ReadDocumentFile)->Unit(benchmark::kMicrosecond);

// Includes the atomic save's sync to disk, which dominates and varies most: reported apart.
void BM_WriteDocumentFile(benchmark::State &state)
{
    const QString path = tempDir()->filePath(QStringLiteral("write.xml"));
    const ParameterSet set = busySet();
    // Every round rewrites the same path, so each round after the first replaces an existing file.
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(saveParameterFile(set, path, &error));
    }
}
BENCHMARK(BM_WriteDocumentFile)->Unit(benchmark::kMicrosecond);

void BM_ReadDocument(benchmark::State &state)
{
    const QByteArray bytes = parameterFileBytes(busySet());
    for (auto _ : state) {
        // Parses bytes already in memory, made by the writer, so no file access is timed: only
        // parseXmlDocument followed by readParameters.
        ParameterSet set = readParameters(parseXmlDocument(bytes).doc);
        benchmark::DoNotOptimize(set);
    }
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMicrosecond);

void BM_WriteDocument(benchmark::State &state)
{
    const ParameterSet set = busySet();
    for (auto _ : state) {
        QByteArray out = parameterFileBytes(set);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMicrosecond);

void BM_Checks(benchmark::State &state)
{
    const ParameterSet set = busySet();
    // The layout is computed once outside the loop, so only firstParameterFailure is timed.
    const ParameterLayout layout = parameterLayout(set);
    for (auto _ : state) {
        auto failure = firstParameterFailure(set, layout);
        benchmark::DoNotOptimize(failure);
    }
}
BENCHMARK(BM_Checks)->Unit(benchmark::kMicrosecond);

// Showing the parameter editor: its FormShow (the document read into the controls)
// and the first paint of the window.
void BM_FormShow(benchmark::State &state)
{
    Workspace ws;
    ws.ParGenFile = tempDir()->filePath(QStringLiteral("ParGen.xml"));
    // Saved before the editor is built, so that the file named by ws.ParGenFile exists when the
    // editor is shown.
    saveParameterFile(busySet(), ws.ParGenFile, nullptr);
    TFParGen2 editor(ws);
    for (auto _ : state) {
        editor.show();
        // grab renders the window into a pixmap, which forces the first paint inside the timed
        // region.
        QImage shown = editor.grab().toImage();
        benchmark::DoNotOptimize(shown);
        // Hiding and event processing are left untimed, so each round's show starts again from a
        // hidden window.
        state.PauseTiming();
        editor.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FormShow)->Unit(benchmark::kMillisecond);

} // namespace
