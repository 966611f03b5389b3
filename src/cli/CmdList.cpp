/*
 * Runs list: it resolves the workspace, reads one summary per configuration name under PROJECTS,
 * and prints either a JSON array or a table under translated column headers. In JSON each negative
 * number becomes null, and in the table a negative row count shows the Unreadable text.
 */
#include "CliWorkspace.h"
#include "Commands.h"

#include "Configurations.h"
#include "TerminalText.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// list [--json]: the configurations under PROJECTS with the Open dialog's columns.
namespace {

const QCommandLineOption kJson(QStringLiteral("json"), QStringLiteral("Print one JSON array, one object per configuration."));

// Table times are local and to the minute; an invalid time gives an empty cell.
QString localTime(const QDateTime &t)
{
    return t.isValid() ? t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

// JSON times are UTC in ISO form, or null when invalid.
QJsonValue utcTime(const QDateTime &t)
{
    return t.isValid() ? QJsonValue(t.toUTC().toString(Qt::ISODate)) : QJsonValue();
}

int cmdList(const QCommandLineParser &parser, CliStreams io)
{
    Workspace workspace;
    if (!cliWorkspace(QStringLiteral("list"), parser, io, &workspace))
        return 1;
    QList<ConfigurationSummary> rows;
    for (const QString &name : listConfigurations(workspace.ProjectsFolder))
        rows.append(readConfigurationSummary(workspace.ProjectsFolder, name));

    if (parser.isSet(kJson)) {
        QJsonArray array;
        for (const ConfigurationSummary &s : rows) {
            QJsonObject o;
            o.insert(QStringLiteral("name"), s.name);
            // A number and its text become null together when the number is negative, e.g.
            // deviceVariant -1 gives null for both deviceVariant and device.
            o.insert(QStringLiteral("deviceVariant"), s.deviceVariant < 0 ? QJsonValue() : QJsonValue(s.deviceVariant));
            o.insert(QStringLiteral("device"), s.deviceVariant < 0 ? QJsonValue() : QJsonValue(deviceVariantText(s.deviceVariant)));
            o.insert(QStringLiteral("mode"), s.mode < 0 ? QJsonValue() : QJsonValue(s.mode));
            o.insert(QStringLiteral("modeName"), s.mode < 0 ? QJsonValue() : QJsonValue(modeText(s.mode)));
            o.insert(QStringLiteral("tableRows"), s.tableRows < 0 ? QJsonValue() : QJsonValue(s.tableRows));
            o.insert(QStringLiteral("lastChange"), utcTime(s.lastChange));
            o.insert(QStringLiteral("lastSend"), utcTime(s.lastSend));
            // lastSendOutcome is left out entirely, not set to null, when it is empty.
            if (!s.lastSendOutcome.isEmpty())
                o.insert(QStringLiteral("lastSendOutcome"), s.lastSendOutcome);
            array.append(o);
        }
        io.out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
        return 0;
    }

    // One line per configuration under a header, columns as wide as their widest text.
    QList<QStringList> table;
    table.append({Str(StringId::Name), Str(StringId::Device), Str(StringId::Mode), Str(StringId::TableRows), Str(StringId::LastChange), Str(StringId::LastSend)});
    for (const ConfigurationSummary &s : rows)
        table.append({terminalSafe(s.name), deviceVariantText(s.deviceVariant).trimmed(), modeText(s.mode),
                      s.tableRows < 0 ? Str(StringId::Unreadable) : QString::number(s.tableRows), localTime(s.lastChange),
                      localTime(s.lastSend)});
    // Each column is as wide as its longest cell, header included, e.g. a 4-character header with
    // names of 3 and 9 characters gives width 9.
    QList<int> widths(6, 0);
    for (const QStringList &line : table)
        for (int c = 0; c < 6; ++c)
            widths[c] = std::max(widths[c], int(line.at(c).size()));
    for (const QStringList &line : table) {
        QString text;
        for (int c = 0; c < 6; ++c) {
            // The row-count column (index 3) is right-aligned so its digits line up, the others
            // are left-aligned, and columns are joined by two spaces.
            const QString cell = c == 3 ? line.at(c).rightJustified(widths[c]) : line.at(c).leftJustified(widths[c]);
            text += c == 0 ? cell : QStringLiteral("  ") + cell;
        }
        // Padding left by the left-justified last columns is stripped, e.g. an empty last-send
        // cell leaves no spaces at the line's end.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        io.out << text << '\n';
    }
    return 0;
}

} // namespace

QUILTOR_CLI_COMMAND(CliCommand {
    QStringLiteral("list"),
    QStringLiteral("List the configurations with their device, mode, table rows, last change and last send."),
    {},
    {kJson, programFolderOption()},
    cmdList});
