/*
 * Packs one configuration's documents into a zip with a manifest, and unpacks and checks such a
 * zip before an import writes anything. Export reads the documents from the configuration's
 * folder, puts the manifest entry before them, has the loadable zip module write the archive, and
 * saves it atomically. Import runs file, then bytes, then module checks against the allowed entry
 * names and sizes, then the manifest, then the target name, then the documents' own read checks,
 * and only then fills a staging folder that is renamed into place. Every step that fails returns a
 * ConfigurationResult with ok false and a message for the user.
 */
#include "ConfigurationArchive.h"

#include "Configuration.h"

#include "ConfigurationNames.h"
#include "OnDemand.h"
#include "UComon.h"
#include "ULanguage.h"
#include "XmlDocs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The manifest is one empty root element whose attributes carry the application, its version, the
// configuration's name and the UTC time of writing in ISO form.
QByteArray manifestBytes(const QString &name)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Quiltor_Configuration"));
    xml.writeAttribute(QStringLiteral("application"), QStringLiteral("Quiltor"));
    xml.writeAttribute(QStringLiteral("version"), SoftwareVersion);
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeAttribute(QStringLiteral("written"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// True only when the first element is the manifest root, the whole text is well-formed XML, and
// the application attribute reads "Quiltor"; the version is copied but never compared, so an
// archive from any version passes.
bool readManifest(const QByteArray &bytes, ConfigurationArchive *archive)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Quiltor_Configuration"))
        return false;
    const QXmlStreamAttributes a = xml.attributes();
    archive->application = a.value(QLatin1String("application")).toString();
    archive->version = a.value(QLatin1String("version")).toString();
    archive->name = a.value(QLatin1String("name")).toString();
    // Skipping the root and reading on to the end makes hasError cover the whole document, so
    // malformed text after the root's start tag also refuses the manifest.
    xml.skipCurrentElement();
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError() && archive->application == QLatin1String("Quiltor");
}

// The user's words for the module's refusal of an archive; empty when there is none.
QString archiveRefusal(const OnDemand::ArchiveReading &reading, const QString &displayName,
                       const OnDemand::ArchiveLimits &limits)
{
    // The entry the fault concerns; it is empty for faults about the archive as a whole, and then
    // Unreadable shows only the module's detail.
    const QString &name = reading.entry;
    switch (reading.fault) {
    case OnDemand::ArchiveFault::None:
        break;
    case OnDemand::ArchiveFault::NotAnArchive:
        return Str(StringId::NotConfigurationArchive).arg(displayName);
    case OnDemand::ArchiveFault::TooManyEntries:
        // For example an archive of 7 entries under a limit of 5 names both counts, 7 and 5, in
        // the message.
        return Str(StringId::HoldsEntriesConfigurationArchive).arg(displayName, QString::number(reading.count), QString::number(limits.maxEntries));
    case OnDemand::ArchiveFault::Unreadable:
        return Str(StringId::CouldNotRead).arg(displayName, name.isEmpty() ? reading.detail : name + QStringLiteral(": ") + reading.detail);
    case OnDemand::ArchiveFault::Escapes:
        return Str(StringId::ArchiveHoldsEntryPoints).arg(name);
    case OnDemand::ArchiveFault::Link:
        return Str(StringId::ArchiveHoldsLink).arg(name);
    case OnDemand::ArchiveFault::Unexpected:
        return Str(StringId::ArchiveHoldsEntryNot).arg(name);
    case OnDemand::ArchiveFault::Twice:
        return Str(StringId::ArchiveHoldsEntryTwice).arg(name);
    case OnDemand::ArchiveFault::TooLarge:
        return Str(StringId::ArchiveHoldsEntryLarger).arg(name, QString::number(limits.maxEntryBytes));
    case OnDemand::ArchiveFault::Encrypted:
        return Str(StringId::CouldNotRead).arg(displayName, name + QStringLiteral(": encrypted"));
    }
    // Reached for None and for any fault value the switch does not list; the empty string means no
    // refusal.
    return QString();
}

// The same read checks as opening the configuration (Configuration::read), on the extracted documents.
Status checkArchiveDocuments(const QList<QPair<QString, QByteArray>> &documents)
{
    // The manifest was split off already, so an empty list means the archive held nothing but the
    // manifest.
    if (documents.isEmpty())
        return fail(StringId::ArchiveHoldsNoDocument);   // only the manifest
    // Points into `documents`, which outlives the call; a document the archive lacks is passed on
    // as null.
    auto find = [&documents](const char *name) -> const QByteArray * {
        for (const auto &[document, bytes] : documents) {
            if (document == QLatin1String(name))
                return &bytes;
        }
        return nullptr;
    };
    const Result<Configuration> read
        = Configuration::readDocuments(find("ParGen.xml"), find("var.xml"), find("EnableFunctions.xml"));
    if (!read)
        return read.failure();
    // Routing.xml has its own check and is checked only when the archive carries it; its status is
    // the result.
    if (const QByteArray *routing = find("Routing.xml"))
        return Configuration::checkOtherDocument(QStringLiteral("Routing.xml"), *routing);
    return {};
}

} // namespace

