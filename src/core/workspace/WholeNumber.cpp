/*
 * Parses the documents' integers: an optional sign, then at least one decimal digit, into 64 bits.
 * The int overload narrows that result.
 */
#include "WholeNumber.h"

#include <limits>

bool parseWholeNumber(QStringView text, qint64 *value)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Empty text or a lone sign is refused.
    if (i == n)
        return false;
    qint64 v = 0;
    // Up to 18 digits cannot overflow; only longer numbers check each step.
    const bool mayOverflow = n - i > std::numeric_limits<qint64>::digits10;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        // v*10+d fits only when v <= (max-d)/10. For d=8 the bound is 922337203685477579, so
        // v=922337203685477580 is refused.
        if (mayOverflow && v > (std::numeric_limits<qint64>::max() - (c - u'0')) / 10)
            return false;
        v = v * 10 + (c - u'0');
    }
    *value = negative ? -v : v;
    return true;
}

bool parseWholeNumber(QStringView text, int *value)
{
    qint64 v = 0;
    if (!parseWholeNumber(text, &v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    *value = int(v);
    return true;
}
