// Speed of the translate table editor on a full table: opening it on a 2000-row
// document, and checking and saving 2000 rows.

#include "GridView.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UTranslateTable_893.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

TranslateTable fullTable()
{
    static const char *const types[] = {"Holding Register", "Input Register", "Coil Status", "Input Status"};
    TranslateTable t;
    for (int r = 1; r <= TranslateTable::kRows; ++r) {
        t.setCell(r, ColDataType, QLatin1String(types[r % 4]));
        t.setCell(r, ColSlaveIdTcp, QString::number(1 + r % 247));
        t.setCell(r, ColAddressTcp, QString::number(r * 10));
        t.setCell(r, ColSlaveId, QString::number(1 + r % 31));
        t.setCell(r, ColAddress, QString::number(40000 + r));
        t.setCell(r, ColNPoint, QString::number(1 + r % 100));
        t.setCell(r, ColMnemonic, QStringLiteral("Line %1 sensor block").arg(r));
    }
    return t;
}

void BM_OpenTranslateEditor(benchmark::State &state)
{
    QTemporaryDir dir;
    Workspace ws;
    ws.VarFile = dir.filePath(QStringLiteral("var.xml"));
    QString error;
    if (!saveTranslateTable(fullTable(), ws.VarFile, &error)) {
        state.SkipWithError("cannot write var.xml");
        return;
    }
    TFTranslateTable_893 editor(ws);
    for (auto _ : state) {
        editor.show();   // reads the document and fills the grid
        QImage shown = editor.Grid->viewport()->grab().toImage();   // paints the visible rows
        benchmark::DoNotOptimize(shown);
        editor.hide();
    }
    if (editor.Model->table().usedRows() != TranslateTable::kRows)
        state.SkipWithError("the grid was not filled");
}
BENCHMARK(BM_OpenTranslateEditor)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_CheckAndSave2000Rows(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("var.xml"));
    const TranslateTable table = fullTable();
    for (auto _ : state) {
        const RowCheckFailure failure = checkTranslateTable(table);
        QString error;
        if (!failure.ok() || !saveTranslateTable(table, path, &error)) {
            state.SkipWithError("check or save failed");
            return;
        }
    }
}
BENCHMARK(BM_CheckAndSave2000Rows)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The same without the disk: what is left is the file system's write and sync.
void BM_CheckAndSerialise2000Rows(benchmark::State &state)
{
    const TranslateTable table = fullTable();
    for (auto _ : state) {
        const RowCheckFailure failure = checkTranslateTable(table);
        QByteArray bytes = translateDocumentBytes(table);
        benchmark::DoNotOptimize(bytes);
        if (!failure.ok()) {
            state.SkipWithError("check failed");
            return;
        }
    }
}
BENCHMARK(BM_CheckAndSerialise2000Rows)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_InsertRowAtTop(benchmark::State &state)
{
    Workspace ws;
    TFTranslateTable_893 editor(ws);
    editor.Model->setTable(fullTable());
    for (auto _ : state)
        editor.Insert_Row(1);
}
BENCHMARK(BM_InsertRowAtTop)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace
