#include "ReadLimits.h"

#include "FileSteps.h"
#include "StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <qt_windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString tooLarge(qint64 size, qint64 maxBytes)
{
    return Str(StringId::FileBytesLongFile).arg(size).arg(maxBytes);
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

QString linkRefused()
{
    return Str(StringId::LinkLinksNotFollowed);
}

#ifdef Q_OS_WIN
std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// Opens `path` (a link at its name itself, not its target, when `links` is Refuse) and reads
// it when it is a regular file within `maxBytes`.
FileRead readWindowsFile(const QString &path, Links links, qint64 maxBytes, QByteArray *bytes, QString *reason)
{
    const std::wstring name = nativePath(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
            return FileRead::Missing;
        *reason = qt_error_string(int(e));
        return FileRead::Refused;
    }
    if (links == Links::Refuse && isLink(path)) {
        *reason = linkRefused();
        return FileRead::Refused;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileRead::Missing;
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // With links refused the name itself is opened and judged by its handle: a link swapped in
    // after the look above is caught there. Any other reparse point (a cloud client's file) is
    // then opened again as a file.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | (links == Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
    if (h != INVALID_HANDLE_VALUE && links == Links::Refuse) {
        FILE_ATTRIBUTE_TAG_INFO tag;
        if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag)) {
            CloseHandle(h);
            *reason = Str(StringId::NotRegularFileNot);
            return FileRead::Refused;
        }
        if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && isLinkReparseTag(tag.ReparseTag)) {
            CloseHandle(h);
            *reason = linkRefused();
            return FileRead::Refused;
        }
        if (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            CloseHandle(h);
            h = CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        }
    }
    if (h == INVALID_HANDLE_VALUE) {
        *reason = qt_error_string(int(GetLastError()));
        return FileRead::Refused;
    }
    // Checked again on what was opened: whatever took the name meanwhile is judged, not the name.
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(h);
        *reason = Str(StringId::NotRegularFileNot);
        return FileRead::Refused;
    }
    const qint64 size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > maxBytes) {
        CloseHandle(h);
        *reason = tooLarge(size, maxBytes);
        return FileRead::Refused;
    }
    const int fd = _open_osfhandle(intptr_t(h), _O_RDONLY);
    if (fd < 0) {
        CloseHandle(h);
        *reason = Str(StringId::NotRegularFileNot);
        return FileRead::Refused;
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        *reason = f.errorString();
        return FileRead::Refused;
    }
    return readAtMost(f, size, maxBytes, bytes, reason) ? FileRead::Ok : FileRead::Refused;
}
#else
// Reads `name` in the folder `dirfd` (AT_FDCWD: `name` is a path). It is looked at before
// it is opened, so a device is never opened, and opened without waiting and checked again
// once open, so whatever was put in its place meanwhile is never a FIFO we block on.
FileRead readAt(int dirfd, const QByteArray &name, Links links, qint64 maxBytes, QByteArray *bytes, QString *reason)
{
    const bool refuse = links == Links::Refuse;
    struct stat st;
    if (::fstatat(dirfd, name.constData(), &st, refuse ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return FileRead::Missing;
        *reason = qt_error_string(errno);
        return FileRead::Refused;
    }
    if (S_ISLNK(st.st_mode)) {
        *reason = linkRefused();
        return FileRead::Refused;
    }
    if (S_ISDIR(st.st_mode))
        return FileRead::Missing;
    if (!S_ISREG(st.st_mode)) {
        *reason = Str(StringId::NotRegularFileNot);
        return FileRead::Refused;
    }
    if (st.st_size > maxBytes) {
        *reason = tooLarge(st.st_size, maxBytes);
        return FileRead::Refused;
    }
    const int fd = ::openat(dirfd, name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        *reason = errno == ELOOP ? linkRefused() : qt_error_string(errno);
        return FileRead::Refused;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *reason = Str(StringId::NotRegularFileNot);
        return FileRead::Refused;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        *reason = tooLarge(st.st_size, maxBytes);
        return FileRead::Refused;
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *reason = f.errorString();
        return FileRead::Refused;
    }
    return readAtMost(f, qint64(st.st_size), maxBytes, bytes, reason) ? FileRead::Ok : FileRead::Refused;
}
#endif

// The names of `relative`; empty when it is empty or climbs out ("..") or stays (".").
QStringList namesOf(const QString &relative)
{
    const QStringList names = QDir::fromNativeSeparators(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &name : names)
        if (name == QLatin1String("..") || name == QLatin1String("."))
            return {};
    return names;
}

} // namespace

