/*
 * Lists the configuration folders under PROJECTS, summarises each for the Open dialog, and copies,
 * imports, renames and removes them. Listing reads the subfolders, leaves out staging folders and
 * orders them by a case-folded key. Summaries stamp every document with size and modification time
 * and reuse values parsed earlier from one process-wide cache guarded by a mutex while the stamp
 * is unchanged. Copies and imports are built in a staging folder with a random name and renamed
 * into place only when complete. Rename and removal look the folder up through configurationFolder
 * and keep the workspace's active configuration and the remembered settings pointing at the right
 * folder.
 */
#include "Configurations.h"
#include "Configuration.h"

#include "ConfigurationNames.h"
#include "FileSteps.h"
#include "LaunchReport.h"
#include "SendRecord.h"
#include "Trash.h"
#include "UComon.h"
#include "ULanguage.h"
#include "XmlDocs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <dirent.h>
#endif

// The documents that make up a configuration; copies, exports and the archive's allowed entry
// names all use this list, and its order is the order in which they are read.
QStringList copiedDocumentNames()
{
    return {QStringLiteral("ParGen.xml"), QStringLiteral("var.xml"), QStringLiteral("EnableFunctions.xml"),
            QStringLiteral("Routing.xml")};
}

// Gives the same key as QString::toCaseFolded for any name; for example "Pump A" becomes "pump a"
// through the ASCII path alone.
QString foldConfigurationName(const QString &name)
{
    // Plain ASCII folds by its letters A-Z alone, which is what the full fold gives it, without the fold's
    // table look-ups: at ten thousand names the full fold was a fifth of the Open dialog's time.
    const char16_t *const begin = reinterpret_cast<const char16_t *>(name.utf16());
    const char16_t *const end = begin + name.size();
    bool upper = false;
    for (const char16_t *p = begin; p != end; ++p) {
        // One code unit outside ASCII hands the whole name to the full fold, so "Ärger" is folded
        // by Qt, not by this loop.
        if (*p >= 0x80)
            return name.toCaseFolded();
        upper = upper || (*p >= u'A' && *p <= u'Z');
    }
    // A name without capitals is its own key and is returned without a new string.
    if (!upper)
        return name;
    QString folded(name.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (const char16_t *p = begin; p != end; ++p)
        *out++ = (*p >= u'A' && *p <= u'Z') ? char16_t(*p + 32) : *p;
    return folded;
}

namespace {

// The folder names under `folder` that QDir::Dirs | QDir::NoDotAndDotDot lists (directories and links to
// them, hidden ones left out), in the file system's order.
template <typename Add>
void forEachSubfolder(const QString &folder, Add &&add)
{
#ifdef Q_OS_LINUX
    // One read of the directory: the entry's own type answers for nearly every name, where Qt's iterator
    // builds a file information object and decodes the name through the locale for each.
    const QByteArray encoded = QFile::encodeName(folder);
    DIR *dir = ::opendir(encoded.constData());
    // A folder that cannot be opened lists nothing, which is the same as an empty one.
    if (!dir)
        return;
    while (const dirent *e = ::readdir(dir)) {
        const char *name = e->d_name;
        if (name[0] == '.')
            continue;   // hidden, and "." and ".."
        bool isDir = e->d_type == DT_DIR;
        // Links and file systems that do not report the entry type cost a stat call; stat follows
        // the link, so a link to a folder counts as a folder and a dangling link does not.
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            isDir = ::stat((encoded + '/' + name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (!isDir)
            continue;
        const qsizetype size = qsizetype(strlen(name));
        bool ascii = true;
        for (qsizetype i = 0; i < size && ascii; ++i)
            ascii = uchar(name[i]) < 0x80;
        // Pure ASCII bytes are the same in any local encoding and are taken as Latin-1 directly;
        // any other name is decoded the way Qt decodes file names.
        add(ascii ? QString::fromLatin1(name, size) : QFile::decodeName(QByteArray(name, size)));
    }
    ::closedir(dir);
#else
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        add(it.fileName());
    }
#endif
}

} // namespace

QStringList listConfigurations(const QString &projectsFolder)
{
    // An unset projects folder lists nothing rather than the current directory.
    if (projectsFolder.isEmpty())
        return {};
    // Unsorted listing and one case fold per name: the folder's own order costs a status call per entry and
    // a locale-aware comparison per pair, which at ten thousand configurations is most of the dialog's time.
    struct Entry
    {
        QString key;
        QString name;
    };
    std::vector<Entry> entries;
    forEachSubfolder(projectsFolder, [&](QString name) {
        if (name.startsWith(QLatin1String(kStagingPrefix)))
            return;
        QString key = foldConfigurationName(name);
        entries.push_back({std::move(key), std::move(name)});
    });
    // Keys compare by code unit and ties fall back to the name itself, so "ABC" and "abc" both
    // stay listed, "ABC" first because 'A' sorts before 'a'.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int c = QString::compare(a.key, b.key, Qt::CaseSensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (Entry &e : entries)
        names.append(std::move(e.name));
    return names;
}

QString configurationFolder(const QString &projectsFolder, const QString &name)
{
    // A name that fails isAcceptableConfigName, or a path that is not a folder now, gives an empty
    // path; every operation below treats that as "no longer exists".
    if (name.isEmpty() || !isAcceptableConfigName(name) || projectsFolder.isEmpty())
        return {};
    const QString folder = joinPath(projectsFolder, name);
    return QFileInfo(folder).isDir() ? folder : QString();
}

// ---------------------------------------------------------------------------------------------------------
// Summaries

namespace {

// Size and modification time of one file: what decides whether a kept summary still holds.
struct Stamp
{
    // Two stamps of missing files compare equal, so a document that stays missing is not read
    // again on each refresh.
    bool exists = false;
    bool regular = false;
    qint64 size = -1;
    qint64 modified = 0;   // ms since the epoch
    bool operator==(const Stamp &) const = default;
};

Stamp stampOf(const QString &path)
{
    Stamp s;
#ifdef Q_OS_LINUX
    // One status call and no time-zone conversion: this runs for every document of every row shown.
    struct stat st;
    // A link is stamped as itself: the model refuses it, and a new target would not change its stamp.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.regular = S_ISREG(st.st_mode);
    s.size = qint64(st.st_size);
    // Seconds and nanoseconds become milliseconds: 1500000000 s and 250000000 ns give
    // 1500000000250.
    s.modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
#else
    const QFileInfo info(path);
    s.exists = info.exists();
    if (!s.exists)
        return s;
    s.regular = info.isFile();
    s.size = info.size();
    s.modified = info.lastModified().toMSecsSinceEpoch();
#endif
    return s;
}

struct ParGenColumns
{
    // The defaults, 0 and 0, are what a configuration without a parameter document shows; -1 marks
    // one that would not open.
    int variant = 0;
    int mode = 0;
};

// The variant and NAT Mode as the configuration model reads them (the bank build's rule), -1 for
// both when the parameter document would not open.
ParGenColumns readParGenColumns(const QString &path, const Stamp &stamp)
{
    if (!stamp.exists)
        return {};
    // Only the parameter document is loaded; the empty paths leave the table and the function list
    // out of the load.
    const Configuration c = Configuration::loadFiles(path, QString(), QString());
    if (!c.documentStatus(Configuration::Document::ParGen))
        return {-1, -1};
    return {c.deviceVariant(), c.natMode() ? 1 : 0};
}

// Number of "row" elements under the translate table's root; -1 when the table would not open.
int readTableRows(const QString &path, const Stamp &stamp)
{
    // A missing table counts as zero rows rather than as unreadable.
    if (!stamp.exists)
        return 0;
    return Configuration::loadFiles(QString(), path, QString()).tableRowCount();
}

// Entries are keyed by the document's full path and used only while its stamp is equal to the one
// stored; nothing is evicted except by clearConfigurationSummaryCache, and the one mutex guards
// all three hashes.
struct SummaryCache
{
    struct ParGenEntry
    {
        Stamp stamp;
        ParGenColumns columns;
    };
    struct RowsEntry
    {
        Stamp stamp;
        int rows = 0;
    };
    struct HistoryEntry
    {
        Stamp stamp;
        bool sent = false;
        SendRecordSummary last;
    };
    QMutex mutex;
    QHash<QString, ParGenEntry> parGen;
    QHash<QString, RowsEntry> rows;
    QHash<QString, HistoryEntry> history;
};

SummaryCache &summaryCache()
{
    // A function-local static is built on first use, and C++ makes that first construction happen
    // once even when threads race to it.
    static SummaryCache cache;
    return cache;
}

} // namespace

void clearConfigurationSummaryCache()
{
    SummaryCache &cache = summaryCache();
    QMutexLocker lock(&cache.mutex);
    cache.parGen.clear();
    cache.rows.clear();
    cache.history.clear();
}

ConfigurationSummary readConfigurationSummary(const QString &projectsFolder, const QString &name)
{
    ConfigurationSummary s;
    s.name = name;
    const QString folder = joinPath(projectsFolder, name);
    const QString parGen = joinPath(folder, QStringLiteral("ParGen.xml"));
    const QString var = joinPath(folder, QStringLiteral("var.xml"));
    const Stamp parGenStamp = stampOf(parGen);
    const Stamp varStamp = stampOf(var);
    const Stamp functionsStamp = stampOf(joinPath(folder, QStringLiteral("EnableFunctions.xml")));
    const Stamp routingStamp = stampOf(joinPath(folder, QStringLiteral("Routing.xml")));
    const QString history = joinPath(folder, QStringLiteral("history"));
    const Stamp historyStamp = stampOf(history);

    // Only the four documents count; the history is left out, and lastChange stays unset when none
    // of them exists.
    qint64 newest = 0;
    for (const Stamp *st : {&parGenStamp, &varStamp, &functionsStamp, &routingStamp})
        if (st->exists)
            newest = std::max(newest, st->modified);
    if (newest > 0)
        s.lastChange = QDateTime::fromMSecsSinceEpoch(newest, Qt::UTC);

    SummaryCache &cache = summaryCache();
    {
        QMutexLocker lock(&cache.mutex);
        const auto p = cache.parGen.constFind(parGen);
        if (p != cache.parGen.cend() && p->stamp == parGenStamp) {
            s.deviceVariant = p->columns.variant;
            s.mode = p->columns.mode;
        } else {
            // The lock is dropped while the file is parsed so other threads' look-ups do not wait
            // on the disk; the result is stored under the stamp taken before reading, so a file
            // changed meanwhile has a newer stamp and is read again next time.
            lock.unlock();
            const ParGenColumns c = readParGenColumns(parGen, parGenStamp);
            s.deviceVariant = c.variant;
            s.mode = c.mode;
            lock.relock();
            cache.parGen.insert(parGen, {parGenStamp, c});
        }
    }
    {
        QMutexLocker lock(&cache.mutex);
        const auto r = cache.rows.constFind(var);
        if (r != cache.rows.cend() && r->stamp == varStamp) {
            s.tableRows = r->rows;
        } else {
            lock.unlock();
            s.tableRows = readTableRows(var, varStamp);
            lock.relock();
            cache.rows.insert(var, {varStamp, s.tableRows});
        }
    }
    // A history that is a regular file, or none at all, gives no last send.
    if (historyStamp.exists && !historyStamp.regular) {
        // A new record changes the history folder's modification time.
        QMutexLocker lock(&cache.mutex);
        const auto h = cache.history.constFind(history);
        bool sent = false;
        SendRecordSummary last;
        if (h != cache.history.cend() && h->stamp == historyStamp) {
            sent = h->sent;
            last = h->last;
        } else {
            lock.unlock();
            sent = readLastSend(folder, &last);
            lock.relock();
            cache.history.insert(history, {historyStamp, sent, last});
        }
        if (sent) {
            s.lastSend = last.time.toUTC();
            s.lastSendOutcome = sendOutcomeKey(last.outcome);
            s.lastSendMessage = last.message;
        }
    }
    return s;
}

QString deviceVariantText(int deviceVariant)
{
    // The product labels are fixed texts, not table entries.
    switch (deviceVariant) {
    case 0:
        return QStringLiteral("VU42893 ");
    case 1:
        return QStringLiteral("VU42893 Wi-Fi");
    default:
        return Str(StringId::Unreadable);
    }
}

QString modeText(int mode)
{
    // The same scheme as the variant: 0 and 1 have texts, anything else, including -1, shows as
    // unreadable.
    switch (mode) {
    case 0:
        return Str(92);
    case 1:
        return Str(93);
    default:
        return Str(StringId::Unreadable);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Files

namespace ConfigurationFiles {

// `reason` is dereferenced on every failure, so callers must pass one.
QString makeStagingFolder(const QString &projectsFolder, QString *reason)
{
    if (!QFileInfo(projectsFolder).isDir()) {
        *reason = Str(StringId::FolderDoesNotExist).arg(QDir::toNativeSeparators(projectsFolder));
        return {};
    }
    // Up to 16 random names, each a 64-bit random number written in base 36 after the staging
    // prefix.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QLatin1String(kStagingPrefix)
                             + QString::number(QRandomGenerator::global()->generate64(), 36);
        const QString path = joinPath(projectsFolder, name);
        // mkdir fails when anything of that name exists, a link included.
        if (QDir().mkdir(path))
            return path;
        // When mkdir failed and nothing of that name is there, the cause is not a clash, and
        // another random name would fail the same way.
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            break;
    }
    *reason = Str(StringId::NoFolderMade).arg(QDir::toNativeSeparators(projectsFolder));
    return {};
}

bool completeStaging(const QString &staging, const QList<QPair<QString, QByteArray>> &documents,
                     const QString &projectsFolder, const QString &name, QString *reason)
{
    // Every failure takes the whole staging folder away, so a half-built copy never remains under
    // PROJECTS.
    auto fail = [&](const QString &why) {
        QDir(staging).removeRecursively();
        *reason = why;
        return false;
    };
    for (const auto &[document, bytes] : documents) {
        QString error;
        if (!saveFileAtomically(joinPath(staging, document), bytes, &error))
            return fail(QStringLiteral("%1: %2").arg(document, error));
    }
    // Each new configuration gets an empty bin folder beside its documents.
    if (!QDir().mkdir(joinPath(staging, QStringLiteral("bin"))))
        return fail(Str(StringId::FolderCouldNotMade).arg(QStringLiteral("bin")));
    const QString target = joinPath(projectsFolder, name);
    // Renaming never replaces: a folder that appeared under the name in the meantime stays as it is.
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink() || !QDir().rename(staging, target))
        return fail(QFileInfo(target).exists() ? Str(StringId::ConfigurationNameTaken)
                                               : Str(StringId::FolderCouldNotMade).arg(QDir::toNativeSeparators(target)));
    return true;
}

bool readDocuments(const QString &folder, QList<QPair<QString, QByteArray>> *documents, QString *message)
{
    // Missing documents are skipped, so a configuration made with New and never saved gives an
    // empty list and true.
    documents->clear();
    for (const QString &document : copiedDocumentNames()) {
        const QString path = joinPath(folder, document);
        const QFileInfo info(path);
        // A dangling link does not exist but is a link, so it is not skipped and is refused below.
        if (!info.exists() && !info.isSymLink())
            continue;
        // A link could carry a file from anywhere into the copy.
        if (info.isSymLink() || !info.isFile()) {
            *message = Str(StringId::DocumentNotRegularFile).arg(document);
            return false;
        }
        if (info.size() > kMaxConfigurationDocumentBytes) {
            *message = Str(StringId::DocumentLargerBytes).arg(document, QString::number(kMaxConfigurationDocumentBytes));
            return false;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *message = QStringLiteral("%1: %2").arg(document, f.errorString());
            return false;
        }
        // One byte past the limit is read so a file that grew after the size test is still
        // refused.
        const QByteArray bytes = f.read(kMaxConfigurationDocumentBytes + 1);
        if (bytes.size() > kMaxConfigurationDocumentBytes) {
            *message = Str(StringId::DocumentLargerBytes).arg(document, QString::number(kMaxConfigurationDocumentBytes));
            return false;
        }
        documents->append({document, bytes});
    }
    return true;
}

} // namespace ConfigurationFiles

// ---------------------------------------------------------------------------------------------------------
// Operations

namespace {

// False when `a` cannot be resolved, for example a folder that no longer exists, so an empty path
// never matches.
bool sameFolder(const QString &a, const QString &b)
{
    // Windows' file names ignore letter case, and its canonical paths keep the case they were asked with.
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity kNames = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kNames = Qt::CaseSensitive;
#endif
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca.compare(QFileInfo(b).canonicalFilePath(), kNames) == 0;
}

} // namespace

ConfigurationResult duplicateConfiguration(const QString &projectsFolder, const QString &name, const QString &newName)
{
    ConfigurationResult r;
    const QString source = configurationFolder(projectsFolder, name);
    if (source.isEmpty()) {
        r.message = Str(StringId::ConfigurationNoLongerExists).arg(name);
        return r;
    }
    // The new name is judged before any document is read, so a bad name costs no file access.
    if (const int code = checkNewConfigurationName(projectsFolder, newName)) {
        r.message = Str(code);
        return r;
    }
    QList<QPair<QString, QByteArray>> documents;
    QString why;
    if (!ConfigurationFiles::readDocuments(source, &documents, &why)) {
        r.message = Str(StringId::ConfigurationCouldNotCopied).arg(name, why);
        return r;
    }
    const QString staging = ConfigurationFiles::makeStagingFolder(projectsFolder, &why);
    if (staging.isEmpty() || !ConfigurationFiles::completeStaging(staging, documents, projectsFolder, newName, &why)) {
        r.message = Str(StringId::ConfigurationCouldNotCopied).arg(name, why);
        return r;
    }
    r.ok = true;
    return r;
}

ConfigurationResult renameConfiguration(Workspace &workspace, const QString &name, const QString &newName)
{
    ConfigurationResult r;
    const QString &projects = workspace.ProjectsFolder;
    const QString source = configurationFolder(projects, name);
    if (source.isEmpty()) {
        r.message = Str(StringId::ConfigurationNoLongerExists).arg(name);
        return r;
    }
    // Renaming to the very same name succeeds without touching the disk or the settings.
    if (newName == name) {
        r.ok = true;
        return r;
    }
    const QString target = joinPath(projects, newName);
    // Passing the old name keeps its own spelling in another case from being reported as a near
    // clash.
    int code = checkNewConfigurationName(projects, newName, name);
    // On a file system that ignores letter case the new name finds the folder itself.
    const bool caseOnly = code == StringId::ConfigurationNameTaken && newName.compare(name, Qt::CaseInsensitive) == 0 && sameFolder(source, target);
    if (code != 0 && !caseOnly) {
        r.message = Str(code);
        return r;
    }

    // Who follows is decided while the old folder still exists.
    const bool activeFollows = !workspace.ConfigFolder.isEmpty() && sameFolder(workspace.ConfigFolder, source);
    const QString settingsPath = workspace.settingsFilePath();
    Settings settings;
    bool rememberedFollows = false;
    if (QFileInfo(settingsPath).isFile()) {
        settings = readSettingsFile(settingsPath);
        rememberedFollows = !settings.projectName.isEmpty()
                            && sameFolder(joinPath(projects, settings.projectName), source);
    }

    bool renamed = false;
    if (caseOnly) {
        // Through a staging name: some systems take a rename that only changes case as a no-op.
        QString why;
        const QString staging = ConfigurationFiles::makeStagingFolder(projects, &why);
        // The staging folder is made only to get an unused name and removed again before the
        // source is moved onto it; when the second rename fails the folder is moved back to its
        // old name.
        if (!staging.isEmpty() && QDir().rmdir(staging) && QDir().rename(source, staging)) {
            renamed = QDir().rename(staging, target);
            if (!renamed)
                QDir().rename(staging, source);
        }
    } else {
        renamed = QDir().rename(source, target);
    }
    if (!renamed) {
        r.message = Str(StringId::ConfigurationCouldNotRenamed).arg(name, QFileInfo(target).exists() ? Str(StringId::ConfigurationNameTaken)
                                                                   : Str(StringId::FileSystemRefused));
        return r;
    }
    r.ok = true;
    if (activeFollows)
        workspace.Set_Active_Config(newName);
    // The settings file is rewritten only when it remembered this configuration; a write failure
    // keeps ok true and only adds a message.
    if (rememberedFollows) {
        settings.projectName = newName;
        QString error;
        if (!writeSettingsFile(settingsPath, settings, &error))
            r.message = Str(StringId::RenamedButRememberedConfiguration).arg(QDir::toNativeSeparators(settingsPath), error);
    }
    return r;
}

QString freeConfigurationName(const QString &projectsFolder, const QString &base)
{
    const QString trimmed = base.trimmed();
    // The trimmed base itself is returned when nothing of that name is there.
    if (!trimmed.isEmpty() && !QFileInfo::exists(joinPath(projectsFolder, trimmed)))
        return trimmed;
    // A name already ending in a counter continues it: "Pump (2)" taken gives "Pump (3)" rather
    // than "Pump (2) (2)"; counters of more than six digits are not recognised.
    static const QRegularExpression counted(QStringLiteral("^(.*\\S) \\((\\d{1,6})\\)$"));
    QString stem = trimmed;
    int n = 2;
    if (const QRegularExpressionMatch m = counted.match(trimmed); m.hasMatch()) {
        stem = m.captured(1);
        n = m.captured(2).toInt() + 1;
    }
    // The loop has no bound; it ends at the first count whose name is neither an entry nor a link.
    for (;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(stem).arg(n);
        if (!QFileInfo::exists(joinPath(projectsFolder, candidate)) && !QFileInfo(joinPath(projectsFolder, candidate)).isSymLink())
            return candidate;
    }
}

namespace {

// Takes the folder of configuration `name` away with `remove`, which says why when the folder stays; when it was
// the active configuration, none is active afterwards.
ConfigurationResult removeConfigurationFolder(Workspace &workspace, const QString &name,
                                              const std::function<bool(const QString &folder, ConfigurationResult *r)> &remove)
{
    ConfigurationResult r;
    const QString folder = configurationFolder(workspace.ProjectsFolder, name);
    if (folder.isEmpty()) {
        r.message = Str(StringId::ConfigurationNoLongerExists).arg(name);
        return r;
    }
    // Whether the folder was active is decided before `remove` takes it away, since sameFolder
    // cannot resolve a folder that is gone.
    const bool wasActive = !workspace.ConfigFolder.isEmpty() && sameFolder(workspace.ConfigFolder, folder);
    if (!remove(folder, &r))
        return r;
    r.ok = true;
    if (wasActive)
        workspace.Set_Active_Config(QString());
    return r;
}

} // namespace

ConfigurationResult deleteConfigurationPermanently(Workspace &workspace, const QString &name)
{
    return removeConfigurationFolder(workspace, name, [&name](const QString &folder, ConfigurationResult *r) {
        // removeTree reporting success is not enough: the folder, or a link of its name, must also
        // be gone.
        if (removeTree(folder) && !QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink())
            return true;
        r->message = Str(StringId::ConfigurationCouldNotDeleted).arg(name, Str(StringId::FileSystemRefused));
        return false;
    });
}

ConfigurationResult moveConfigurationToTrash(Workspace &workspace, const QString &name, const TrashFunction &trash)
{
    return removeConfigurationFolder(workspace, name, [&](const QString &folder, ConfigurationResult *r) {
        QString reason;
        // A given trash function replaces the system trash, and success also needs the folder to
        // be gone from its place.
        const bool moved = trash ? trash(folder, &reason) : moveToTrash(folder, &reason);
        if (moved && !QFileInfo(folder).exists())
            return true;
        r->message = Str(StringId::ConfigurationNotDeletedNo).arg(name, reason);
        // The trash reason never stays empty: the file system's refusal stands in when the trash
        // gave no reason.
        r->trashReason = reason.isEmpty() ? Str(StringId::FileSystemRefused) : reason;
        return false;
    });
}
