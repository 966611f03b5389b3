// Configuration archives through the zip library: writing one in memory, and reading one entry by
// entry for the checks of the program's archive reader.

#include "OnDemandParts.h"

#include <zip.h>

#include <cstdio>

namespace {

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

class LibzipReader final : public OnDemand::ZipReader
{
public:
    explicit LibzipReader(zip_t *za)
        : m_za(za)
    {
    }
    ~LibzipReader() override { zip_discard(m_za); }

    qint64 count() const override { return zip_get_num_entries(m_za, 0); }

    bool entry(qint64 i, OnDemand::ZipEntry *entry, QString *error) override
    {
        const zip_uint64_t index = zip_uint64_t(i);
        zip_stat_t st;
        zip_stat_init(&st);
        const char *raw = zip_get_name(m_za, index, ZIP_FL_ENC_GUESS);
        if (!raw || zip_stat_index(m_za, index, 0, &st) != 0) {
            *error = QString::fromUtf8(zip_strerror(m_za));
            return false;
        }
        entry->name = QString::fromUtf8(raw);
        entry->link = isLink(m_za, index);
        entry->sizeKnown = (st.valid & ZIP_STAT_SIZE) != 0;
        entry->size = entry->sizeKnown ? st.size : 0;
        entry->encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        return true;
    }

    bool read(qint64 i, qsizetype limit, QByteArray *content, QString *error) override
    {
        content->clear();
        zip_file_t *file = zip_fopen_index(m_za, zip_uint64_t(i), 0);
        if (!file) {
            *error = QString::fromUtf8(zip_strerror(m_za));
            return false;
        }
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
            content->append(chunk, qsizetype(n));
            if (content->size() > limit)
                break;
        }
        if (failed)
            *error = QString::fromUtf8(zip_file_strerror(file));
        zip_fclose(file);
        return !failed;
    }

private:
    zip_t *m_za;
};

} // namespace

QByteArray writeZip(const QList<QPair<QString, QByteArray>> &entries, const QByteArray &comment)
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
    // Every buffer handed to libzip must live until zip_close: `entries` does.
    bool ok = true;
    for (const auto &[name, bytes] : entries) {
        zip_source_t *s = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!s) {
            ok = false;
            break;
        }
        if (zip_file_add(za, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(s);
            ok = false;
            break;
        }
    }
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

OnDemand::ZipReader *openZip(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *za = nullptr;
    if (source) {
        za = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!za)
            zip_source_free(source);
    }
    zip_error_fini(&error);
    return za ? new LibzipReader(za) : nullptr;
}
