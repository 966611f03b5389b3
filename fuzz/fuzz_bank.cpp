// The bank build from arbitrary documents. The input is split into the three
// documents of a configuration at the first two form feeds.
#include "USaveBincc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> parts = bytes.split('\f');
    const QString names[3] = {QStringLiteral("ParGen.xml"), QStringLiteral("var.xml"), QStringLiteral("EnableFunctions.xml")};
    for (int i = 0; i < 3; ++i) {
        const QString path = QDir(dir.path()).filePath(names[i]);
        if (i < parts.size())
            put(path, parts.at(i));
        else
            QFile::remove(path);
    }
    QString error;
    if (const std::optional<ConfigurationImages> images = BuildConfigurationImages(dir.path(), &error)) {
        for (int variant = 0; variant < 2; ++variant)
            for (const QString &name : bankFileNames(variant))
                (void)bankFileBytes(*images, name);
    } else if (error.isEmpty()) {
        abort();   // a failed build always says why
    }
    return 0;
}
