#pragma once
// The one way the core's fallible operations report failure: a value, or a Failure
// that names a string-table entry and the arguments for its %1, %2, … The text is
// made only when shown, so it comes out in the language chosen at that moment.

#include "StringTable.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <variant>

struct Failure
{
    int entry = 0;          // string-table entry; 0 when `args` hold a ready text (a system's message)
    QStringList args;

    // The entry's text with %1 … %9 filled in one pass, so that an argument holding "%2" (a
    // path, a name) stays as it is; for entry 0 the arguments joined.
    QString message() const
    {
        if (entry <= 0)
            return args.join(QLatin1Char(' '));
        const QString text = Str(entry);
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('%') && i + 1 < text.size()) {
                const int n = text.at(i + 1).digitValue();
                if (n >= 1 && n <= args.size()) {
                    out += args.at(n - 1);
                    ++i;
                    continue;
                }
            }
            out += c;
        }
        return out;
    }
    bool operator==(const Failure &) const = default;
};

// A failure worded by a string-table entry.
template <typename... Args>
Failure fail(int entry, const Args &...args)
{
    Failure f;
    f.entry = entry;
    (f.args.append(QStringLiteral("%1").arg(args)), ...);
    return f;
}
// A failure whose text is already made (a reason from the system or a parser).
inline Failure failText(const QString &text)
{
    return Failure {0, {text}};
}

template <typename T>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_); }
    T &value() & { return std::get<0>(m_); }
    T &&value() && { return std::get<0>(std::move(m_)); }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    const Failure &failure() const { return std::get<1>(m_); }
    // Empty when the operation succeeded.
    QString message() const { return ok() ? QString() : failure().message(); }

private:
    std::variant<T, Failure> m_;
};

// An operation that gives nothing back but may fail.
template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_failed(true), m_failure(std::move(failure)) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Failure &failure() const { return m_failure; }
    QString message() const { return ok() ? QString() : m_failure.message(); }

private:
    bool m_failed = false;
    Failure m_failure;
};
using Status = Result<void>;
