#include "ReadLimits.h"

#include "StringTable.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>
#include <cstring>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString tooLarge(qint64 size, qint64 maxBytes)
{
    return Str(761).arg(size).arg(maxBytes);
}

// Reads up to maxBytes + 1 bytes from an open file of about `expected` bytes. The buffer
// grows with what the file holds, never to the limit at once: the limit is megabytes and
// a document a few kilobytes, and one buffer of the limit per read was most of a bank
// build's heap.
bool readAtMost(QFile &f, qint64 expected, qint64 maxBytes, QByteArray *bytes, QString *reason)
{
    bytes->clear();
    // One byte past the expected size shows a file that grew since it was measured.
    qint64 want = qMin(maxBytes + 1, qMax<qint64>(expected, 0) + 1);
    while (want > 0) {
        const qsizetype before = bytes->size();
        bytes->reserve(before + qsizetype(want));   // exactly that, where resize alone may round up
        bytes->resize(before + qsizetype(want));
        const qint64 got = f.read(bytes->data() + before, want);
        bytes->resize(before + qsizetype(qMax<qint64>(got, 0)));
        if (got < want)
            break;   // the end of the file, or an error
        want = qMin(maxBytes + 1 - bytes->size(), qMax<qint64>(bytes->size(), 4096));
    }
    if (f.error() != QFileDevice::NoError) {
        *reason = f.errorString();
        bytes->clear();
        return false;
    }
    if (bytes->size() > maxBytes) {
        *reason = tooLarge(qMax<qint64>(f.size(), bytes->size()), maxBytes);
        bytes->clear();
        return false;
    }
    return true;
}

} // namespace

namespace {

FileRead readFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason, bool followLinks)
{
    bytes->clear();
    QString why;
    if (!reason)
        reason = &why;
    if (path.isEmpty())
        return FileRead::Missing;
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!followLinks && info.isSymLink()) {
        *reason = Str(764);
        return FileRead::Refused;
    }
    if (!info.exists() || info.isDir())
        return FileRead::Missing;
    if (!info.isFile()) {
        *reason = Str(764);
        return FileRead::Refused;
    }
    if (info.size() > maxBytes) {
        *reason = tooLarge(info.size(), maxBytes);
        return FileRead::Refused;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *reason = f.errorString();
        return FileRead::Refused;
    }
    return readAtMost(f, info.size(), maxBytes, bytes, reason) ? FileRead::Ok : FileRead::Refused;
#else
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if ((followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return FileRead::Missing;
        *reason = qt_error_string(errno);
        return FileRead::Refused;
    }
    if (S_ISDIR(st.st_mode))
        return FileRead::Missing;
    if (!S_ISREG(st.st_mode)) {
        *reason = Str(764);
        return FileRead::Refused;
    }
    if (st.st_size > maxBytes) {
        *reason = tooLarge(st.st_size, maxBytes);
        return FileRead::Refused;
    }
    // Opened without waiting, and checked again once open: whatever was put in the
    // file's place meanwhile is never a FIFO we block on.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        *reason = errno == ELOOP ? Str(764) : qt_error_string(errno);
        return FileRead::Refused;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *reason = Str(764);
        return FileRead::Refused;
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *reason = f.errorString();
        return FileRead::Refused;
    }
    return readAtMost(f, qint64(st.st_size), maxBytes, bytes, reason) ? FileRead::Ok : FileRead::Refused;
#endif
}

} // namespace

FileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason)
{
    return readFile(path, maxBytes, bytes, reason, true);
}

FileRead readDocumentFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason)
{
    return readFile(path, maxBytes, bytes, reason, false);
}

namespace {

// The bytes a start tag's scan stops at: quotes, "=" and ">".
constexpr std::array<bool, 256> kStartTagMark = [] {
    std::array<bool, 256> marks {};
    for (const unsigned char c : {'"', '\'', '=', '>'})
        marks[c] = true;
    return marks;
}();

// Index of `needle` in `text` from `from`, or -1.
qsizetype find(QByteArrayView text, qsizetype from, QByteArrayView needle)
{
    return from > text.size() ? -1 : text.indexOf(needle, from);
}

} // namespace

