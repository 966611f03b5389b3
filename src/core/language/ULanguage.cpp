/*
 * Turns language files into string-table contents and back. Bytes are decoded by byte-order mark
 * or by an 8-bit code page, then split into lines. Each valid STRn = text line overwrites that
 * entry in a copy of the current table, and the copy then replaces the table whole.
 * languageFileText writes the same layout, escaping line breaks and guarding blank ends with
 * pilcrows. Init_Lang loads the defaults that the files are applied on.
 */
#include "ULanguage.h"

#include "DefaultStrings.h"
#include "ReadLimits.h"
#include "UComon.h"
#include "WholeNumber.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

const QChar kPilcrow(0x00B6);

// Blanks and control characters, as the language-file layout trims them.
bool isTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

#ifndef Q_OS_WIN
// Off Windows there is no workstation code page to ask: files without a byte-order
// mark come from Windows workstations, nearly all of them on Windows-1252.
// Windows-1252 upper half: 0x80..0x9F differ from Latin-1.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// One UTF-16 unit per byte: bytes 0x80..0x9F come from the table, and every other byte maps to the
// same code point as in Latin-1.
QString decodeCp1252(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        d[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}
#endif

} // namespace

QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isTrimmed(s.at(b)))
        ++b;
    while (e > b && isTrimmed(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

QString decodeLanguageFile(const QByteArray &bytes)
{
    // A byte-order mark picks the decoding and is dropped; without one, the bytes are taken as the
    // local 8-bit code page.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringDecoder::Utf16BE);
        return dec.decode(bytes.mid(2));
    }
#ifdef Q_OS_WIN
    // The workstation's ANSI code page, as the files were written there.
    QStringDecoder dec(QStringDecoder::System);
    return dec.decode(bytes);
#else
    return decodeCp1252(bytes);
#endif
}

namespace {

bool parseLine(QStringView rawLine, int *index, QString *text)
{
    // Blanks at both ends are ignored, so indented lines and lines ending in a stray carriage
    // return still parse. A line not starting with STR, such as a ; note, is skipped.
    const QStringView line = trimBlanks(rawLine);
    if (!line.startsWith(QLatin1String("STR")))
        return false;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    // The character just before "=" is the layout's blank and never part of the index.
    const qsizetype indexLength = eq - 1 - 3;
    // With "STR12 = x" the "=" is at 6, so the index span is 6-1-3 = 2 characters starting at 3,
    // giving "12". A span of zero or less means there are no digits.
    if (indexLength <= 0)
        return false;
    int idx = 0;
    if (!parseWholeNumber(trimBlanks(line.mid(3, indexLength)), &idx))
        return false;
    if (idx < 0 || idx >= kStringCount)
        return false;
    QStringView t = trimBlanks(line.mid(eq + 1));
    if (t.isEmpty())
        return false;
    // The translator note is cut before pilcrows are handled, so a pilcrow-guarded text may still
    // carry a note after its closing pilcrow.
    const qsizetype comment = t.indexOf(QLatin1String("/#/"));
    if (comment >= 0) {
        t = trimBlanks(t.left(comment));
        if (t.isEmpty())
            return false;
    }
    // "¶  a ¶" gives "  a " with its blanks kept, and a lone "¶" gives an empty text. A line with
    // nothing after "=" is skipped instead.
    if (t.startsWith(kPilcrow))
        t = t.mid(1);
    const qsizetype p = t.indexOf(kPilcrow);
    if (p >= 0)
        t = t.left(p);
    *index = idx;
    *text = t.toString();
    // Texts of our own may break lines: a file line cannot, so they are written as "\n". The
    // entries of the first table never had an escape and keep having none.
    if (idx > kFirstOwnString)
        text->replace(QLatin1String("\\n"), QLatin1String("\n"));
    return true;
}

} // namespace

bool parseLanguageLine(const QString &rawLine, int *index, QString *text)
{
    return parseLine(rawLine, index, text);
}

int applyLanguageText(QStringList &table, const QString &text)
{
    int applied = 0;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // The <= makes a last line without a line break count. A trailing break adds one empty
    // segment, which parses as skipped.
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        int idx = 0;
        QString value;
        // Entries beyond the given table are ignored rather than appended, and a later line for
        // the same index overwrites an earlier one.
        if (parseLine(QStringView(text).mid(start, end - start), &idx, &value) && idx < table.size()) {
            table[idx] = value;
            ++applied;
        }
        if (end < n && text.at(end) == QLatin1Char('\r') && end + 1 < n && text.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    return applied;
}

QString languageFileText(const QStringList &table)
{
    QString out;
    out += QStringLiteral("; Quiltor language file: one line per text, STRn = text.\n"
                          "; A pilcrow at each end keeps blanks at the ends of a text; a lone pilcrow is an empty text.\n"
                          "; From entry 701 on, \\n in a text breaks the line.\n"
                          "; Anything after /#/ on a line is a note for translators.\n");
    for (int i = 0; i < table.size(); ++i) {
        QString t = table.at(i);
        if (i > kFirstOwnString)
            t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        // A text gets guarded when it is empty, when trimming would lose its ends, or when it
        // starts with a pilcrow that reading would strip.
        const bool needsProtection = t.isEmpty() || isTrimmed(t.front()) || isTrimmed(t.back())
                                     || t.front() == kPilcrow;
        out += QStringLiteral("STR%1 = ").arg(i);
        if (needsProtection)
            out += kPilcrow + t + (t.isEmpty() ? QString() : QString(kPilcrow));
        else
            out += t;
        out += QLatin1Char('\n');
    }
    return out;
}

void Load_Default_Strings()
{
    StringTable::assign(defaultStringTable());
}

bool readLanguageFile(const QString &path, QString *text, QString *reason)
{
    QByteArray bytes;
    QString why;
    // The read reason is kept when the file is refused; a missing file gets the table's NoFileName
    // text instead.
    switch (readRegularFile(path, kMaxLanguageFileBytes, &bytes, &why)) {
    case FileRead::Ok:
        *text = decodeLanguageFile(bytes);
        return true;
    case FileRead::Missing:
        why = Str(StringId::NoFileName);
        break;
    case FileRead::Refused:
        break;
    }
    if (reason)
        *reason = why;
    return false;
}

bool Load_Lang_File(const QString &path, QString *reason)
{
    QString text;
    if (!readLanguageFile(path, &text, reason))
        return false;
    // The file is applied to a copy of the current entries, so entries it does not name keep their
    // present texts. On an empty table nothing is applied.
    QStringList texts = StringTable::entries();
    applyLanguageText(texts, text);
    StringTable::assign(texts);
    return true;
}

namespace {
QString &loaded()
{
    static QString language = QStringLiteral("English");
    return language;
}
} // namespace

QString loadedLanguage()
{
    return loaded();
}

QString Init_Lang(const QString &LanguageFolder, const QString &SelectedLanguage, QString *problem)
{
    Load_Default_Strings();
    auto apply = [problem](const QString &path) {
        QString reason;
        if (Load_Lang_File(path, &reason))
            return true;
        if (problem)
            *problem = Str(StringId::LanguageFileCouldNot).arg(QDir::toNativeSeparators(path), reason) + QLatin1Char('\n') + Str(StringId::EnglishTextsShown);
        return false;
    };
    const QString chosen = joinPath(LanguageFolder, SelectedLanguage + QStringLiteral(".lng"));
    // Once the chosen file exists, SelectedLanguage is returned even if the file could not be
    // read; only loadedLanguage falls back to English then.
    if (QFileInfo(chosen).isFile()) {
        // The defaults are English: Qt's own texts follow what the table really holds.
        loaded() = apply(chosen) ? SelectedLanguage : QStringLiteral("English");
        return SelectedLanguage;
    }
    const QString english = joinPath(LanguageFolder, QStringLiteral("English.lng"));
    if (QFileInfo(english).isFile())
        apply(english);
    loaded() = QStringLiteral("English");
    return loaded();
}
