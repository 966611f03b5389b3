#pragma once
// Parts that pull in large libraries and are used rarely -- the zip library (with its cryptography) for
// configuration archives, Qt's network library for the version check -- live in a Qt plugin of their own,
// loaded on first use. Neither the windows nor quiltor-cli load those libraries at every start.
//
// This header is all the module and the rest of the program share: plain values and whole jobs, so that
// no connection, library handle or owning pointer crosses between them. The module's metadata names the
// program version it was built for; a module of another version or interface is refused before it is
// loaded.

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtPlugin>

namespace OnDemand {

// Entries of an archive as (name, content), in archive order.
using ArchiveEntries = QList<QPair<QString, QByteArray>>;

struct ArchiveLimits
{
    qsizetype maxEntries = 0;      // an archive of more entries is refused before any entry is read
    qsizetype maxEntryBytes = 0;   // an entry's content as inflated; reading stops one byte past it
    QStringList names;             // the only entry names taken (exactly as written); any other is refused
};

// Why an archive was refused; the first fault in archive order wins.
enum class ArchiveFault {
    None,
    NotAnArchive,     // no zip archive, or one whose directory does not hold together
    TooManyEntries,   // more than maxEntries (`count` holds how many)
    Unreadable,       // an entry's record or content cannot be read (`detail`: the zip library's words)
    Escapes,          // a name that would land outside the folder: absolute, a drive, "..", a backslash
    Link,             // a symbolic link or a Windows reparse point
    Unexpected,       // a folder, or a name not in `names`
    Twice,            // a name met before, in any letter case
    TooLarge,         // larger than maxEntryBytes, declared or as read
    Encrypted,
};

struct ArchiveReading
{
    ArchiveFault fault = ArchiveFault::None;
    QString entry;            // the entry at fault (empty when the fault is the archive's)
    QString detail;
    qint64 count = 0;         // the archive's number of entries
    ArchiveEntries entries;   // every entry, when there is no fault
};

struct FetchRequest
{
    QUrl url;                                          // http or https
    QList<QPair<QByteArray, QByteArray>> headers;      // sent as given
    qsizetype maxBodyBytes = 64 * 1024;                // a longer body ends the fetch as incomplete
};

struct FetchReply
{
    bool complete = false;    // a whole answer came, of any status; false: no connection, cut short, too long
    int status = 0;           // the HTTP status
    QByteArray contentType;   // the Content-Type header as sent
    QByteArray body;          // decoded from any transfer and content encoding
    QString error;            // why it is incomplete, in English (for logs)
};

class Module
{
public:
    virtual ~Module() = default;

    // A zip archive of `entries` in that order, with `comment`; empty when it cannot be made.
    virtual QByteArray writeArchive(const ArchiveEntries &entries, const QByteArray &comment) const = 0;

    // Reads and checks the archive in `bytes` entry by entry within `limits`.
    virtual ArchiveReading readArchive(const QByteArray &bytes, const ArchiveLimits &limits) const = 0;

    // One GET of `request.url`: a redirect is answered as it came, not followed; no cookie is kept or
    // sent; nothing is kept for the next fetch. The future ends with the reply, through the event loop of
    // the calling thread; cancelling it drops the connection.
    virtual QFuture<FetchReply> fetch(const FetchRequest &request) const = 0;
};

// The module, loaded on the first call from beside the program or from the installed module folder
// (never from a search path or the working folder); nullptr when it cannot be loaded, with the reason
// (in English, naming the file) in `why`.
Module *module(QString *why = nullptr);

// Loads the module file `path` once its metadata shows it is this program's module, of this interface
// and this version: what `module` does with each place it looks. Apart for the tests.
struct Loaded
{
    Module *module = nullptr;
    QString why;
};
Loaded loadFile(const QString &path);

} // namespace OnDemand

// Raised whenever Module changes.
#define QuiltorOnDemandModule_iid "example.zentiq.quiltor.OnDemand.Module/2"
Q_DECLARE_INTERFACE(OnDemand::Module, QuiltorOnDemandModule_iid)
