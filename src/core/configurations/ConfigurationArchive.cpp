#include "ConfigurationArchive.h"

#include "ConfigurationNames.h"
#include "UComon.h"
#include "ULanguage.h"
#include "XmlDocs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zip.h>

#include <cstdio>

namespace {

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

bool readManifest(const QByteArray &bytes, ConfigurationArchive *archive)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Quiltor_Configuration"))
        return false;
    const QXmlStreamAttributes a = xml.attributes();
    archive->application = a.value(QLatin1String("application")).toString();
    archive->version = a.value(QLatin1String("version")).toString();
    archive->name = a.value(QLatin1String("name")).toString();
    xml.skipCurrentElement();
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError() && archive->application == QLatin1String("Quiltor");
}

// An entry name that would land anywhere but directly in the new configuration's folder.
bool escapes(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return true;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return true;   // a drive
    for (const QStringView part : QStringView(name).split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return true;
    return false;
}

bool isLink(zip_t *za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
        return false;
    if (opsys == ZIP_OPSYS_UNIX)
        return ((attributes >> 16) & 0170000) == 0120000;
    return (attributes & 0x400) != 0;   // a Windows reparse point
}

struct ZipCloser
{
    zip_t *za = nullptr;
    ~ZipCloser()
    {
        if (za)
            zip_discard(za);
    }
};

} // namespace

QByteArray configurationArchiveBytes(const QString &name, const QList<QPair<QString, QByteArray>> &documents)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) {
        zip_error_fini(&error);
        return {};
    }
    zip_source_keep(buffer);
    zip_t *za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!za) {
        zip_source_free(buffer);
        return {};
    }
    // Every buffer handed to libzip must live until zip_close.
    const QByteArray manifest = manifestBytes(name);
    bool ok = true;
    auto add = [&](const QString &entry, const QByteArray &bytes) {
        zip_source_t *s = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!s)
            return false;
        if (zip_file_add(za, entry.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(s);
            return false;
        }
        return true;
    };
    ok = add(QLatin1String(kArchiveManifestName), manifest);
    for (const auto &[document, bytes] : documents)
        ok = ok && add(document, bytes);
    const QByteArray comment = QStringLiteral("Quiltor %1 configuration").arg(SoftwareVersion).toUtf8();
    ok = ok && zip_set_archive_comment(za, comment.constData(), zip_uint16_t(comment.size())) == 0;
    if (!ok || zip_close(za) != 0) {
        zip_discard(za);
        zip_source_free(buffer);
        return {};
    }
    QByteArray out;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            out.resize(qsizetype(size));
            if (zip_source_read(buffer, out.data(), zip_uint64_t(size)) != size)
                out.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return out;
}

ConfigurationResult exportConfiguration(const QString &projectsFolder, const QString &name, const QString &zipPath)
{
    ConfigurationResult r;
    const QString folder = configurationFolder(projectsFolder, name);
    if (folder.isEmpty()) {
        r.message = Str(1051).arg(name);
        return r;
    }
    QList<QPair<QString, QByteArray>> documents;
    QString why;
    if (!ConfigurationFiles::readDocuments(folder, &documents, &why)) {
        r.message = Str(1055).arg(name, why);
        return r;
    }
    const QByteArray bytes = configurationArchiveBytes(name, documents);
    if (bytes.isEmpty()) {
        r.message = Str(1055).arg(name, Str(743));
        return r;
    }
    if (!saveFileAtomically(zipPath, bytes, &why)) {
        r.message = Str(1055).arg(name, why);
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
        r.message = Str(1058).arg(shown, Str(744));
        return r;
    }
    if (info.size() > kMaxConfigurationArchiveBytes) {
        r.message = Str(1067).arg(QString::number(kMaxConfigurationArchiveBytes));
        return r;
    }
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadOnly)) {
        r.message = Str(1058).arg(shown, f.errorString());
        return r;
    }
    const QByteArray bytes = f.read(kMaxConfigurationArchiveBytes + 1);
    if (bytes.size() > kMaxConfigurationArchiveBytes) {
        r.message = Str(1067).arg(QString::number(kMaxConfigurationArchiveBytes));
        return r;
    }
    return readConfigurationArchiveBytes(bytes, shown, archive);
}

