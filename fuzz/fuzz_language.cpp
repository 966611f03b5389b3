// Language files: decoding and every line rule, on arbitrary bytes.
#include "DefaultStrings.h"
#include "ULanguage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList defaults = defaultStringTable();
    QStringList table = defaults;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    applyLanguageText(table, decodeLanguageFile(bytes));
    if (table.size() != kStringCount)
        abort();   // nothing in a language file may change the number of entries
    return 0;
}
