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
// parser's reason ("line L, column C: message").
LoadedDocument loadXmlDocument(const QString &path);
LoadedDocument parseXmlDocument(const QByteArray &bytes);

// The first top-level node of the document, whatever it is (the readers take it as the root).
QDomNode firstTopLevelNode(const QDomDocument &doc);

// Serialises a document: UTF-8, no XML declaration.
QByteArray serializeXmlDocument(const QDomDocument &doc);

// Writes a document through QSaveFile: the old file stays untouched on failure.
bool saveXmlDocument(const QDomDocument &doc, const QString &path, QString *error);

// Writes bytes through QSaveFile: the old file stays untouched on failure.
bool saveFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

// The document-level comment that follows the root of every document of a configuration.
inline const char *kSwVersionComment = "SW_VERSION = " QUILTOR_VERSION;