ConfigurationResult readConfigurationArchiveBytes(const QByteArray &bytes, const QString &displayName,
                                                  ConfigurationArchive *archive)
{
    ConfigurationResult r;
    *archive = ConfigurationArchive();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    ZipCloser zip;
    if (source) {
        zip.za = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!zip.za)
            zip_source_free(source);
    }
    zip_error_fini(&error);
    if (!zip.za) {
        r.message = Str(1057).arg(displayName);
        return r;
    }
    zip_t *za = zip.za;

    const QStringList known = copiedDocumentNames();
    const QString manifestName = QLatin1String(kArchiveManifestName);
    QSet<QString> seen;
    QByteArray manifest;
    bool haveManifest = false;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = zip_uint64_t(i);
        zip_stat_t st;
        zip_stat_init(&st);
        const char *raw = zip_get_name(za, index, ZIP_FL_ENC_GUESS);
        if (!raw || zip_stat_index(za, index, 0, &st) != 0) {
            r.message = Str(1058).arg(displayName, QString::fromUtf8(zip_strerror(za)));
            return r;
        }
        const QString name = QString::fromUtf8(raw);
        if (escapes(name)) {
            r.message = Str(1059).arg(name);
            return r;
        }
        if (isLink(za, index)) {
            r.message = Str(1060).arg(name);
            return r;
        }
        if (name.endsWith(QLatin1Char('/')) || (name != manifestName && !known.contains(name))) {
            r.message = Str(1062).arg(name);
            return r;
        }
        if (seen.contains(name.toCaseFolded())) {
            r.message = Str(1063).arg(name);
            return r;
        }
        seen.insert(name.toCaseFolded());
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(kMaxConfigurationDocumentBytes)) {
            r.message = Str(1061).arg(name, QString::number(kMaxConfigurationDocumentBytes));
            return r;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            r.message = Str(1058).arg(displayName, name + QStringLiteral(": encrypted"));
            return r;
        }
        zip_file_t *file = zip_fopen_index(za, index, 0);
        if (!file) {
            r.message = Str(1058).arg(displayName, name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(za)));
            return r;
        }
        // The size the entry declares is not trusted: reading stops one byte past the limit.
        QByteArray content;
        char chunk[65536];
        bool failed = false;
        for (;;) {
            const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0)
                break;
            content.append(chunk, qsizetype(n));
            if (content.size() > kMaxConfigurationDocumentBytes)
                break;
        }
        const QString fileError = QString::fromUtf8(zip_file_strerror(file));
        zip_fclose(file);
        if (content.size() > kMaxConfigurationDocumentBytes) {
            r.message = Str(1061).arg(name, QString::number(kMaxConfigurationDocumentBytes));
            return r;
        }
        if (failed) {
            r.message = Str(1058).arg(displayName, name + QStringLiteral(": ") + fileError);
            return r;
        }
        if (name == manifestName) {
            manifest = content;
            haveManifest = true;
        } else {
            archive->documents.append({name, content});
        }
    }
    if (!haveManifest || !readManifest(manifest, archive)) {
        *archive = ConfigurationArchive();
        r.message = Str(1057).arg(displayName);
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
    r.ok = false;
    const QString target = name.isEmpty() ? archive.name : name;
    if (const int code = checkNewConfigurationName(projectsFolder, target)) {
        r.message = code == 31 ? Str(1064).arg(target) : Str(code);
        return r;
    }
    QString why;
    const QString staging = ConfigurationFiles::makeStagingFolder(projectsFolder, &why);
    if (staging.isEmpty()
        || !ConfigurationFiles::completeStaging(staging, archive.documents, projectsFolder, target, &why)) {
        r.message = Str(1056).arg(why);
        return r;
    }
    if (importedName)
        *importedName = target;
    r.ok = true;
    return r;
}
