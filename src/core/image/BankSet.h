#pragma once
// The set of bank files in a configuration's "bin" folder is replaced as a whole: at
// every moment "bin" holds the complete old set or the complete new one, whatever is
// killed when and whichever links were planted there.
//
// The new set is written into a folder of a unique name beside "bin" (each file created
// exclusively, so no link is ever followed), every other entry of the old "bin" is
// linked into it, and the two folders are swapped in one step. Where the system cannot
// swap two folders in one step, the new folder is renamed complete ("bin.new.*"), the
// old one moved aside ("bin.old.*") and the new one moved in; a kill between those two
// renames is mended by the next write, before anything else. Leftovers of a killed
// write are removed by the next one. Callers hold the configuration's lock.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct BankFile
{
    QString name;
    QByteArray bytes;
};

// Publishes `files` as the bank files of `configFolder`/bin ("bin" is created when
// missing, the configuration folder is not). False with the reason, naming the file
// or folder, when nothing was changed.
bool publishBankSet(const QString &configFolder, const QList<BankFile> &files, QString *error);

// Mends what a killed publish left in `configFolder`: completes or undoes a half-done
// swap, and removes the folders it was building. Run by every publish first. Callers
// hold the configuration's lock.
void recoverBankSet(const QString &configFolder);

// The folder holding the configuration's complete bank set now, for a reader: "bin".
// When "bin" is missing because a swap (on a system without the one-step exchange) was
// cut short between its two renames, the reader mends it itself: with the configuration's
// lock free (tried, not waited for) the complete set is moved into place as the next
// publish would; while a build holds the lock, the complete set waiting beside "bin" is
// returned (it may be moved into place at any moment: read it again then). Empty when
// there is no set, or "bin" is a link.
QString currentBankSetFolder(const QString &configFolder);