// Empty bytes both when the zip module cannot be loaded and when writing fails; callers tell the
// two apart by whether `why` was filled.
QByteArray configurationArchiveBytes(const QString &name, const QList<QPair<QString, QByteArray>> &documents,
                                     QString *why)
{
    const OnDemand::Module *zip = OnDemand::module(why);
    if (!zip)
        return {};
    // The manifest is always the first entry, followed by the documents in the order given.
    QList<QPair<QString, QByteArray>> entries{{QLatin1String(kArchiveManifestName), manifestBytes(name)}};
    entries += documents;
    const QByteArray comment = QStringLiteral("Quiltor %1 configuration").arg(SoftwareVersion).toUtf8();
    return zip->writeArchive(entries, comment);
}

ConfigurationResult exportConfiguration(const QString &projectsFolder, const QString &name, const QString &zipPath)
{
    ConfigurationResult r;
    const QString folder = configurationFolder(projectsFolder, name);
    if (folder.isEmpty()) {
        r.message = Str(StringId::ConfigurationNoLongerExists).arg(name);
        return r;
    }
    QList<QPair<QString, QByteArray>> documents;
    QString why;
    if (!ConfigurationFiles::readDocuments(folder, &documents, &why)) {
        r.message = Str(StringId::ConfigurationCouldNotExported).arg(name, why);
        return r;
    }
    // Checked before the archive is built, because an archive of the manifest alone would be
    // refused by checkArchiveDocuments on import.
    if (documents.isEmpty()) {
        // Made with New and never saved: an archive of it would hold only the manifest, which no
        // import takes. Said now rather than found out on the other computer.
        r.message = Str(StringId::ConfigurationCouldNotExported).arg(name, Str(StringId::ConfigurationHoldsNoDocumentYet));
        return r;
    }
    QString missing;
    const QByteArray bytes = configurationArchiveBytes(name, documents, &missing);
    if (bytes.isEmpty()) {
        // An empty `missing` means the module loaded but produced no bytes; otherwise it names
        // what could not be loaded.
        r.message = Str(StringId::ConfigurationCouldNotExported).arg(name, missing.isEmpty() ? Str(StringId::ArchiveCouldNotMade) : Str(StringId::PartProgramCannotLoaded).arg(missing));
        return r;
    }
    if (!saveFileAtomically(zipPath, bytes, &why)) {
        r.message = Str(StringId::ConfigurationCouldNotExported).arg(name, why);
        return r;
    }
    r.ok = true;
    return r;
}

