// Speed of the translate table editor on a full table: opening it on a 2000-row
// document, inserting rows, checking and saving 2000 rows (with the disk's sync, and
// without the disk), pasting and undoing a 2000-row block, CSV import and export, and
// the lint. The floor of the whole-table changes is a plain copy of the table.

#include "GridView.h"
#include "TableCsv.h"
#include "TableLint.h"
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

// Inserting a row into a full table on the shown editor, up to the repaint of the
// visible rows. "Full" is the fullest table that still takes an insert: rows 1-1999
// filled and the last one empty (with row 2000 filled the insert is refused with a
// message box, which would wait for an answer nobody gives). The table is made full
// again before every insert, outside the timing: otherwise the inserts would soon
// push empty rows around.
void BM_InsertRow(benchmark::State &state)
{
    Workspace ws;
    TFTranslateTable_893 editor(ws);
    editor.show();
    TranslateTable full = fullTable();
    full.row(TranslateTable::kRows) = TranslateRow();
    const int at = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        editor.Model->setTable(full);
        QApplication::processEvents();
        state.ResumeTiming();
        // What the editor's Insert_Row does, less the refusal's message box.
        const bool inserted = editor.Model->insertTableRows(at, 1);
        QImage shown = editor.Grid->viewport()->grab().toImage();
        benchmark::DoNotOptimize(shown);
        if (!inserted) {
            state.SkipWithError("the insert was refused");
            return;
        }
    }
    // The inserted row is empty and the empty last row fell off: the table now ends at its last row.
    if (editor.Model->table().lastFilledRow() != TranslateTable::kRows || !editor.Model->table().row(at).isBlank())
        state.SkipWithError("the row was not inserted");
}
// A fixed count: the refill between inserts costs several times the insert.
BENCHMARK(BM_InsertRow)->Arg(1)->Arg(1000)->Iterations(50)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

QString fullBlock()
{
    const TranslateTable t = fullTable();
    QList<QStringList> rows;
    for (int r = 1; r <= TranslateTable::kRows; ++r)
        rows << QStringList(t.row(r).cells.begin(), t.row(r).cells.end());
    return tabSeparatedBlock(rows);
}

// The floor: a copy of the full table and a comparison with it, the least any change
// of the whole table costs.
void BM_FloorTableCopy(benchmark::State &state)
{
    const TranslateTable table = fullTable();
    for (auto _ : state) {
        TranslateTable copy = table;
        copy.setCell(1, ColMnemonic, QStringLiteral("x"));
        benchmark::DoNotOptimize(copy == table);
    }
}
BENCHMARK(BM_FloorTableCopy)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Ctrl+V of a 2000-row block copied from a spreadsheet into the shown editor, visible rows painted.
void BM_Paste2000Rows(benchmark::State &state)
{
    const Workspace ws;
    TFTranslateTable_893 editor(ws);
    editor.show();
    const QString block = fullBlock();
    for (auto _ : state) {
        state.PauseTiming();
        editor.Model->setTable(TranslateTable());
        editor.Grid->setCurrentIndex(editor.Model->index(0, ColDataType));
        state.ResumeTiming();
        editor.pasteText(block);
        QImage shown = editor.Grid->viewport()->grab().toImage();
        benchmark::DoNotOptimize(shown);
    }
    if (editor.Model->table().usedRows() != TranslateTable::kRows)
        state.SkipWithError("the block was not pasted");
}
BENCHMARK(BM_Paste2000Rows)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Ctrl+Z of that paste.
void BM_UndoPaste2000Rows(benchmark::State &state)
{
    const Workspace ws;
    TFTranslateTable_893 editor(ws);
    editor.show();
    const QString block = fullBlock();
    for (auto _ : state) {
        state.PauseTiming();
        editor.Model->setTable(TranslateTable());
        editor.Grid->setCurrentIndex(editor.Model->index(0, ColDataType));
        editor.pasteText(block);
        state.ResumeTiming();
        editor.undo();
        QImage shown = editor.Grid->viewport()->grab().toImage();
        benchmark::DoNotOptimize(shown);
    }
    if (editor.Model->table().usedRows() != 0)
        state.SkipWithError("the paste was not undone");
}
BENCHMARK(BM_UndoPaste2000Rows)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_CsvExport2000Rows(benchmark::State &state)
{
    const TranslateTable table = fullTable();
    const QStringList headers = translateCsvHeaders();
    for (auto _ : state) {
        QByteArray bytes = translateCsvBytes(table, headers, QLatin1Char(';'), true);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_CsvExport2000Rows)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_CsvImport2000Rows(benchmark::State &state)
{
    const QByteArray bytes = translateCsvBytes(fullTable(), translateCsvHeaders(), QLatin1Char(';'), true);
    for (auto _ : state) {
        const TranslateCsvImport import = readTranslateCsv(bytes);
        if (!import.ok() || import.rows.size() != size_t(TranslateTable::kRows)) {
            state.SkipWithError("the file was refused");
            return;
        }
    }
}
BENCHMARK(BM_CsvImport2000Rows)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_Lint2000Rows(benchmark::State &state)
{
    const TranslateTable table = fullTable();
    const EnabledFunctions functions;
    for (auto _ : state) {
        QList<TableFinding> findings = lintTranslateTable(table, functions);
        benchmark::DoNotOptimize(findings);
    }
}
BENCHMARK(BM_Lint2000Rows)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace
