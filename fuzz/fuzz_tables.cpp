// The translate table and enabled functions documents on arbitrary bytes. A table
// that passes the checks (the only kind OK saves) must read back unchanged up to
// the end of the table.
#include "EnabledFunctions.h"
#include "TranslateTable.h"
#include "ULanguage.h"
#include "XmlDocs.h"

#include <cstdint>
#include <cstdlib>

namespace {

void translateTable(const QByteArray &bytes)
{
    const TranslateTableLoad table = readTranslateDocument(bytes);
    if (!checkTranslateTable(table.table).ok())
        return;
    const TranslateTableLoad back = readTranslateDocument(translateDocumentBytes(table.table));
    const int used = table.table.usedRows();
    if (back.table.usedRows() != used)
        abort();
    for (int r = 1; r <= used; ++r)
        if (!(back.table.row(r) == table.table.row(r)))
            abort();
}

void enabledFunctions(const QByteArray &bytes)
{
    const LoadedDocument loaded = parseXmlDocument(bytes);
    EnabledFunctionsLoad functions;
    if (loaded.status == LoadStatus::Ok)
        readEnabledFunctionsDocument(loaded.doc, &functions);
    (void)enabledFunctionsDocumentBytes(functions.functions);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool init = [] {
        Load_Default_Strings();
        return true;
    }();
    (void)init;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    translateTable(bytes);
    enabledFunctions(bytes);
    return 0;
}
