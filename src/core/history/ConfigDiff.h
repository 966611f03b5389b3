#pragma once
// What changed between two states of a configuration: two configuration folders, a
// folder and a send record, or two send records (a record keeps the documents the same
// way a configuration folder does). Parameters are compared by element name, the
// translate table row by row the way a text diff compares lines (so one inserted row
// is one row added, not every row below it changed), functions by their switch and
// mnemonic.

#include "EnabledFunctions.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// A translate-table row as the document holds it: the seven attributes in their order
// (DATA_TYPE, TCP_ADD_DEV, TCP_ADDRESS, RTU_ADD_DEV, RTU_ADDRESS, N_POINT, MNEMONIC).
struct DocumentRow
{
    std::array<QString, 7> attributes;
    bool operator==(const DocumentRow &) const = default;
};
// The attribute names of a row, in order.
const std::array<QLatin1StringView, 7> &documentRowAttributes();

struct ConfigSnapshot
{
    // Parameter elements by name: the 84 the editor writes, in their order (a missing one
    // holds its default, as every reader sees it), then any other the document holds.
    QList<QPair<QString, std::optional<QString>>> parameters;
    std::vector<DocumentRow> rows;        // the table's rows in document order, at most 2000
    EnabledFunctions functions;
    QString error;                        // a document that could not be read, with the reason
};

// Reads the three documents of `folder`. A missing document gives the defaults.
ConfigSnapshot loadConfigSnapshot(const QString &folder);

struct ParameterChange
{
    QString name;
    std::optional<QString> before;   // nullopt: not in the document (and no default applies)
    std::optional<QString> after;
    bool operator==(const ParameterChange &) const = default;
};

struct RowChange
{
    enum class Kind { Added, Removed, Changed };
    Kind kind = Kind::Changed;
    int oldRow = 0;    // 1-based; 0 for Added
    int newRow = 0;    // 1-based; 0 for Removed
    DocumentRow before;
    DocumentRow after;
};

struct FunctionChange
{
    int code = 0;
    EnabledFunction before;
    EnabledFunction after;
};

struct ConfigDiff
{
    QList<ParameterChange> parameters;
    QList<RowChange> rows;
    QList<FunctionChange> functions;
    bool isEmpty() const { return parameters.isEmpty() && rows.isEmpty() && functions.isEmpty(); }
};

ConfigDiff diffConfigurations(const ConfigSnapshot &before, const ConfigSnapshot &after);

// The differences as lines for a reader, in the user's language: a heading per part that
// changed and one line per change; one line saying so when nothing changed.
QStringList describeConfigDiff(const ConfigDiff &diff);
// The same for a machine: {"equal", "parameters", "rows", "functions"}.
QJsonObject configDiffJson(const ConfigDiff &diff);
