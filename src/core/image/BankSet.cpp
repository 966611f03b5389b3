#include "BankSet.h"

#include "FaultPoints.h"
#include "FileSteps.h"
#include "UComon.h"
#include "ULanguage.h"
#include "WorkspaceLock.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kBin = QStringLiteral("bin");
const QString kBuilding = QStringLiteral("bin.tmp");   // a set being written
const QString kComplete = QStringLiteral("bin.new");   // a complete set waiting to be moved in
const QString kAside = QStringLiteral("bin.old");      // the old set moved aside

bool fail(QString *error, const QString &path, const QString &reason)
{
    if (error)
        *error = Str(StringId::CannotWrite).arg(QDir::toNativeSeparators(path), reason);
    return false;
}

// Entries of `folder` named `stem` + "." + anything.
QStringList entriesNamed(const QString &folder, const QString &stem)
{
    return QDir(folder).entryList({stem + QStringLiteral(".*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Gives `to` a second name for everything in `from` (folders made again, the rest linked),
// so the old set's neighbours survive the swap untouched.
bool carryOver(const QString &from, const QString &to, const QStringList &skip, QString *failedPath, QString *reason)
{
    const QStringList names
        = QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (skip.contains(name))
            continue;
        const QString source = QDir(from).filePath(name);
        const QString target = QDir(to).filePath(name);
        if (!isLink(source) && QFileInfo(source).isDir()) {
            if (!QDir().mkdir(target) || !carryOver(source, target, {}, failedPath, reason)) {
                if (failedPath->isEmpty()) {
                    *failedPath = source;
                    *reason = Str(StringId::FolderCannotCopied);
                }
                return false;
            }
            QFile::setPermissions(target, QFileInfo(source).permissions());
            continue;
        }
        if (!linkOrCopy(source, target, reason)) {
            *failedPath = source;
            return false;
        }
    }
    return true;
}

} // namespace

void recoverBankSet(const QString &configFolder)
{
    const QString bin = joinPath(configFolder, kBin);
    // A kill between moving the old set aside and moving the new one in: the complete new
    // set goes in, or, when it is not there, the old one goes back.
    if (!QFileInfo::exists(bin) && !isLink(bin)) {
        const QStringList complete = entriesNamed(configFolder, kComplete);
        const QStringList aside = entriesNamed(configFolder, kAside);
        if (!complete.isEmpty())
            renameOver(joinPath(configFolder, complete.last()), bin, nullptr);
        else if (!aside.isEmpty())
            renameOver(joinPath(configFolder, aside.last()), bin, nullptr);
    }
    for (const QString &stem : {kBuilding, kComplete, kAside}) {
        for (const QString &name : entriesNamed(configFolder, stem))
            removeTree(joinPath(configFolder, name));
    }
}

QString currentBankSetFolder(const QString &configFolder)
{
    const QString bin = joinPath(configFolder, kBin);
    auto usable = [](const QString &folder) { return !isLink(folder) && QFileInfo(folder).isDir(); };
    if (usable(bin))
        return bin;
    if (isLink(bin) || QFileInfo::exists(bin))
        return QString();
    if (const auto lock = WorkspaceLock::acquire(WorkspaceLock::Kind::Configuration, configFolder, 0, nullptr)) {
        recoverBankSet(configFolder);
        return usable(bin) ? bin : QString();
    }
    // A build is between its two renames: its complete set, else the old one moved aside.
    for (const QString &stem : {kComplete, kAside}) {
        const QStringList names = entriesNamed(configFolder, stem);
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            if (usable(joinPath(configFolder, *it)))
                return joinPath(configFolder, *it);
    }
    return usable(bin) ? bin : QString();
}

bool publishBankSet(const QString &configFolder, const QList<BankFile> &files, QString *error)
{
    const QString bin = joinPath(configFolder, kBin);
    // Only "bin" is created: a configuration folder that vanished is not made up again.
    if (configFolder.isEmpty() || !QFileInfo(configFolder).isDir())
        return fail(error, bin, Str(StringId::ConfigurationFolderDoesNot));
    recoverBankSet(configFolder);

    if (isLink(bin)) {
        if (error)
            *error = Str(StringId::FolderLinkBankFiles).arg(QDir::toNativeSeparators(bin));
        return false;
    }
    const QFileInfo binInfo(bin);
    const bool haveBin = binInfo.exists();
    if (haveBin && !binInfo.isDir())
        return fail(error, bin, Str(StringId::FileNameWayFolder));
    if (haveBin && !binInfo.isWritable())
        return fail(error, bin, Str(StringId::FolderReadOnly));
    QStringList names;
    for (const BankFile &file : files) {
        const QString path = joinPath(bin, file.name);
        if (haveBin && !isLink(path)) {
            const QFileInfo target(path);
            if (target.isDir())
                return fail(error, path, Str(StringId::FolderNameWay));
            if (target.exists() && !target.isWritable())
                return fail(error, path, Str(StringId::FileReadOnly));
        }
        names << file.name;
    }

    // The new set, complete, in a folder of its own.
    const QString building = joinPath(configFolder, uniqueName(kBuilding));
    if (!QDir().mkdir(building))
        return fail(error, building, Str(StringId::FolderCannotCreated));
    auto abandon = [&](const QString &path, const QString &reason) {
        removeTree(building);
        return fail(error, path, reason);
    };
    for (const BankFile &file : files) {
        QString reason;
        bool diskFull = false;
        // Not forced to disk: the files are built again from the documents before every update.
        if (!writeNewFile(joinPath(building, file.name), file.bytes, false, &reason, &diskFull))
            return abandon(joinPath(bin, file.name), diskFull ? Str(StringId::DiskFullFileLeft) : reason);
        faultPoint("bank-file-written");
    }
    if (haveBin) {
        QString failedPath;
        QString reason;
        if (!carryOver(bin, building, names, &failedPath, &reason))
            return abandon(failedPath, reason);
        QFile::setPermissions(building, binInfo.permissions());
    }
    faultPoint("bank-set-complete");

    QString reason;
    if (!haveBin) {
        if (!renameOver(building, bin, &reason))
            return abandon(bin, reason);
        faultPoint("bank-set-swapped");
        syncFolder(configFolder);
        return true;
    }
    switch (exchangePaths(building, bin, &reason)) {
    case ExchangeResult::Done:
        faultPoint("bank-set-swapped");
        removeTree(building);   // now the old set
        syncFolder(configFolder);
        return true;
    case ExchangeResult::Failed:
        return abandon(bin, reason);
    case ExchangeResult::Unsupported:
        break;
    }

    // Two renames, each a step the next publish can complete or undo.
    const QString complete = joinPath(configFolder, uniqueName(kComplete));
    if (!renameOver(building, complete, &reason))
        return abandon(bin, reason);
    faultPoint("bank-set-marked");
    const QString aside = joinPath(configFolder, uniqueName(kAside));
    if (!renameOver(bin, aside, &reason)) {
        removeTree(complete);
        return fail(error, bin, reason);
    }
    faultPoint("bank-old-moved");
    if (!renameOver(complete, bin, &reason)) {
        renameOver(aside, bin, nullptr);
        removeTree(complete);
        return fail(error, bin, reason);
    }
    faultPoint("bank-set-swapped");
    removeTree(aside);
    syncFolder(configFolder);
    return true;
}
