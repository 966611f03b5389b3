/*
 * Turns a ConfigDiff into one JSON object with four keys: "equal", plus "parameters", "rows" and
 * "functions" arrays holding one object per change, in the diff's own order. Parameter values and
 * table rows go through the two helpers below. A missing value becomes JSON null rather than an
 * empty string, so a reader can tell "not in the document" from "empty".
 */
#include "ConfigDiffJson.h"

#include "ConfigDiff.h"

#include <QJsonArray>

namespace {

// Keys are the names from documentRowAttributes() in attribute order. The loop reads seven
// attributes by index, so each row must hold at least seven.
QJsonObject rowJson(const DocumentRow &row)
{
    QJsonObject o;
    for (int a = 0; a < 7; ++a)
        o.insert(QString(documentRowAttributes()[a]), row.attributes[a]);
    return o;
}

QJsonValue optionalJson(const std::optional<QString> &v)
{
    // nullopt maps to null and any held string, even an empty one, to that string.
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject configDiffJson(const ConfigDiff &diff)
{
    QJsonArray parameters;
    for (const ParameterChange &c : diff.parameters) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), c.name);
        o.insert(QStringLiteral("before"), optionalJson(c.before));
        o.insert(QStringLiteral("after"), optionalJson(c.after));
        parameters.append(o);
    }
    QJsonArray rows;
    for (const RowChange &c : diff.rows) {
        QJsonObject o;
        // "row" holds the 1-based row on the side where the row exists: newRow for added, oldRow
        // for removed.
        switch (c.kind) {
        case RowChange::Kind::Added:
            o.insert(QStringLiteral("change"), QStringLiteral("added"));
            o.insert(QStringLiteral("row"), c.newRow);
            o.insert(QStringLiteral("after"), rowJson(c.after));
            break;
        case RowChange::Kind::Removed:
            o.insert(QStringLiteral("change"), QStringLiteral("removed"));
            o.insert(QStringLiteral("row"), c.oldRow);
            o.insert(QStringLiteral("before"), rowJson(c.before));
            break;
        case RowChange::Kind::Changed:
            o.insert(QStringLiteral("change"), QStringLiteral("changed"));
            // A changed row is placed at its new position, with its old position in "rowBefore".
            // For example, a row changed after one was inserted above it gives row 6 and rowBefore
            // 5.
            o.insert(QStringLiteral("row"), c.newRow);
            o.insert(QStringLiteral("rowBefore"), c.oldRow);
            o.insert(QStringLiteral("before"), rowJson(c.before));
            o.insert(QStringLiteral("after"), rowJson(c.after));
            break;
        }
        rows.append(o);
    }
    QJsonArray functions;
    for (const FunctionChange &c : diff.functions) {
        QJsonObject o;
        o.insert(QStringLiteral("function"), c.code);
        o.insert(QStringLiteral("enabledBefore"), c.before.enabled);
        o.insert(QStringLiteral("enabledAfter"), c.after.enabled);
        o.insert(QStringLiteral("mnemonicBefore"), c.before.mnemonic);
        o.insert(QStringLiteral("mnemonicAfter"), c.after.mnemonic);
        functions.append(o);
    }
    QJsonObject o;
    // True only when the parameter, row and function lists are all empty.
    o.insert(QStringLiteral("equal"), diff.isEmpty());
    o.insert(QStringLiteral("parameters"), parameters);
    o.insert(QStringLiteral("rows"), rows);
    o.insert(QStringLiteral("functions"), functions);
    return o;
}
