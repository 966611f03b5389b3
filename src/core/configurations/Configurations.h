#pragma once
// The configurations under PROJECTS as the user keeps them: the listing with what tells them apart, and
// copying, renaming and moving one to the trash. Every operation stays inside PROJECTS: names are single
// folder names (see ConfigurationNames.h), new folders are assembled under a staging name and renamed into
// place, and nothing is ever deleted for good.

#include "ReadLimits.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

struct Workspace;

// The documents of a configuration, as its editors write them: what a copy and an archive carry (not the
// bank files in "bin", not the send records in "history").
QStringList copiedDocumentNames();

// Largest document a copy or an archive carries: what the configuration's readers take (ReadLimits.h);
// a larger one would not open, so it is not carried either.
inline constexpr qint64 kMaxConfigurationDocumentBytes = kMaxDocumentBytes;

// Names of the configurations: the folders directly under `projectsFolder`, hidden ones and the program's
// staging folders left out, ordered by name without regard to case.
QStringList listConfigurations(const QString &projectsFolder);
// `name` case-folded: the key names are ordered and filtered by.
QString foldConfigurationName(const QString &name);

// What the Open dialog and `quiltor-cli list` show of one configuration.
struct ConfigurationSummary
{
    QString name;
    int deviceVariant = 0;    // 0 the plain gateway, 1 the Wi-Fi gateway; -1 the parameter document is unreadable
    int mode = 0;             // "MODE": 0 Routing Mode, 1 NAT Mode; -1 unreadable
    int tableRows = 0;        // rows of the translate table; -1 unreadable
    QDateTime lastChange;     // newest modification of its documents; invalid when it has none
    QDateTime lastSend;       // start of its newest send record; invalid when it has none
    QString lastSendOutcome;  // that record's outcome key ("succeeded", "exit-code", ...; see LaunchReport.h)
    QString lastSendMessage;  // the outcome as the user was told it then
};

// Reads the summary of `name`. Only what the columns need is read from each document, and what was read is
// kept per document until its size or modification time changes, so a second listing costs a few file
// status calls per configuration. Missing documents give the defaults every reader applies.
ConfigurationSummary readConfigurationSummary(const QString &projectsFolder, const QString &name);
// Forgets every kept document summary (benchmarks measure a first listing with it).
void clearConfigurationSummaryCache();

// Texts of the columns.
QString deviceVariantText(int deviceVariant);   // the product label; "unreadable" for -1
QString modeText(int mode);                     // strings 92 / 93; "unreadable" for -1

// Outcome of an operation: `message` explains a failure in the user's language, or warns about a part that
// did not follow a success.
struct ConfigurationResult
{
    bool ok = false;
    QString message;
    QString trashReason;   // moveConfigurationToTrash: why no trash took it (the folder is still there)
};

// A name for a new configuration made from `base` (a copy, an import): `base` itself when no
// configuration has it, otherwise "base (2)", "base (3)", ... (a "(n)" that `base` already
// ends with is counted on from), the first that is free. Only a suggestion: the name rules
// still judge what the user confirms.
QString freeConfigurationName(const QString &projectsFolder, const QString &base);

// Copies the documents of `name` into a new configuration `newName` with an empty "bin" folder; the send
// history and bank files stay behind. The name rules are New's.
ConfigurationResult duplicateConfiguration(const QString &projectsFolder, const QString &name, const QString &newName);

// Renames `name` to `newName` (New's rules; a change of letter case alone is allowed). When `name` is the
// workspace's active configuration the workspace follows; when it is the configuration remembered in the
// settings document, that document follows.
ConfigurationResult renameConfiguration(Workspace &workspace, const QString &name, const QString &newName);

// Moves a folder to the trash; false and the reason when none takes it (the folder then stays).
using TrashFunction = std::function<bool(const QString &path, QString *reason)>;

// Deletes the configuration `name` for good, for where no trash takes it and the user has said
// so: its folder and everything in it, links removed as links (nothing outside is touched).
// When it was the active configuration, none is active afterwards.
ConfigurationResult deleteConfigurationPermanently(Workspace &workspace, const QString &name);

// Moves the configuration `name` to the desktop's trash. Where no trash takes it, refuses and leaves it in
// place. When it was the active configuration, none is active afterwards.
ConfigurationResult moveConfigurationToTrash(Workspace &workspace, const QString &name,
                                             const TrashFunction &trash = TrashFunction());

// The folder of configuration `name` when `name` is a configuration's name, else empty (a name with a path
// separator, "..", or no such folder).
QString configurationFolder(const QString &projectsFolder, const QString &name);

// Folder and file helpers shared with the archive.
namespace ConfigurationFiles {
// A new, empty staging folder under `projectsFolder`; empty and the reason on failure.
QString makeStagingFolder(const QString &projectsFolder, QString *reason);
// Writes `documents` (name, bytes) and an empty "bin" into `staging`, then renames it to
// `projectsFolder`/`name`; removes the staging folder on any failure.
bool completeStaging(const QString &staging, const QList<QPair<QString, QByteArray>> &documents,
                     const QString &projectsFolder, const QString &name, QString *reason);
// Reads the documents of the configuration folder `folder`; refuses a document that is not a regular
// file or is larger than kMaxConfigurationDocumentBytes (with the message).
bool readDocuments(const QString &folder, QList<QPair<QString, QByteArray>> *documents, QString *message);
} // namespace ConfigurationFiles
