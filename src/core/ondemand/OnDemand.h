#pragma once
// Parts that pull in large libraries and are used rarely -- the zip library (with its cryptography) for
// configuration archives, Qt's network library for the version check -- live in a module of their own,
// loaded on first use. Neither the windows nor quiltor-cli load those libraries at every start.
//
// This header is all the module and the rest of the program share. The module is built with the
// program, from the same sources and the same Qt; `load` refuses a module of another version of the
// program, of this interface or of Qt.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <functional>

class QIODevice;
class QObject;

namespace OnDemand {

// Raised whenever the interface below changes.
inline constexpr int kInterfaceVersion = 1;

// The exported function of the module, returning its interface.
inline constexpr const char *kEntryPoint = "quiltorOnDemandInterface";

// One entry of a zip archive, as far as it is known before its content is read.
struct ZipEntry
{
    QString name;           // as stored: UTF-8, or guessed for old archives
    bool link = false;      // a symbolic link (Unix) or a reparse point (Windows)
    bool sizeKnown = false;
    quint64 size = 0;       // the size the archive declares; not to be trusted
    bool encrypted = false;
};

// An open archive, read from memory.
class ZipReader
{
public:
    virtual ~ZipReader() = default;
    virtual qint64 count() const = 0;
    // False when the entry's record cannot be read; `error` says why.
    virtual bool entry(qint64 index, ZipEntry *entry, QString *error) = 0;
    // The entry's content; reading stops once more than `limit` bytes are in. False on a damaged or
    // unreadable entry (the content read so far is kept).
    virtual bool read(qint64 index, qsizetype limit, QByteArray *content, QString *error) = 0;
};

struct Interface
{
    int version;                  // kInterfaceVersion of the module
    const char *qtVersion;        // the Qt the module was built with
    const char *programVersion;   // the program's version it was built for (QUILTOR_VERSION)

    // A zip archive of `entries` (name, content) in that order, with `comment`; empty when it cannot be made.
    QByteArray (*writeZip)(const QList<QPair<QString, QByteArray>> &entries, const QByteArray &comment);
    // The archive in `bytes` (which must outlive the reader); nullptr when it is no zip archive.
    ZipReader *(*openZip)(const QByteArray &bytes);

    // Whether TLS connections can be made here.
    bool (*tlsAvailable)();
    // Opens a connection to `host`:`port`, through TLS when `tls`; `parent` owns it. `connected` comes when
    // it is ready to be written (after the TLS handshake); `ended` once, when the peer closes it
    // (true) or on any failure (false). Read it as a QIODevice; end it early with `abortStream`.
    QIODevice *(*connectStream)(const QString &host, quint16 port, bool tls, QObject *parent,
                                std::function<void()> connected, std::function<void(bool closedByPeer)> ended);
    // Drops the connection at once; no more signals or calls come from it; it is deleted later.
    void (*abortStream)(QIODevice *stream);
};

// The module's interface, loaded on the first call; nullptr when the module cannot be loaded, with the
// reason (in English, naming the file) in `why`.
const Interface *load(QString *why = nullptr);

} // namespace OnDemand
