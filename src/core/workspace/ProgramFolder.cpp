#include "ProgramFolder.h"

#include "ULanguage.h"
#include "UComon.h"
#include "XmlDocs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString cleanFolder(const QString &folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

// The folder of an installed copy must not fill up with MASTER, PROJECTS and LANGUAGE even where it can be
// written: root's /usr/bin (the program's data beside it in ../share/quiltor), a per-user install of the
// Windows setup program in the user's own Programs folder (its marker file beside the programs).
bool installedProgramsFolder(const QString &executableFolder)
{
    const QDir exe(executableFolder);
    return QFileInfo(exe.filePath(QStringLiteral("../share/quiltor/LANGUAGE"))).isDir()
           || QFileInfo(exe.filePath(QLatin1String(kInstalledMarker))).isFile();
}

const QString kRecordName = QStringLiteral(".shipped");

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// The record: "<sha-256> <name>" per line, the hash of the copy as it was written; and "= <stamp> <name>"
// per line, the sizes and times of a shipped file and its copy when both were last found as they should
// be (readers of the first kind of line pass over the second).
struct Record
{
    QMap<QString, QByteArray> hashes;
    QMap<QString, QByteArray> stamps;
};

Record readRecord(const QString &path)
{
    Record record;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return record;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space == 64) {
            record.hashes.insert(QString::fromUtf8(line.mid(space + 1)), line.left(space));
        } else if (line.startsWith("= ")) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() >= 6)
                record.stamps.insert(QString::fromUtf8(parts.mid(5).join(' ')), parts.mid(1, 4).join(' '));
        }
    }
    return record;
}

// Sizes and modification times of a shipped file and its copy: equal stamps mean neither was touched
// since, so the hashes need not be read again (they cost a few milliseconds at every start). Empty, and so
// never trusted, while either file was changed in the last seconds: a change within the same tick of the
// file system's clock would keep the time.
QByteArray stampOf(const QFileInfo &shipped, const QFileInfo &copy)
{
    if (!shipped.isFile() || !copy.isFile())
        return {};
    const qint64 settled = QDateTime::currentMSecsSinceEpoch() - 3000;
    const QDateTime a = shipped.lastModified(), b = copy.lastModified();
    if (!a.isValid() || !b.isValid() || a.toMSecsSinceEpoch() > settled || b.toMSecsSinceEpoch() > settled)
        return {};
    return QByteArray::number(shipped.size()) + ' ' + QByteArray::number(a.toMSecsSinceEpoch()) + ' '
           + QByteArray::number(copy.size()) + ' ' + QByteArray::number(b.toMSecsSinceEpoch());
}

} // namespace

ProgramFolderChoice chooseProgramFolder(const ProgramFolderInputs &in)
{
    // Made absolute here, once: the working folder may change later, and a started program inherits it.
    const auto given = [](const QString &folder, ProgramFolderSource source) {
        return ProgramFolderChoice {cleanFolder(folder), source,
                                    QDir::isRelativePath(folder) ? folder : QString()};
    };
    if (!in.option.isEmpty())
        return given(in.option, ProgramFolderSource::Option);
    if (!in.environment.isEmpty())
        return given(in.environment, ProgramFolderSource::Environment);
    const QDir exe(in.executableFolder);
    // Only files count: a folder of either name is no sign of a portable copy.
    if (QFileInfo(exe.filePath(QStringLiteral("Quiltor.xml"))).isFile()
        || QFileInfo(exe.filePath(QLatin1String(kPortableMarker))).isFile()
        || (!installedProgramsFolder(in.executableFolder) && folderWritable(in.executableFolder)))
        return {cleanFolder(in.executableFolder), ProgramFolderSource::Executable};
    return {cleanFolder(in.perUserFolder), ProgramFolderSource::PerUser, QString()};
}

QString ProgramFolderChoice::relativeNote() const
{
    return givenAs.isEmpty() ? QString() : Str(StringId::ProgramFolderRelativeTaken).arg(QDir::toNativeSeparators(givenAs), folder);
}

int notFolderReason(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return 0;
    if (info.isFile())
        return StringId::File;
    return info.exists() || info.isSymLink() ? StringId::LinkLeadsNowhereDevice : StringId::NothingNameExists;
}

Status checkExistingFolder(const QString &path)
{
    if (const int reason = notFolderReason(path))
        return fail(StringId::NotFolder, QDir::toNativeSeparators(path), Str(reason));
    return {};
}

QString perUserProgramFolder()
{
    // The GUI and quiltor-cli share one folder, whatever the running program is called.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Quiltor"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setApplicationName(name);
    return folder;
}

ProgramFolderInputs processProgramFolderInputs(const QString &option)
{
    ProgramFolderInputs in;
    in.option = option;
    in.environment = qEnvironmentVariable(kProgramFolderVariable);
    in.executableFolder = QCoreApplication::applicationDirPath();
    in.perUserFolder = perUserProgramFolder();
    return in;
}

QString shippedLanguageFolder(const QString &executableFolder)
{
    const QDir exe(executableFolder);
    for (const QString &candidate : {QStringLiteral("../share/quiltor/LANGUAGE"), QStringLiteral("LANGUAGE")}) {
        const QFileInfo info(exe.filePath(candidate));
        if (info.isDir())
            return cleanFolder(info.absoluteFilePath());
    }
    return QString();
}

