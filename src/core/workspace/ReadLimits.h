#pragma once
// Limits within which documents and language files are read. Real documents hold
// 0.3 to 300 KB, nest four levels at most and carry at most seven attributes on an
// element; a file beyond these limits is refused at once, before a parser spends
// quadratic time on it, and only regular files are opened (a device or a FIFO never).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

constexpr qint64 kMaxDocumentBytes = 4 * 1024 * 1024;
constexpr int kMaxDocumentDepth = 32;
constexpr int kMaxAttributesPerElement = 64;
constexpr qint64 kMaxLanguageFileBytes = 2 * 1024 * 1024;

enum class FileRead { Ok, Missing, Refused };

// Whether a read goes through a symbolic link (or, on Windows, any reparse point) at the
// file's name. Files the program keeps itself (records, locks, a configuration's
// documents) are read with Refuse: a link planted there is never followed out.
enum class Links { Follow, Refuse };

// Reads the whole of `path`. Missing when nothing (or a folder) is there; Refused, with
// the reason in the user's language, when it is not a regular file, holds more than
// `maxBytes`, is a link while `links` is Refuse, or cannot be read. Reads at most
// maxBytes + 1 bytes whatever it is, and never waits on a FIFO or opens a device.
FileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason,
                         Links links = Links::Follow);

// Reads `relative` (names separated by "/") inside `folder` as readRegularFile does with
// Links::Refuse, and follows no link at any name of `relative` on the way either (the
// folders between are opened one by one, each refused when it is a link). `folder`
// itself may be reached through links: it is the caller's.
FileRead readFileInside(const QString &folder, const QString &relative, qint64 maxBytes, QByteArray *bytes,
                        QString *reason);

// True when a name of `relative` inside `folder` (the last one included) is a link.
bool linkInside(const QString &folder, const QString &relative);

// readRegularFile with Links::Refuse: a document of a configuration or a record is the file
// in that folder, never what a link points at.
FileRead readDocumentFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason);

// A file the user picked to import (a CSV table), read as readRegularFile does within
// the document size; false with the reason, also when nothing is there.
bool readImportFile(const QString &path, QByteArray *bytes, QString *reason);

// Checks the nesting depth and the attributes per element of an XML text in one pass.
// False with the reason (and its line) when a limit is passed; a text that is not
// well-formed otherwise is left for the parser to report.
bool xmlWithinLimits(QByteArrayView bytes, QString *reason);
