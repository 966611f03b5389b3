#pragma once
// A configuration as one zip file, to mail or archive it: its documents and a small manifest naming the
// application and version that wrote it. Reading an archive checks everything before anything is written.

#include "Configurations.h"

#include <QList>
#include <QPair>
#include <QString>

// The manifest entry and its root element.
inline constexpr const char *kArchiveManifestName = "Quiltor-Configuration.xml";

// Largest archive file that is opened at all.
inline constexpr qint64 kMaxConfigurationArchiveBytes = 64 * 1024 * 1024;

struct ConfigurationArchive
{
    QString application;   // the program that wrote it
    QString version;       // its version
    QString name;          // the configuration's name when it was written
    QList<QPair<QString, QByteArray>> documents;
};

// The archive of configuration `name`'s documents, as bytes; empty when it cannot be made. When the zip
// module cannot be loaded, `why` (if given) names the reason.
QByteArray configurationArchiveBytes(const QString &name, const QList<QPair<QString, QByteArray>> &documents,
                                     QString *why = nullptr);

// Writes the documents of `name` into the zip file `zipPath` (through the atomic save).
ConfigurationResult exportConfiguration(const QString &projectsFolder, const QString &name, const QString &zipPath);

// Reads and checks an archive. Refused, with the message in `result`: a file that is no zip or carries no
// manifest of this application; an entry whose path is absolute or climbs with "..", a link, a folder, an
// entry that is not one of the documents, an entry twice, an entry larger than a document may be, an
// encrypted or damaged entry.
ConfigurationResult readConfigurationArchive(const QString &zipPath, ConfigurationArchive *archive);
ConfigurationResult readConfigurationArchiveBytes(const QByteArray &bytes, const QString &displayName,
                                                  ConfigurationArchive *archive);

// Makes a new configuration from the archive `zipPath`, named `name` (empty: the name it was written
// under). New's name rules; an existing configuration of that name is named in the refusal. Nothing is
// written unless the whole archive passed its checks.
ConfigurationResult importConfiguration(const QString &projectsFolder, const QString &zipPath, const QString &name,
                                        QString *importedName = nullptr);
