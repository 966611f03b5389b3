/*
 * Renders a ConfigDiff as readable lines in the user's language, through Str string ids.
 * describeConfigDiffLines produces a heading per non-empty part (parameters, translate table,
 * enabled functions), followed by one indented line per change. Each DiffLine carries three forms;
 * only parameter lines make them differ. describeConfigDiff keeps just the terminal form.
 */
#include "ConfigDiffText.h"

#include "ConfigDiff.h"
#include "ParGenDocument.h"
#include "ULanguage.h"
#include "TranslateTable.h"

namespace {

// The grid's header for each attribute (the grid shows TCP address before the serial slave).
constexpr int kRowAttributeCaptions[7] = {169, 170, 171, 172, 173, 174, 175};

QString shownValue(const std::optional<QString> &v)
{
    // An absent value reads as the NotDocument string; a present one is quoted.
    return v ? QStringLiteral("\"%1\"").arg(*v) : Str(StringId::NotDocument);
}

// A parameter's value as the editor shows it; an element the editor does not know, as it stands.
QString shownValue(int id, const std::optional<QString> &v)
{
    // Only a value that is present and belongs to a known element (id >= 0) goes through
    // parameterValueShown. Otherwise the value is quoted as stored, or shown as NotDocument.
    return v && id >= 0 ? QStringLiteral("\"%1\"").arg(parameterValueShown(Par::Id(id), *v)) : shownValue(v);
}

QString attributeShown(int a, const QString &value)
{
    // Only attribute 0 is translated, through translateCellNumber and dataTypeText. If that yields
    // an empty text, the stored value is shown unchanged.
    if (a == 0) {
        const QString type = dataTypeText(translateCellNumber(value));
        if (!type.isEmpty())
            return type;
    }
    return value;
}

// "Holding Register, Slave ID TCP 1, Address TCP 100, ..." for a row that was added or removed.
QString rowShown(const DocumentRow &row)
{
    QStringList parts;
    // Attribute 0 (the data type) comes first, with no caption and no quotes. Attributes 1 to 6
    // each follow with their trimmed caption and a quoted value.
    parts << attributeShown(0, row.attributes[0]);
    for (int a = 1; a < 7; ++a)
        parts << Str(kRowAttributeCaptions[a]).trimmed() + QLatin1Char(' ') + QLatin1Char('"') + row.attributes[a]
                     + QLatin1Char('"');
    return parts.join(QStringLiteral(", "));
}

// Only what differs: "Address TCP "100" → "101", NPoint "10" → "12"".
QString rowChangeShown(const DocumentRow &before, const DocumentRow &after)
{
    QStringList parts;
    for (int a = 0; a < 7; ++a) {
        // Unchanged attributes are skipped, so the line lists only those that differ. It is never
        // empty for a Changed row, whose before and after differ.
        if (before.attributes[a] == after.attributes[a])
            continue;
        parts << Str(kRowAttributeCaptions[a]).trimmed() + QLatin1Char(' ')
                     + Str(StringId::Entry).arg(QLatin1Char('"') + attributeShown(a, before.attributes[a]) + QLatin1Char('"'),
                                    QLatin1Char('"') + attributeShown(a, after.attributes[a]) + QLatin1Char('"'));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

QList<DiffLine> describeConfigDiffLines(const ConfigDiff &diff)
{
    QList<DiffLine> lines;
    // Headings and row or function lines use the same text for the text and terminal forms and
    // leave the document form empty.
    auto add = [&lines](const QString &text) { lines.append({text, QString(), text}); };
    if (diff.isEmpty())
        return {{Str(StringId::NoDifferences), QString(), Str(StringId::NoDifferences)}};
    if (!diff.parameters.isEmpty()) {
        add(Str(StringId::Parameters));
        for (const ParameterChange &c : diff.parameters) {
            // idOf returns a negative id for an element the editor does not know. Its raw name is
            // then used as the caption.
            const int id = Par::idOf(c.name);
            const QString caption = id >= 0 ? parameterCaption(Par::Id(id)) : c.name;
            const QString values = QStringLiteral(": ") + Str(StringId::Entry).arg(shownValue(id, c.before), shownValue(id, c.after));
            // The text form uses the caption and editor-formatted values. The document form uses
            // the element name and raw values. The terminal form adds the element name in
            // parentheses only when it differs from the caption.
            lines.append({QStringLiteral("  ") + caption + values,
                          c.name + QStringLiteral(": ") + Str(StringId::Entry).arg(shownValue(c.before), shownValue(c.after)),
                          QStringLiteral("  ") + (caption == c.name ? caption : caption + QStringLiteral(" (") + c.name + QLatin1Char(')'))
                              + values});
        }
    }
    if (!diff.rows.isEmpty()) {
        add(Str(StringId::TranslateTable));
        for (const RowChange &c : diff.rows) {
            switch (c.kind) {
            case RowChange::Kind::Added:
                add(QStringLiteral("  ") + Str(StringId::RowAdded).arg(c.newRow).arg(rowShown(c.after)));
                break;
            case RowChange::Kind::Removed:
                add(QStringLiteral("  ") + Str(StringId::RowRemoved).arg(c.oldRow).arg(rowShown(c.before)));
                break;
            case RowChange::Kind::Changed:
                add(QStringLiteral("  ")
                    + (c.oldRow == c.newRow ? Str(StringId::RowChanged).arg(c.newRow).arg(rowChangeShown(c.before, c.after))
                                            : Str(StringId::RowNowRowChanged).arg(c.oldRow).arg(c.newRow).arg(rowChangeShown(c.before, c.after))));
                break;
            }
        }
    }
    if (!diff.functions.isEmpty()) {
        add(Str(StringId::EnabledFunctions));
        for (const FunctionChange &c : diff.functions) {
            const QString caption = Str(EnabledFunctions::captionString(EnabledFunctions::rowOf(c.code))).trimmed();
            // The switch and the mnemonic are checked separately, so one function change can
            // produce up to two lines.
            if (c.before.enabled != c.after.enabled)
                add(QStringLiteral("  ") + Str(c.after.enabled ? StringId::Switched : StringId::SwitchedOff).arg(caption));
            if (c.before.mnemonic != c.after.mnemonic)
                add(QStringLiteral("  ")
                    + Str(StringId::Mnemonic).arg(caption, Str(StringId::Entry).arg(QLatin1Char('"') + c.before.mnemonic + QLatin1Char('"'),
                                                                                   QLatin1Char('"') + c.after.mnemonic + QLatin1Char('"'))));
        }
    }
    return lines;
}

QStringList describeConfigDiff(const ConfigDiff &diff)
{
    QStringList out;
    // The terminal form of each line, in the same order.
    for (const DiffLine &line : describeConfigDiffLines(diff))
        out << line.terminal;
    return out;
}