FileRead readRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason, Links links)
{
    bytes->clear();
    QString why;
    if (!reason)
        reason = &why;
    if (path.isEmpty())
        return FileRead::Missing;
#ifdef Q_OS_WIN
    return readWindowsFile(path, links, maxBytes, bytes, reason);
#else
    return readAt(AT_FDCWD, QFile::encodeName(path), links, maxBytes, bytes, reason);
#endif
}

FileRead readFileInside(const QString &folder, const QString &relative, qint64 maxBytes, QByteArray *bytes,
                        QString *reason)
{
    bytes->clear();
    QString why;
    if (!reason)
        reason = &why;
    const QStringList names = namesOf(relative);
    if (folder.isEmpty() || names.isEmpty())
        return FileRead::Missing;
#ifdef Q_OS_WIN
    // Each folder on the way looked at before the next name; the file itself as it is opened.
    QString path = folder;
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        path = joinPath(path, names.at(i));
        const DWORD attributes = GetFileAttributesW(nativePath(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return FileRead::Missing;
        if (isLink(path)) {
            *reason = linkRefused();
            return FileRead::Refused;
        }
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return FileRead::Missing;
    }
    return readWindowsFile(joinPath(path, names.last()), Links::Refuse, maxBytes, bytes, reason);
#else
    int dirfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return FileRead::Missing;
        *reason = qt_error_string(errno);
        return FileRead::Refused;
    }
    // Folder by folder, each opened only when it is no link: nothing swapped in on the way is followed.
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        const QByteArray name = QFile::encodeName(names.at(i));
        struct stat st;
        const bool statted = ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        const int statError = errno;
        if (!statted || !S_ISDIR(st.st_mode)) {
            ::close(dirfd);
            if (statted && S_ISLNK(st.st_mode)) {
                *reason = linkRefused();
                return FileRead::Refused;
            }
            if (!statted && statError != ENOENT && statError != ENOTDIR) {
                *reason = qt_error_string(statError);
                return FileRead::Refused;
            }
            return FileRead::Missing;
        }
        const int next = ::openat(dirfd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int e = errno;
        ::close(dirfd);
        if (next < 0) {
            // A folder a moment ago: whatever replaced it is not followed.
            *reason = e == ELOOP || e == ENOTDIR ? linkRefused() : qt_error_string(e);
            return FileRead::Refused;
        }
        dirfd = next;
    }
    const FileRead result = readAt(dirfd, QFile::encodeName(names.last()), Links::Refuse, maxBytes, bytes, reason);
    ::close(dirfd);
    return result;
#endif
}

bool linkInside(const QString &folder, const QString &relative)
{
    QString path = folder;
    for (const QString &name : namesOf(relative)) {
        path = joinPath(path, name);
        if (isLink(path))
            return true;
    }
    return false;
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
            *reason = f.open(QIODevice::ReadOnly) ? Str(StringId::NotRegularFileNot) : f.errorString();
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
                        return refuse(Str(StringId::ElementHoldsMoreAttributes).arg(kMaxAttributesPerElement).arg(lineAt(lt)));
                } else if (c == '>') {
                    break;
                }
            }
            if (j >= n)
                return true;
            if (text[j - 1] != '/' && ++depth > kMaxDocumentDepth)
                return refuse(Str(StringId::ElementsNestedMoreLevels).arg(kMaxDocumentDepth).arg(lineAt(lt)));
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

FileRead readDocumentFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *reason)
{
    return readRegularFile(path, maxBytes, bytes, reason, Links::Refuse);
}
