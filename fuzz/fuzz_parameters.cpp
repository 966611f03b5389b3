// The parameter document: reading arbitrary bytes, laying out, checking, and writing
// back what was read (which must read back the same).
#include "ParGenChecks.h"
#include "ParGenDocument.h"
#include "ULanguage.h"
#include "XmlDocs.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool init = [] {
        Load_Default_Strings();
        return true;
    }();
    (void)init;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const LoadedDocument loaded = parseXmlDocument(bytes);
    const ParameterSet values = loaded.status == LoadStatus::Ok ? readParameters(loaded.doc) : defaultParameters();
    const ParameterLayout layout = parameterLayout(values);
    (void)firstParameterFailure(values, layout);
    const LoadedDocument again = parseXmlDocument(parameterFileBytes(values));
    if (again.status != LoadStatus::Ok || !(readParameters(again.doc) == values))
        abort();   // what we write must read back to what we hold
    return 0;
}
