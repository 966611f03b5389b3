#pragma once
// What changed between two states of a configuration: two configuration folders, a
// folder and a send record, or two send records (a record keeps the documents the same
// way a configuration folder does). Parameters are compared by element name, the
// translate table row by row the way a text diff compares lines (so one inserted row
// is one row added, not every row below it changed), functions by their switch and
// mnemonic.

#include "Configuration.h"
#include "EnabledFunctions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a diff compares of a configuration (made from a Configuration value).
struct ConfigSnapshot
{
    // Parameter elements by name: the 84 the editor writes, in their order (a missing one
    // holds its default, as every reader sees it), then any other the document holds.
    QList<QPair<QString, std::optional<QString>>> parameters;
    std::vector<DocumentRow> rows;        // the table's rows in document order, at most 2000
    EnabledFunctions functions;
    QString error;                        // a document that could not be read, with the reason
};

ConfigSnapshot snapshotOf(const Configuration &configuration);
// Configuration::read of `folder` (its limits and messages); a document that would not
// open leaves `error` set and nothing else.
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
ConfigDiff diffConfigurations(const Configuration &before, const Configuration &after);
// Its text and JSON forms: ConfigDiffText.h, ConfigDiffJson.h.
