// A configuration from arbitrary documents (as an archive brings them): the model's read
// checks, every fact derived from it, the views a diff compares and the diff itself.
// The input holds the three documents one after the other, split at each record separator (0x1E).
#include "ConfigDiff.h"
#include "ConfigDiffJson.h"
#include "ConfigDiffText.h"
#include "Configuration.h"
#include "ULanguage.h"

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
    const QList<QByteArray> parts = bytes.split('\x1e');
    const QByteArray *docs[3] = {nullptr, nullptr, nullptr};
    for (qsizetype i = 0; i < parts.size() && i < 3; ++i)
        docs[i] = &parts[i];
    (void)Configuration::checkOtherDocument(QStringLiteral("Routing.xml"), bytes);
    const Result<Configuration> read = Configuration::readDocuments(docs[0], docs[1], docs[2]);
    if (!read) {
        if (read.message().isEmpty())
            abort();   // a refusal always says why
        return 0;
    }
    const Configuration &c = *read;
    if (c.deviceVariant() != kPlainVariant && c.deviceVariant() != kWiFiVariant)
        abort();
    if (c.bankFileNames().size() != (c.deviceVariant() == kWiFiVariant ? 2 : 6))
        abort();
    (void)c.natMode();
    (void)c.tableRowCount();
    const ConfigDiff d = diffConfigurations(Configuration(), c);
    (void)describeConfigDiff(d);
    (void)configDiffJson(d);
    if (!diffConfigurations(c, c).isEmpty())
        abort();   // a configuration never differs from itself
    return 0;
}
