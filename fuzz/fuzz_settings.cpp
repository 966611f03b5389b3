// The settings document reader on arbitrary bytes.
#include "UComon.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const Settings s = readSettingsBytes(bytes);
    (void)s;
    return 0;
}
