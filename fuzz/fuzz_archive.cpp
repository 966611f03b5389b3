// The configuration archive reader (the on-demand module's zip reading and the checks around it) on
// arbitrary bytes.
#include "ConfigurationArchive.h"
#include "ULanguage.h"

#include <QCoreApplication>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The module is looked for beside the program, which needs the application object.
    static int argc = 1;
    static char name[] = "fuzz_archive";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool strings = (Load_Default_Strings(), true);
    (void)strings;

    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    ConfigurationArchive archive;
    (void)readConfigurationArchiveBytes(bytes, QStringLiteral("fuzz.zip"), &archive);
    return 0;
}