bool readImportFile(const QString &path, QByteArray *bytes, QString *reason)
{
    switch (readRegularFile(path, kMaxDocumentBytes, bytes, reason)) {
    case FileRead::Ok:
        return true;
    case FileRead::Missing: {
        // No such file (the system says so in its words), or a folder.
        QFile f(path);
        if (reason)
            *reason = f.open(QIODevice::ReadOnly) ? Str(764) : f.errorString();
        return false;
    }
    case FileRead::Refused:
        break;
    }
    return false;
}

bool xmlWithinLimits(QByteArrayView input, QString *reason)
{
    // The limits are counted on the characters of the markup; a text in UTF-16 is
    // looked at in UTF-8.
    QByteArray converted;
    QByteArrayView text = input;
    const bool utf16 = input.size() >= 2
                    && ((uchar(input[0]) == 0xFF && uchar(input[1]) == 0xFE)
                        || (uchar(input[0]) == 0xFE && uchar(input[1]) == 0xFF) || input[0] == '\0'
                        || input[1] == '\0');
    if (utf16) {
        const bool bigEndian = uchar(input[0]) == 0xFE || input[0] == '\0';
        QStringDecoder decode(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE);
        converted = QString(decode(input)).toUtf8();
        text = converted;
    }

    const qsizetype n = text.size();
    int depth = 0;
    qsizetype lineStart = 0;   // lines are counted up to `lineStart` on demand
    qsizetype line = 1;
    auto lineAt = [&](qsizetype at) {
        line += QByteArrayView(text.data() + lineStart, at - lineStart).count('\n');
        lineStart = at;
        return line;
    };
    auto refuse = [&](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    // Skips past `close`; false when the text ends first (the parser reports that).
    auto skipPast = [&](qsizetype &i, qsizetype from, QByteArrayView close) {
        const qsizetype at = find(text, from, close);
        if (at < 0)
            return false;
        i = at + close.size();
        return true;
    };

    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = text.indexOf('<', i);
        if (lt < 0)
            break;
        const QByteArrayView rest = text.sliced(lt);
        const char kind = rest.size() > 1 ? rest[1] : '\0';   // most tags are start tags: one look decides
        if (kind != '!' && kind != '?' && kind != '/') {
            // A start tag: one "=" outside the quoted values per attribute. A quoted value is
            // skipped whole (most of a start tag's bytes).
            int attributes = 0;
            qsizetype j = lt + 1;
            for (; j < n; ++j) {
                while (j < n && !kStartTagMark[uchar(text[j])])   // names and blanks
                    ++j;
                if (j >= n)
                    break;
                const char c = text[j];
                if (c == '"' || c == '\'') {
                    const void *close = std::memchr(text.data() + j + 1, c, size_t(n - j - 1));
                    if (!close)
                        return true;   // unterminated: the parser reports it
                    j = static_cast<const char *>(close) - text.data();
                } else if (c == '=') {
                    if (++attributes > kMaxAttributesPerElement)
                        return refuse(Str(763).arg(kMaxAttributesPerElement).arg(lineAt(lt)));
                } else if (c == '>') {
                    break;
                }
            }
            if (j >= n)
                return true;
            if (text[j - 1] != '/' && ++depth > kMaxDocumentDepth)
                return refuse(Str(762).arg(kMaxDocumentDepth).arg(lineAt(lt)));
            i = j + 1;
        } else if (rest.startsWith("<!--")) {
            if (!skipPast(i, lt + 4, "-->"))
                return true;
        } else if (rest.startsWith("<![CDATA[")) {
            if (!skipPast(i, lt + 9, "]]>"))
                return true;
        } else if (rest.startsWith("<?")) {
            if (!skipPast(i, lt + 2, "?>"))
                return true;
        } else if (rest.startsWith("<!")) {
            // A declaration (DOCTYPE), with quoted texts, comments and an internal subset.
            qsizetype j = lt + 2;
            int brackets = 0;
            char quote = 0;
            for (; j < n; ++j) {
                const char c = text[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '<' && text.sliced(j).startsWith("<!--")) {
                    const qsizetype end = find(text, j + 4, "-->");
                    if (end < 0)
                        return true;
                    j = end + 2;
                } else if (c == '[') {
                    ++brackets;
                } else if (c == ']') {
                    --brackets;
                } else if (c == '>' && brackets <= 0) {
                    break;
                }
            }
            i = j + 1;
        } else {   // "</", an end tag
            --depth;
            const qsizetype gt = text.indexOf('>', lt);
            if (gt < 0)
                return true;
            i = gt + 1;
        }
    }
    return true;
}
