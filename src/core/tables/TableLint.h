#pragma once
// Rows of a translate table that the checks let through but that are almost always
// mistakes. Only rows up to the end of the table that pass the checks are looked at:
// the others are the checks' to report.

#include "EnabledFunctions.h"
#include "TranslateTable.h"

#include <QList>
#include <QString>

struct TableFinding
{
    enum Kind {
        Overlap,          // same data type and Slave ID TCP, TCP address ranges overlap
        TcpPastEnd,       // Address TCP + NPoint - 1 > 65535
        SerialPastEnd,    // Address + NPoint - 1 > 65535
        ReadFunctionOff,  // the data type's read function is switched off
        Identical,        // the same seven cells as an earlier row
        RowsBelowEnd,     // rows typed below the row that ends the table, which saving would drop
    };
    Kind kind = Overlap;
    int row = 0;        // the row the finding belongs to (the later one of a pair)
    int otherRow = 0;   // Overlap, Identical: the earlier row
    int dataType = 0;   // code 1..4
    int slaveIdTcp = 0; // Overlap
    int first = 0;      // Overlap: the shared addresses; TcpPastEnd, SerialPastEnd: the range;
                        // RowsBelowEnd: the first and last of those rows, `otherRow` the row ending the table
    qint64 last = 0;
    bool operator==(const TableFinding &) const = default;
};

// Findings in row order. `functions` tells which read functions (1..4) are switched on.
QList<TableFinding> lintTranslateTable(const TranslateTable &table, const EnabledFunctions &functions);

// The text of a finding, from the program's string table.
QString tableFindingMessage(const TableFinding &finding);
// A short name of the kind for scripts ("overlap", "tcp-range", ...).
QString tableFindingKey(TableFinding::Kind kind);
