// Differential check of the bank build: the streaming loaders against the tree-building
// ones they replace. Same input split as fuzz_bank; both builds must agree on success,
// on the reason of a failure, and byte for byte on every bank file.
#include "LegacyBank.h"
#include "USaveBincc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
// A file that cannot be opened is left as it was, and both builds then see the same state.
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Aborting makes the fuzzer keep the input as a crash; both sides are printed first so the report
// shows what differed.
[[noreturn]] void differ(const char *what, const QString &a, const QString &b)
{
    fprintf(stderr, "builds differ (%s):\n  new: %s\n  old: %s\n", what, qPrintable(a), qPrintable(b));
    abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One folder for all runs: each run rewrites or removes all three files, so no document is
    // left over from an earlier input.
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // For example, "A\fB" writes ParGen.xml as A and var.xml as B and removes EnableFunctions.xml;
    // any parts after the third are ignored.
    const QList<QByteArray> parts = bytes.split('\f');
    const QString names[3] = {QStringLiteral("ParGen.xml"), QStringLiteral("var.xml"), QStringLiteral("EnableFunctions.xml")};
    for (int i = 0; i < 3; ++i) {
        const QString path = QDir(dir.path()).filePath(names[i]);
        if (i < parts.size())
            put(path, parts.at(i));
        else
            QFile::remove(path);
    }
    QString newError, oldError;
    const std::optional<ConfigurationImages> now = BuildConfigurationImages(dir.path(), &newError);
    const std::optional<ConfigurationImages> before = legacy::BuildConfigurationImages(dir.path(), &oldError);
    // When both builds failed, their messages must also match word for word.
    if (now.has_value() != before.has_value() || (!now && newError != oldError))
        differ("outcome", now ? QStringLiteral("built") : newError, before ? QStringLiteral("built") : oldError);
    if (!now)
        return 0;
    // Here both builds succeeded, since their outcomes were checked to agree above.
    if (now->DeviceVariant != before->DeviceVariant)
        differ("variant", QString::number(now->DeviceVariant), QString::number(before->DeviceVariant));
    if (now->BankAImage.bytes != before->BankAImage.bytes || now->Bank1Record.bytes != before->Bank1Record.bytes
        || now->BankKRecord.bytes != before->BankKRecord.bytes)
        differ("images", QString(), QString());
    // The bank files of both variants are compared, whatever variant the build chose.
    for (int variant = 0; variant < 2; ++variant)
        for (const QString &name : bankFileNames(variant))
            if (bankFileBytes(*now, name) != bankFileBytes(*before, name))
                differ("bank file", name, name);
    return 0;
}
