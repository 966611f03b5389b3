#include "BankFiles.h"

#include "UComon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

QStringList bankFileNames(int deviceVariant)
{
    if (deviceVariant >= 1)
        return {QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")};
    return {QStringLiteral("bank_A.bin"),       QStringLiteral("bank_k.bin"),
            QStringLiteral("bank1.bin"),        QStringLiteral("bank2.bin"),
            QStringLiteral("bank_ESP32_1.bin"), QStringLiteral("bank_ESP32_2.bin")};
}

QString bankFolder(const QString &configFolder)
{
    return joinPath(configFolder, QStringLiteral("bin"));
}

QByteArray bankFileBytes(const ConfigurationImages &images, const QString &fileName)
{
    if (fileName == QLatin1String("bank_A.bin"))
        return QByteArray(images.BankAImage.data(), kBankAFileSize);
    if (fileName == QLatin1String("bank_k.bin"))
        return images.bank_k;
    if (fileName == QLatin1String("bank1.bin"))
        return images.bank1;
    if (fileName == QLatin1String("bank2.bin"))
        return images.bank2;
    if (fileName == QLatin1String("bank_ESP32_1.bin"))
        return images.bank_ESP32_1;
    if (fileName == QLatin1String("bank_ESP32_2.bin"))
        return images.bank_ESP32_2;
    return QByteArray();
}

bool WriteBankFiles(const ConfigurationImages &images, const QString &configFolder, QString *error,
                    QStringList *written)
{
    if (written)
        written->clear();
    auto fail = [&](const QString &path, const QString &reason) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };

    if (configFolder.isEmpty()) {
        if (error)
            *error = QStringLiteral("No configuration is active.");
        return false;
    }
    const QString bin = bankFolder(configFolder);
    // Only "bin" is created: a configuration folder that vanished is not made up again.
    if (!QFileInfo(configFolder).isDir())
        return fail(bin, QStringLiteral("the configuration folder does not exist"));
    const QFileInfo binInfo(bin);
    if (binInfo.exists() && !binInfo.isDir())
        return fail(bin, QStringLiteral("a file of that name is in the way of the folder"));
    if (!binInfo.exists() && !QDir(configFolder).mkdir(QStringLiteral("bin")))
        return fail(bin, QStringLiteral("the folder cannot be created"));

    // Every file to a temporary one beside it first: the old files are replaced only when
    // all were written. The files are rebuilt from the documents at every update, so they
    // are not forced to disk one by one.
    struct Pending
    {
        QString name;
        QString path;
        QString temp;
    };
    std::vector<Pending> pending;
    auto discard = [&pending](size_t from) {
        for (size_t i = from; i < pending.size(); ++i)
            QFile::remove(pending[i].temp);
    };
    for (const QString &name : bankFileNames(images.DeviceVariant)) {
        const QString path = joinPath(bin, name);
        const QFileInfo target(path);
        if (target.isDir() || (target.exists() && !target.isWritable())) {
            discard(0);
            return fail(path, target.isDir() ? QStringLiteral("a folder of that name is in the way")
                                             : QStringLiteral("the file is read-only"));
        }
        pending.push_back({name, path, path + QStringLiteral(".new")});
        QFile f(pending.back().temp);
        const QByteArray bytes = bankFileBytes(images, name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
            const QString reason = f.errorString();
            f.close();
            discard(0);
            return fail(path, reason);
        }
    }
    for (size_t i = 0; i < pending.size(); ++i) {
        const Pending &p = pending[i];
        if (QFileInfo::exists(p.path) && !QFile::remove(p.path)) {
            discard(i);
            return fail(p.path, QStringLiteral("the old file cannot be replaced"));
        }
        QFile temp(p.temp);
        if (!temp.rename(p.path)) {
            const QString reason = temp.errorString();
            discard(i);
            return fail(p.path, reason);
        }
        if (written)
            written->append(p.name);
    }
    return true;
}