bool folderWritable(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".quiltor-write-check-XXXXXX")));
    return probe.open();
}

bool copyShippedLanguages(const QString &shipped, const QString &languageFolder, QString *error)
{
    const QDir from(shipped);
    const QDir to(languageFolder);
    if (QFileInfo(from.absolutePath()).canonicalFilePath() == QFileInfo(to.absolutePath()).canonicalFilePath())
        return true;
    const QString recordPath = to.filePath(kRecordName);
    const Record read = readRecord(recordPath);
    QMap<QString, QByteArray> record = read.hashes;
    QMap<QString, QByteArray> stamps;
    bool changed = false;
    const QStringList names = from.entryList({QStringLiteral("*.lng"), QStringLiteral("*.bmp")}, QDir::Files,
                                             QDir::Name);
    for (const QString &name : names) {
        const QString target = to.filePath(name);
        // Neither file is written below unless a copy is made, so this stamp holds for a file left as it is.
        const QByteArray stamp = stampOf(QFileInfo(from.filePath(name)), QFileInfo(target));
        if (!stamp.isEmpty()) {
            stamps.insert(name, stamp);
            if (read.stamps.value(name) == stamp)
                continue;   // neither file touched since it was settled
        }
        const QByteArray shippedHash = fileHash(from.filePath(name));
        if (QFileInfo::exists(target)) {
            const QByteArray present = fileHash(target);
            // Ours and unchanged since, and the shipped one is newer: replace. Anything else is the user's.
            if (present == shippedHash && record.value(name) != shippedHash) {
                record.insert(name, shippedHash);   // the same as ours: later versions may replace it
                changed = true;
            }
            if (present.isEmpty() || present != record.value(name) || present == shippedHash)
                continue;
        }
        QFile source(from.filePath(name));
        if (!source.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source.fileName()), source.errorString());
            return false;
        }
        QString reason;
        if (!saveFileAtomically(target, source.readAll(), &reason)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), reason);
            return false;
        }
        record.insert(name, shippedHash);
        stamps.remove(name);   // the copy is new: settled at a later start
        changed = true;
    }
    if (!changed && stamps == read.stamps)
        return true;
    QByteArray text;
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        text += it.value() + ' ' + it.key().toUtf8() + '\n';
    for (auto it = stamps.cbegin(); it != stamps.cend(); ++it)
        text += "= " + it.value() + ' ' + it.key().toUtf8() + '\n';
    QString reason;
    // New stamps alone only save time at the next start: a folder that takes no record is no failure.
    if (!saveFileAtomically(recordPath, text, &reason) && changed) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(recordPath), reason);
        return false;
    }
    return true;
}

ProgramFolderStatus prepareProgramFolder(const ProgramFolderChoice &choice, const QString &shippedLanguages)
{
    ProgramFolderStatus status;
    status.choice = choice;
    const QString &folder = choice.folder;
    auto fail = [&](int reason, const QString &detail = QString()) {
        status.reason = reason;
        status.detail = detail;
        return status;
    };
    // MASTER, PROJECTS and LANGUAGE beside the system's own folders (as root, they would be made).
    if (QDir(folder).isRoot())
        return fail(StringId::RootFileSystemWhere);
    if (const int reason = notFolderReason(folder)) {
        // Only the per-user folder is ours to make; a folder the user named must exist (a typing
        // mistake must not start a second, empty workspace).
        if (reason == StringId::NothingNameExists && choice.source != ProgramFolderSource::PerUser)
            return fail(StringId::ProgramFolderMissing);
        if (reason != StringId::NothingNameExists || !QDir().mkpath(folder))
            return fail(reason == StringId::NothingNameExists ? StringId::ProgramFolderCannotCreate : reason);
    }
    if (!folderWritable(folder))
        return fail(StringId::NoFileCreated);
    Workspace ws;
    ws.Init_Folders(folder);
    for (const QString &sub : {ws.MasterFolder, ws.ProjectsFolder, ws.LanguageFolder}) {
        if (!QFileInfo(sub).isDir())
            return fail(StringId::ProgramFolderParentCannotCreate, QFileInfo(sub).fileName());
    }
    QString error;
    if (!shippedLanguages.isEmpty() && !copyShippedLanguages(shippedLanguages, ws.LanguageFolder, &error))
        return fail(StringId::LanguageFilesCannotCopied, error);
    return status;
}

QString ProgramFolderStatus::problemText() const
{
    if (ready())
        return QString();
    QString why = Str(reason);
    if (!detail.isEmpty())
        why = why.arg(detail);
    // Two entries: a language file holds one line per text.
    return Str(StringId::QuiltorCannotKeepWork).arg(choice.folder, why) + QStringLiteral("\n\n") + Str(StringId::ConfigurationsSettingsCannotSaved);
}

ProgramFolderStatus setUpProgramFolder(const QString &option)
{
    const ProgramFolderInputs in = processProgramFolderInputs(option);
    return prepareProgramFolder(chooseProgramFolder(in), shippedLanguageFolder(in.executableFolder));
}
