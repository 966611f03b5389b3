/*
 * Keeps one regular file open for appending lines. start writes the first lines through
 * saveFileAtomically, then reopens that name without following a link and refuses anything but a
 * regular file. append writes at the end and, on a failed or zero-length write, cuts the file back
 * to the size it had before. close releases the handle and is also called by the destructor and by
 * start, so one object can be restarted on another path.
 */
#include "LineFile.h"

#include "StringTable.h"
#include "XmlDocs.h"

#include <QDir>

#ifdef _WIN32
#include <qt_windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#endif

namespace {

// Stores the text only when the caller asked for a reason, and always returns false so callers can
// return it directly.
bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

LineFile::~LineFile()
{
    close();
}

bool LineFile::start(const QString &path, const QByteArray &firstLines, QString *error)
{
    // Closing first means a failed start leaves the object closed rather than still holding the
    // previous file.
    close();
    if (!saveFileAtomically(path, firstLines, error))
        return false;
#ifdef _WIN32
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // The reparse point itself is opened, never what it leads to; a spreadsheet may read meanwhile.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return failWith(error, qt_error_string(int(GetLastError())));
    BY_HANDLE_FILE_INFORMATION info;
    // The name is judged by the opened handle, so a link or folder put there after the save is
    // refused.
    if (!GetFileInformationByHandle(h, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(h);
        return failWith(error, Str(StringId::NotFile));
    }
    m_handle = h;
#else
    // O_APPEND makes each write land at the current end even if the file grew meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failWith(error, qt_error_string(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failWith(error, Str(StringId::NotFile));
    }
    m_handle = fd;
#endif
    m_path = path;
    return true;
}

bool LineFile::append(const QByteArray &lines, QString *error)
{
    if (!isOpen())
        return failWith(error, Str(StringId::NotFile));
#ifdef _WIN32
    // The size before writing is the point a failed write is cut back to.
    LARGE_INTEGER before {};
    LARGE_INTEGER zero {};
    if (!GetFileSizeEx(m_handle, &before) || !SetFilePointerEx(m_handle, zero, nullptr, FILE_END))
        return failWith(error, qt_error_string(int(GetLastError())));
    qsizetype done = 0;
    while (done < lines.size()) {
        DWORD written = 0;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (!WriteFile(m_handle, lines.constData() + done, DWORD(lines.size() - done), &written, nullptr) || written == 0) {
            const DWORD e = GetLastError();
            SetFilePointerEx(m_handle, before, nullptr, FILE_BEGIN);
            SetEndOfFile(m_handle);
            const bool full = e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL;
            return failWith(error, full ? Str(StringId::DiskFullFileLeft) : qt_error_string(int(e ? e : ERROR_WRITE_FAULT)));
        }
        done += written;
    }
#else
    // st.st_size is the length the file is truncated back to if a write fails; EINTR retries the
    // same bytes.
    struct stat st;
    if (::fstat(m_handle, &st) != 0)
        return failWith(error, qt_error_string(errno));
    qsizetype done = 0;
    while (done < lines.size()) {
        const ssize_t n = ::write(m_handle, lines.constData() + done, size_t(lines.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero-byte write sets no errno of its own, so it is reported as EIO.
            const int e = n < 0 ? errno : EIO;
            // Whatever part of the lines went in is taken back.
            [[maybe_unused]] const int cut = ::ftruncate(m_handle, st.st_size);
            const bool full = e == ENOSPC || e == EDQUOT;
            return failWith(error, full ? Str(StringId::DiskFullFileLeft) : qt_error_string(e));
        }
        done += n;
    }
#endif
    return true;
}

void LineFile::close()
{
    if (!isOpen())
        return;
#ifdef _WIN32
    CloseHandle(m_handle);
#else
    ::close(m_handle);
#endif
    // Reset so a second close, or the destructor after close, does nothing.
    m_handle = kNoHandle;
}
