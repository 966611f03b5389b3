/*
 * Loads a file under a size cap, checks the bytes against the XML limits, parses them and reports
 * one of four statuses. Saving writes the bytes to a uniquely named hidden temp file in the
 * target's folder, renames that over the target, then syncs the folder so the rename itself
 * reaches disk.
 */
#include "XmlDocs.h"

#include "FaultPoints.h"
#include "FileSteps.h"
#include "QuiltorVersion.h"
#include "ReadLimits.h"
#include "StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const char kSwVersionComment[] = "SW_VERSION = " QUILTOR_VERSION;

LoadedDocument parseXmlDocument(const QByteArray &bytes)
{
    LoadedDocument out;
    QString msg;
    // The limits are checked before the parser sees the bytes. A refusal is Unreadable, not
    // Malformed, so callers can tell a document they refused to read from one with a syntax error.
    if (!xmlWithinLimits(bytes, &msg)) {
        out.status = LoadStatus::Unreadable;
        out.error = msg;
        return out;
    }
    int line = 0;
    int column = 0;
    if (!out.doc.setContent(bytes, false, &msg, &line, &column)) {
        out.status = LoadStatus::Malformed;
        out.error = Str(StringId::LineColumn).arg(line).arg(column).arg(msg);
        // Resetting leaves doc empty whenever the status is Malformed, whatever setContent built
        // before it failed.
        out.doc = QDomDocument();
        return out;
    }
    out.status = LoadStatus::Ok;
    return out;
}

LoadedDocument loadXmlDocument(const QString &path)
{
    LoadedDocument out;
    QByteArray bytes;
    // The read is capped at kMaxDocumentBytes. On Refused, the reason that readRegularFile wrote
    // into out.error is returned as it stands.
    switch (readRegularFile(path, kMaxDocumentBytes, &bytes, &out.error)) {
    case FileRead::Missing:
        out.status = LoadStatus::Missing;
        return out;
    case FileRead::Refused:
        out.status = LoadStatus::Unreadable;
        return out;
    case FileRead::Ok:
        break;
    }
    return parseXmlDocument(bytes);
}

QDomElement documentRoot(const QDomDocument &doc)
{
    return doc.documentElement();
}

QByteArray serializeXmlDocument(const QDomDocument &doc)
{
    return doc.toByteArray(2);
}

bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QFileInfo target(path);
    const bool link = isLink(path);
    if (!link && target.isDir())
        return fail(Str(StringId::FolderNameWay));
    if (!link && target.exists() && !target.isWritable())
        return fail(Str(StringId::FileReadOnly));

    const QString folder = target.absolutePath();
    // The temp file sits in the target's own folder, so renameOver moves it within one folder. The
    // leading dot and the .tmp ending come from here, and the unique part from uniqueName.
    const QString temp = QDir(folder).filePath(uniqueName(QLatin1Char('.') + target.fileName()) + QStringLiteral(".tmp"));
    QString reason;
    bool diskFull = false;
    if (!writeNewFile(temp, bytes, true, &reason, &diskFull))
        return fail(diskFull ? Str(StringId::DiskFullFileLeft) : reason);
    // The old file's permissions carry over to the new one. This is skipped for a link, because
    // the link itself is replaced rather than the file it points to.
    if (!link && target.exists())
        QFile::setPermissions(temp, target.permissions());
    faultPoint("save-written");
    if (!renameOver(temp, path, &reason)) {
        // The temp file is removed after a failed rename, so a failed save leaves nothing new
        // beside the document.
        QFile::remove(temp);
        return fail(reason);
    }
    syncFolder(folder);
    return true;
}

bool saveXmlDocument(const QDomDocument &doc, const QString &path, QString *error)
{
    return saveFileAtomically(path, serializeXmlDocument(doc), error);
}
