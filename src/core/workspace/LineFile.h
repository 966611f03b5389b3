#pragma once
// A user's file that grows by whole lines while something is watched (the values a gateway
// answers, pass after pass). It begins as a new file through the one save function, so that a link
// at its name is replaced, never followed; it is then opened for appending, again without
// following a link. Each append reaches the system in one write, so a kill leaves the lines before it
// whole and at most the line under way cut short (the system may stop a write midway for a kill), and a
// write that fails part-way (a full disk) is cut back to the lines before.

#include <QByteArray>
#include <QString>

class LineFile
{
public:
    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile &) = delete;
    LineFile &operator=(const LineFile &) = delete;

    // Replaces whatever is at `path` with `firstLines` and keeps the file open for appending.
    bool start(const QString &path, const QByteArray &firstLines, QString *error);
    // Adds `lines` (whole lines, each ending with its line end) at the end of the file.
    bool append(const QByteArray &lines, QString *error);
    void close();

    bool isOpen() const { return m_handle != kNoHandle; }
    QString path() const { return m_path; }

private:
#ifdef _WIN32
    using Handle = void *;
    static inline Handle const kNoHandle = reinterpret_cast<void *>(-1);   // INVALID_HANDLE_VALUE
#else
    using Handle = int;
    static constexpr Handle kNoHandle = -1;
#endif
    Handle m_handle = kNoHandle;
    QString m_path;
};
