#pragma once
// Loading and saving of the XML documents of a configuration and of the program.

#include <QDomDocument>
#include <QString>

enum class LoadStatus { Ok, Missing, Unreadable, Malformed };

struct LoadedDocument
{
    LoadStatus status = LoadStatus::Missing;
    QDomDocument doc;
    QString error;   // reason for Unreadable / Malformed, with line and column
};

// Loads `path`; a missing file gives Missing, a parse failure Malformed with the
// parser's reason ("line L, column C: message"). A file that is not a regular file or
// passes the read limits (ReadLimits.h) gives Unreadable with the limit it passed.
LoadedDocument loadXmlDocument(const QString &path);
LoadedDocument parseXmlDocument(const QByteArray &bytes);

// The root every reader takes: the document element, whatever comes before it (an XML
// declaration, a comment or a processing instruction).
QDomElement documentRoot(const QDomDocument &doc);

// Serialises a document: UTF-8, no XML declaration.
QByteArray serializeXmlDocument(const QDomDocument &doc);

// The one save function: every document and file the program writes goes through it.
// `path` ends up holding the complete old or the complete new bytes, never a part, and
// a kill at any moment leaves one of the two. The bytes are written to a new file of a
// unique name beside `path` (created exclusively), forced to disk and checked, then
// renamed over `path` in one step; a link at `path` is replaced, not followed. On
// failure the old file stays and `error` says why (a full disk in the user's language).
bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *error);
bool saveXmlDocument(const QDomDocument &doc, const QString &path, QString *error);

// The document-level comment that follows the root of every document of a configuration.
extern const char kSwVersionComment[];
