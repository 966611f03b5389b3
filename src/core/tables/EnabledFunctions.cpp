/*
 * Maps the eleven grid rows to their Modbus function codes and moves the table to and from its XML
 * document. Reading starts from the default table and applies each element child of the root
 * through Compile_Row, which finds the row by FunNum. Writing emits every row in grid order
 * through RowsDocumentWriter. enabledFunctionsError turns a load's status and flags into a
 * message.
 */
#include "EnabledFunctions.h"

#include "RowsDocument.h"
#include "StringTable.h"

#include <QDir>
#include <QDomElement>

namespace {
// Row r has code kCodes[r - 1]: row 1 is function 1, row 8 is function 15 and row 11 is function
// 23.
constexpr int kCodes[EnabledFunctions::kCount] = {1, 2, 3, 4, 5, 6, 7, 15, 16, 17, 23};

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// FunNum as an integer; missing or not a number gives 0, which has no row.
int functionNumber(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}
} // namespace

int EnabledFunctions::code(int row)
{
    // Rows outside 1 to kCount give 0, a code no row has.
    return (row >= 1 && row <= kCount) ? kCodes[row - 1] : 0;
}

int EnabledFunctions::rowOf(int code)
{
    // A linear search over the eleven codes; 0 and any code not listed give 0.
    for (int r = 1; r <= kCount; ++r) {
        if (kCodes[r - 1] == code)
            return r;
    }
    return 0;
}

void EnabledFunctions::Compile_Row(int code, const QString &enabled, const QString &mnemonic)
{
    const int r = rowOf(code);
    // Unknown codes are ignored; when a code appears twice, the later row wins.
    if (r == 0)
        return;
    row(r).enabled = enabled == QLatin1String("Y");
    row(r).mnemonic = mnemonic;
}

void readEnabledFunctionsDocument(const QDomDocument &doc, EnabledFunctionsLoad *out)
{
    // Each read starts from defaults, so a function the document leaves out stays enabled with no
    // mnemonic. Status and error are not set here.
    out->functions = EnabledFunctions();
    out->nonElementChildren = false;
    const QDomElement root = documentRoot(doc);
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Comments, text and other non-element nodes are skipped but flagged, which makes the load
        // count as failed.
        if (!child.isElement()) {
            out->nonElementChildren = true;
            continue;
        }
        const QDomElement e = child.toElement();
        out->functions.Compile_Row(functionNumber(e.attribute(QStringLiteral("FunNum"))),
                                   e.attribute(QStringLiteral("Enabled")), e.attribute(QStringLiteral("Mnemonic")));
    }
}

QString enabledFunctionsError(const EnabledFunctionsLoad &load, const QString &path)
{
    // A read or parse failure takes precedence over the non-element flag, and only one message is
    // returned.
    switch (load.status) {
    case LoadStatus::Unreadable:
        return Str(StringId::EnabledFunctionsDocumentCould).arg(shownPath(path), load.error);
    case LoadStatus::Malformed:
        return Str(StringId::EnabledFunctionsDocumentNot).arg(shownPath(path), load.error);
    default:
        break;
    }
    if (load.nonElementChildren)
        return Str(StringId::EnabledFunctionsDocumentHolds).arg(shownPath(path));
    return {};
}

QByteArray enabledFunctionsDocumentBytes(const EnabledFunctions &functions)
{
    RowsDocumentWriter w(QLatin1String("EnabledFunctions"), EnabledFunctions::kCount);
    for (int r = 1; r <= EnabledFunctions::kCount; ++r) {
        w.beginRow();
        w.attribute(QLatin1String("FunNum"), QString::number(EnabledFunctions::code(r)));
        // Written as Y or N; Compile_Row turns a function on only for Y.
        w.attribute(QLatin1String("Enabled"), functions.row(r).enabled ? u"Y" : u"N");
        w.attribute(QLatin1String("Mnemonic"), functions.row(r).mnemonic);
        w.endRow();
    }
    return w.finish();
}

bool saveEnabledFunctions(const EnabledFunctions &functions, const QString &path, QString *error)
{
    return saveRowsDocument(path, enabledFunctionsDocumentBytes(functions), error);
}

QString enabledFunctionsSaveError(const QString &path, const QString &reason)
{
    return Str(StringId::EnabledFunctionsCouldNot).arg(shownPath(path), reason);
}
