// Configuration archives through the zip library: writing one in memory, and reading one in memory entry
// by entry, within limits, refusing whatever could land outside the folder it is meant for.

#include "OnDemandParts.h"

#include <QSet>

#include <zip.h>

#include <cstdio>
#include <memory>

using OnDemand::ArchiveFault;

namespace {

// Deleter for the archive's unique_ptr: zip_discard closes the archive without writing anything
// back, which is all a read-only archive needs.
struct ZipDiscard
{
    void operator()(zip_t *za) const { zip_discard(za); }
};
// Deleter for an open entry, so the entry is closed on every return from readEntry.
struct FileClose
{
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// An entry counts as a link by its external attributes. For Unix, the file-type bits in the upper
// 16 bits must equal the symlink type. For any other system, the Windows reparse-point bit
// decides. Attributes that cannot be read count as no link.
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

// A name that would land anywhere but directly in the folder it is read into.
bool escapes(const QString &name)
{
    // Empty and absolute names are refused, and so is any backslash, so that a Windows separator
    // cannot form a path component.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return true;
    // For example "C:x" or "c:/a": a letter followed by a colon.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return true;   // a drive
    // Any ".." segment is refused, e.g. "a/../b". A "." segment, or an empty one from "a//b",
    // passes this test.
    for (const QStringView part : QStringView(name).split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return true;
    return false;
}

// The entry's content; reading stops once more than `limit` bytes are in. False on a damaged entry.
bool readEntry(zip_t *za, zip_uint64_t index, qsizetype limit, QByteArray *content, QString *error)
{
    const std::unique_ptr<zip_file_t, FileClose> file(zip_fopen_index(za, index, 0));
    if (!file) {
        *error = QString::fromUtf8(zip_strerror(za));
        return false;
    }
    // Read in 64 KiB chunks until the entry ends, the limit is passed, or the read fails.
    char chunk[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
        if (n < 0) {
            *error = QString::fromUtf8(zip_file_strerror(file.get()));
            return false;
        }
        if (n == 0)
            return true;
        content->append(chunk, qsizetype(n));
        // This stops after the chunk that crosses the limit, so the content may hold up to limit +
        // 65536 bytes. The return is still true, so the caller recognises this case by the size.
        if (content->size() > limit)
            return true;
    }
}

// A failed reading: only the fault, entry and detail are set, and `entries` stays empty.
OnDemand::ArchiveReading refused(ArchiveFault fault, const QString &entry = QString(), const QString &detail = QString())
{
    OnDemand::ArchiveReading r;
    r.fault = fault;
    r.entry = entry;
    r.detail = detail;
    return r;
}

} // namespace

// Builds a zip in a growable memory buffer and returns its bytes. Any failing step gives an empty
// array.
QByteArray writeArchive(const OnDemand::ArchiveEntries &entries, const QByteArray &comment)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) {
        zip_error_fini(&error);
        return {};
    }
    // The extra reference keeps the buffer alive through zip_close, which frees the archive's
    // sources, so the written bytes can still be read back afterwards.
    zip_source_keep(buffer);
    zip_t *za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!za) {
        // When opening fails, the source still belongs to the caller.
        zip_source_free(buffer);
        return {};
    }
    // Every buffer handed to libzip must live until zip_close: `entries` does.
    bool ok = true;
    for (const auto &[name, bytes] : entries) {
        zip_source_t *s = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!s) {
            ok = false;
            break;
        }
        // A source whose add failed still belongs to the caller, so it is freed here. After a
        // successful add, the archive owns it.
        if (zip_file_add(za, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(s);
            ok = false;
            break;
        }
    }
    // Because of the && short-circuit, the comment is set only when every entry was added.
    ok = ok && zip_set_archive_comment(za, comment.constData(), zip_uint16_t(comment.size())) == 0;
    // zip_close writes the whole archive into `buffer`. If anything failed, the archive is
    // discarded instead.
    if (!ok || zip_close(za) != 0) {
        zip_discard(za);
        zip_source_free(buffer);
        return {};
    }
    QByteArray out;
    // Reads the buffer back: seek to the end to learn the size, rewind, then read it all. A short
    // read leaves `out` empty.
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
    // Drops the reference taken by zip_source_keep. The archive's own reference went with
    // zip_close.
    zip_source_free(buffer);
    return out;
}

// Checks each entry in index order and returns them all. At the first fault it returns a result
// naming the fault and, where known, the entry.
OnDemand::ArchiveReading readArchive(const QByteArray &bytes, const OnDemand::ArchiveLimits &limits)
{
    std::unique_ptr<zip_t, ZipDiscard> za;
    {
        zip_error_t error;
        zip_error_init(&error);
        // The source points into `bytes` without copying, so the archive reads the caller's array
        // for as long as this call runs.
        zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        if (source) {
            // ZIP_CHECKCONS makes libzip check the archive's consistency on opening. On success
            // the archive owns the source; otherwise it is freed just below.
            za.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
            if (!za)
                zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    if (!za)
        return refused(ArchiveFault::NotAnArchive);

    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0)
        return refused(ArchiveFault::NotAnArchive);
    // The count is kept in the refusal so that the caller can report how many entries there were.
    if (count > limits.maxEntries) {
        OnDemand::ArchiveReading r = refused(ArchiveFault::TooManyEntries);
        r.count = count;
        return r;
    }

    OnDemand::ArchiveReading r;
    r.count = count;
    QSet<QString> seen;
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Checks run in this order: name readable, no escape, no link, an expected name, no
        // duplicate, declared size, no encryption, then the actual read. The first one that fails
        // ends the whole reading.
        const char *raw = zip_get_name(za.get(), index, ZIP_FL_ENC_GUESS);
        if (!raw || zip_stat_index(za.get(), index, 0, &st) != 0)
            return refused(ArchiveFault::Unreadable, QString(), QString::fromUtf8(zip_strerror(za.get())));
        const QString name = QString::fromUtf8(raw);
        if (escapes(name))
            return refused(ArchiveFault::Escapes, name);
        if (isLink(za.get(), index))
            return refused(ArchiveFault::Link, name);
        // A directory entry (trailing '/') or any name outside limits.names counts as unexpected,
        // so only listed files pass.
        if (name.endsWith(QLatin1Char('/')) || !limits.names.contains(name))
            return refused(ArchiveFault::Unexpected, name);
        // Duplicates are compared case-folded. For example, "A.xml" after "a.xml" is refused as
        // Twice.
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded))
            return refused(ArchiveFault::Twice, name);
        seen.insert(folded);
        // The declared size is checked only when libzip marks it valid.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > quint64(limits.maxEntryBytes))
            return refused(ArchiveFault::TooLarge, name);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return refused(ArchiveFault::Encrypted, name);
        // The size the entry declares is not trusted: reading stops one byte past the limit.
        QByteArray content;
        QString error;
        const bool read = readEntry(za.get(), index, limits.maxEntryBytes, &content, &error);
        // readEntry returns true on passing the limit, so the size is checked before the read's
        // result.
        if (content.size() > limits.maxEntryBytes)
            return refused(ArchiveFault::TooLarge, name);
        if (!read)
            return refused(ArchiveFault::Unreadable, name, error);
        // Entries keep the archive's index order.
        r.entries.append({name, content});
    }
    return r;
}
