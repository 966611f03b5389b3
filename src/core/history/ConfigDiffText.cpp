#include "ConfigDiffText.h"

#include "ConfigDiff.h"
#include "ULanguage.h"
#include "TranslateTable.h"

namespace {

// The grid's header for each attribute (the grid shows TCP address before the serial slave).
constexpr int kRowAttributeCaptions[7] = {169, 170, 171, 172, 173, 174, 175};

QString shownValue(const std::optional<QString> &v)
{
    return v ? QStringLiteral("\"%1\"").arg(*v) : Str(StringId::NotDocument);
}

QString attributeShown(int a, const QString &value)
{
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
        if (before.attributes[a] == after.attributes[a])
            continue;
        parts << Str(kRowAttributeCaptions[a]).trimmed() + QLatin1Char(' ')
                     + Str(StringId::Entry).arg(QLatin1Char('"') + attributeShown(a, before.attributes[a]) + QLatin1Char('"'),
                                    QLatin1Char('"') + attributeShown(a, after.attributes[a]) + QLatin1Char('"'));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

QStringList describeConfigDiff(const ConfigDiff &diff)
{
    QStringList lines;
    if (diff.isEmpty())
        return {Str(StringId::NoDifferences)};
    if (!diff.parameters.isEmpty()) {
        lines << Str(StringId::Parameters);
        for (const ParameterChange &c : diff.parameters)
            lines << QStringLiteral("  ") + c.name + QStringLiteral(": ") + Str(StringId::Entry).arg(shownValue(c.before), shownValue(c.after));
    }
    if (!diff.rows.isEmpty()) {
        lines << Str(StringId::TranslateTable);
        for (const RowChange &c : diff.rows) {
            switch (c.kind) {
            case RowChange::Kind::Added:
                lines << QStringLiteral("  ") + Str(StringId::RowAdded).arg(c.newRow).arg(rowShown(c.after));
                break;
            case RowChange::Kind::Removed:
                lines << QStringLiteral("  ") + Str(StringId::RowRemoved).arg(c.oldRow).arg(rowShown(c.before));
                break;
            case RowChange::Kind::Changed:
                lines << QStringLiteral("  ")
                           + (c.oldRow == c.newRow ? Str(StringId::RowChanged).arg(c.newRow).arg(rowChangeShown(c.before, c.after))
                                                   : Str(StringId::RowNowRowChanged).arg(c.oldRow).arg(c.newRow).arg(rowChangeShown(c.before, c.after)));
                break;
            }
        }
    }
    if (!diff.functions.isEmpty()) {
        lines << Str(StringId::EnabledFunctions);
        for (const FunctionChange &c : diff.functions) {
            const QString caption = Str(EnabledFunctions::captionString(EnabledFunctions::rowOf(c.code))).trimmed();
            if (c.before.enabled != c.after.enabled)
                lines << QStringLiteral("  ") + Str(c.after.enabled ? StringId::Switched : StringId::SwitchedOff).arg(caption);
            if (c.before.mnemonic != c.after.mnemonic)
                lines << QStringLiteral("  ")
                           + Str(StringId::Mnemonic).arg(caption, Str(StringId::Entry).arg(QLatin1Char('"') + c.before.mnemonic + QLatin1Char('"'),
                                                                QLatin1Char('"') + c.after.mnemonic + QLatin1Char('"')));
        }
    }
    return lines;
}