ConfigurationResult readConfigurationArchive(const QString &zipPath, ConfigurationArchive *archive)
{
    ConfigurationResult r;
    const QString shown = QDir::toNativeSeparators(zipPath);
    const QFileInfo info(zipPath);
    // Only a regular file: a pipe or a device would be read without end.
    if (!info.isFile()) {
        r.message = Str(StringId::CouldNotRead).arg(shown, Str(StringId::NotFile));
        return r;
    }
    if (info.size() > kMaxConfigurationArchiveBytes) {
        r.message = Str(StringId::ArchiveLargerBytes).arg(QString::number(kMaxConfigurationArchiveBytes));
        return r;
    }
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadOnly)) {
        r.message = Str(StringId::CouldNotRead).arg(shown, f.errorString());
        return r;
    }
    // Reading at most one byte past the limit catches a file that grew after the size test: 64 MiB
    // plus one byte read means too large, without reading the rest.
    const QByteArray bytes = f.read(kMaxConfigurationArchiveBytes + 1);
    if (bytes.size() > kMaxConfigurationArchiveBytes) {
        r.message = Str(StringId::ArchiveLargerBytes).arg(QString::number(kMaxConfigurationArchiveBytes));
        return r;
    }
    return readConfigurationArchiveBytes(bytes, shown, archive);
}

ConfigurationResult readConfigurationArchiveBytes(const QByteArray &bytes, const QString &displayName,
                                                  ConfigurationArchive *archive)
{
    ConfigurationResult r;
    *archive = ConfigurationArchive();
    QString missing;
    const OnDemand::Module *zip = OnDemand::module(&missing);
    if (!zip) {
        r.message = Str(StringId::CouldNotRead).arg(displayName, Str(StringId::PartProgramCannotLoaded).arg(missing));
        return r;
    }
    const QString manifestName = QLatin1String(kArchiveManifestName);
    OnDemand::ArchiveLimits limits;
    // The only entry names allowed are the four documents and the manifest, and the entry limit is
    // that count, 5, so an archive can hold each of them once at most.
    limits.names = copiedDocumentNames() << manifestName;
    limits.maxEntries = limits.names.size();
    limits.maxEntryBytes = kMaxConfigurationDocumentBytes;
    const OnDemand::ArchiveReading reading = zip->readArchive(bytes, limits);
    const QString refusal = archiveRefusal(reading, displayName, limits);
    if (!refusal.isEmpty()) {
        r.message = refusal;
        return r;
    }
    QByteArray manifest;
    bool haveManifest = false;
    // The manifest goes aside; the documents keep the order in which the module returned them.
    for (const auto &[entryName, content] : reading.entries) {
        if (entryName == manifestName) {
            manifest = content;
            haveManifest = true;
        } else {
            archive->documents.append({entryName, content});
        }
    }
    if (!haveManifest || !readManifest(manifest, archive)) {
        *archive = ConfigurationArchive();
        r.message = Str(StringId::NotConfigurationArchive).arg(displayName);
        return r;
    }
    r.ok = true;
    return r;
}

ConfigurationResult importConfiguration(const QString &projectsFolder, const QString &zipPath, const QString &name,
                                        QString *importedName)
{
    ConfigurationArchive archive;
    ConfigurationResult r = readConfigurationArchive(zipPath, &archive);
    if (!r.ok)
        return r;
    // The read left ok true; it is reset so every early return below reports failure.
    r.ok = false;
    // The name the user gave is judged first: it is what they can mend at once.
    const QString target = name.isEmpty() ? archive.name : name;
    if (const int code = checkNewConfigurationName(projectsFolder, target)) {
        // Only the taken case names the configuration in the message; every other code is shown in
        // its own wording.
        r.message = code == StringId::ConfigurationNameTaken ? Str(StringId::ConfigurationNamedAlreadyExists).arg(target) : Str(code);
        return r;
    }
    // What would not open as a configuration is not imported as one.
    if (const Status usable = checkArchiveDocuments(archive.documents); !usable) {
        r.message = Str(StringId::ConfigurationCouldNotImported).arg(usable.message());
        return r;
    }
    QString why;
    const QString staging = ConfigurationFiles::makeStagingFolder(projectsFolder, &why);
    if (staging.isEmpty()
        || !ConfigurationFiles::completeStaging(staging, archive.documents, projectsFolder, target, &why)) {
        r.message = Str(StringId::ConfigurationCouldNotImported).arg(why);
        return r;
    }
    // Set only on success, so a caller's variable is left as it was after any refusal.
    if (importedName)
        *importedName = target;
    r.ok = true;
    return r;
}
