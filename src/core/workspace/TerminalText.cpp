#include "TerminalText.h"

namespace {

bool obeyedByTerminals(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F)          // C0, DEL, C1
        || c == 0x061C || c == 0x200E || c == 0x200F      // Arabic letter mark, direction marks
        || (c >= 0x2028 && c <= 0x202E)                   // line and paragraph separators, embeddings, overrides
        || (c >= 0x2066 && c <= 0x2069);                  // isolates
}

} // namespace

QString terminalSafe(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && !obeyedByTerminals(text.at(i).unicode()))
        ++i;
    if (i == text.size())
        return text;   // the common case: nothing to escape, no copy
    QString out = text.left(i);
    out.reserve(text.size() + 16);
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!obeyedByTerminals(c))
            out += QChar(c);
        else
            out += (c <= 0xFF ? QStringLiteral("\\x") : QStringLiteral("\\u"))
                 + QString::number(uint(c), 16).toUpper().rightJustified(c <= 0xFF ? 2 : 4, QLatin1Char('0'));
    }
    return out;
}

QString terminalSafeJson(const QString &json)
{
    // Outside its strings a JSON text holds only ASCII punctuation, letters, digits and
    // blanks, so every such character stands in a string, where an escape means the same.
    QString out;
    out.reserve(json.size());
    for (const QChar ch : json) {
        const char16_t c = ch.unicode();
        if (obeyedByTerminals(c) && c != u'\n' && c != u'\t' && c != u'\r')
            out += QStringLiteral("\\u") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        else
            out += ch;
    }
    return out;
}
