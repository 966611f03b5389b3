#pragma once
// The file-system steps of the writers, done with the system's own calls: a file is
// created only where nothing (not even a link) is, a rename replaces the name itself
// and never falls back to copying, and nothing is ever followed through a link.

#include <QByteArray>
#include <QString>

// Creates `path` exclusively, writes `bytes` whole and, when `sync`, forces them to
// disk. On failure nothing is left behind, `reason` says why and `diskFull` (when
// given) tells whether the disk ran out of space.
bool writeNewFile(const QString &path, const QByteArray &bytes, bool sync, QString *reason,
                  bool *diskFull = nullptr);

// Renames `from` to `to` in one step; whatever `to` names (a file or a link, which is
// not followed) is replaced. Fails rather than copy.
bool renameOver(const QString &from, const QString &to, QString *reason);

// Swaps the two names in one step. Unsupported where the system or the file system
// cannot (then nothing happened).
enum class ExchangeResult { Done, Unsupported, Failed };
ExchangeResult exchangePaths(const QString &a, const QString &b, QString *reason);

// A second name for the file `from` at `to` (a hard link; a link is linked, not
// followed). Where the file system has no hard links, a regular file is copied and a
// symbolic link is made again with the same target.
bool linkOrCopy(const QString &from, const QString &to, QString *reason);

// Removes a file, a link (never its target) or a folder with everything in it,
// descending into no link: every folder is entered relative to the one above it and
// only when it is no link at that moment, so a link swapped in meanwhile is removed as
// a link. The folder holding `path` is the caller's. False when something stayed.
bool removeTree(const QString &path);

// True when `path` is a symbolic link (or, on Windows, a junction or mount point), dangling or not.
bool isLink(const QString &path);
#ifdef Q_OS_WIN
// Whether a reparse point of this tag leads elsewhere (a link), rather than holding a file.
bool isLinkReparseTag(unsigned long tag);
#endif

// Makes the names in `folder` (new files, renames) last through a power cut;
// failures are ignored: the data itself was already forced to disk.
void syncFolder(const QString &folder);

// `stem` + "." + 16 random hex digits: a name no earlier run has used.
QString uniqueName(const QString &stem);

// `folder` and `name` joined with the platform's separator (a separator at the end of
// `folder` is not doubled).
QString joinPath(const QString &folder, const QString &name);
