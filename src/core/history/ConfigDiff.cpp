#include "ConfigDiff.h"

#include "ParGenDocument.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <unordered_map>

namespace {

// Beyond this many rows added or removed the table is compared row against row: a
// table rewritten from top to bottom reads best that way, and the search stays short.
constexpr int kMaxEditDistance = 400;

const std::array<QLatin1StringView, 7> kRowAttributes = {
    QLatin1StringView("DATA_TYPE"),   QLatin1StringView("TCP_ADD_DEV"), QLatin1StringView("TCP_ADDRESS"),
    QLatin1StringView("RTU_ADD_DEV"), QLatin1StringView("RTU_ADDRESS"), QLatin1StringView("N_POINT"),
    QLatin1StringView("MNEMONIC"),
};
// The grid's header for each attribute (the grid shows TCP address before the serial slave).
constexpr int kRowAttributeCaptions[7] = {169, 170, 171, 172, 173, 174, 175};

QString documentReadError(const QString &path, const QString &reason)
{
    return Str(837).arg(QDir::toNativeSeparators(path), reason);
}

// Reads the whole file; false with the reason when it exists but cannot be read.
bool readDocument(const QString &path, QByteArray *bytes, bool *exists, QString *error)
{
    QFile f(path);
    *exists = f.exists();
    if (!*exists)
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        *error = documentReadError(path, f.errorString());
        return false;
    }
    *bytes = f.readAll();
    return true;
}

// Moves the reader onto the document element; false when there is none.
bool toRoot(QXmlStreamReader &xml)
{
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return true;
    }
    return false;
}

QString xmlError(const QXmlStreamReader &xml)
{
    return QStringLiteral("line %1, column %2: %3").arg(xml.lineNumber()).arg(xml.columnNumber()).arg(xml.errorString());
}

const QSet<QString> &editorElementNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> n;
        for (int i = 0; i < Par::kElementCount; ++i)
            n.insert(QString::fromLatin1(Par::element(Par::Id(i)).name));
        return n;
    }();
    return names;
}

bool readParameters(const QString &path, ConfigSnapshot *s)
{
    QByteArray bytes;
    bool exists = false;
    if (!readDocument(path, &bytes, &exists, &s->error))
        return false;

    // The first element of each name counts, as for every reader of the document.
    QHash<QString, QString> found;
    QStringList others;
    if (exists) {
        QXmlStreamReader xml(bytes);
        if (toRoot(xml)) {
            while (xml.readNext() != QXmlStreamReader::EndElement && !xml.atEnd()) {
                if (xml.tokenType() != QXmlStreamReader::StartElement)
                    continue;
                const QString name = xml.name().toString();
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!found.contains(name)) {
                    found.insert(name, text);
                    if (!editorElementNames().contains(name))
                        others << name;
                }
            }
        }
        while (!xml.atEnd())
            xml.readNext();
        if (xml.hasError()) {
            s->error = documentReadError(path, xmlError(xml));
            return false;
        }
    }
    const ParameterSet defaults = defaultParameters();
    for (int i = 0; i < Par::kElementCount; ++i) {
        const QString name = QString::fromLatin1(Par::element(Par::Id(i)).name);
        const auto it = found.constFind(name);
        s->parameters.append({name, it != found.cend() ? *it : elementText(defaults, Par::Id(i))});
    }
    for (const QString &name : others)
        s->parameters.append({name, found.value(name)});
    return true;
}

// A quick reader for the shape the translate-table writer produces: a root, empty
// elements with double-quoted attributes, comments after the root. It reads such a
// document the way the XML reader does, several times faster; on anything else it
// gives up (false) and the XML reader reads the document instead.
class RowScanner
{
public:
    explicit RowScanner(const QByteArray &bytes)
        : m_p(bytes.constData())
        , m_end(bytes.constData() + bytes.size())
    {
    }

    bool scan(std::vector<DocumentRow> *rows)
    {
        // The XML reader refuses a document that is not UTF-8 anywhere in it, so do we.
        for (const char *p = m_p; p != m_end; ++p)
            if (*p & 0x80) {
                QStringDecoder utf8(QStringDecoder::Utf8);
                utf8.decode(QByteArrayView(m_p, m_end - m_p));
                if (utf8.hasError())
                    return false;
                break;
            }
        skipBlanks();
        QByteArrayView root;
        if (!take('<') || !name(&root))
            return false;
        skipBlanks();
        if (take('/')) {
            if (!take('>'))
                return false;
        } else {
            if (!take('>'))
                return false;
            // Room for every row at once: a full table would otherwise be moved a dozen times.
            rows->reserve(size_t(std::min<qsizetype>(TranslateTable::kRows, (m_end - m_p) / 64 + 1)));
            for (;;) {
                skipBlanks();
                if (!take('<'))
                    return false;
                if (take('/'))
                    break;
                DocumentRow row;
                if (!element(&row))
                    return false;
                if (int(rows->size()) < TranslateTable::kRows)
                    rows->push_back(std::move(row));
            }
            QByteArrayView closing;
            if (!name(&closing) || closing != root)
                return false;
            skipBlanks();
            if (!take('>'))
                return false;
        }
        // After the root: blanks and comments only.
        for (;;) {
            skipBlanks();
            if (m_p == m_end)
                return true;
            if (!comment())
                return false;
        }
    }

private:
    static bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    static bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

    bool take(char c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }
    void skipBlanks()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\t' || *m_p == '\r'))
            ++m_p;
    }
    bool name(QByteArrayView *out)
    {
        const char *start = m_p;
        if (m_p == m_end || !isNameStart(*m_p))
            return false;
        while (m_p != m_end && isNameChar(*m_p))
            ++m_p;
        *out = QByteArrayView(start, m_p - start);
        return true;
    }
    bool comment()
    {
        static constexpr QByteArrayView open("<!--");
        if (QByteArrayView(m_p, m_end - m_p).first(qMin<qsizetype>(4, m_end - m_p)) != open)
            return false;
        const QByteArrayView rest(m_p + 4, m_end - m_p - 4);
        const qsizetype close = rest.indexOf("--");
        if (close < 0 || close + 2 >= rest.size() || rest.at(close + 2) != '>')
            return false;
        m_p = rest.data() + close + 3;
        return true;
    }
    // An empty element with its attributes; the '<' is taken.
    bool element(DocumentRow *row)
    {
        QByteArrayView tag;
        if (!name(&tag))
            return false;
        QVarLengthArray<QByteArrayView, 8> seen;
        for (;;) {
            const bool blank = m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\t' || *m_p == '\r');
            skipBlanks();
            if (take('/'))
                return take('>');
            QByteArrayView attribute;
            if (!blank || !name(&attribute) || !take('=') || !take('"'))
                return false;
            for (const QByteArrayView &earlier : seen)
                if (earlier == attribute)
                    return false;   // a repeated attribute is not well-formed
            seen.append(attribute);
            QString value;
            if (!attributeValue(&value))
                return false;
            for (int a = 0; a < 7; ++a) {
                if (attribute == QByteArrayView(kRowAttributes[a].data(), kRowAttributes[a].size())) {
                    row->attributes[a] = std::move(value);
                    break;
                }
            }
        }
    }
    // Up to the closing quote, with the five named references and character references
    // decoded and blanks normalised as an XML reader does.
    bool attributeValue(QString *out)
    {
        const char *start = m_p;
        bool plain = true;
        while (m_p != m_end && *m_p != '"') {
            const char c = *m_p;
            // Markup, line ends to normalise and characters XML cannot carry: the XML reader's case.
            if (c == '<' || c == '\r' || (uchar(c) < 0x20 && c != '\t' && c != '\n'))
                return false;
            if (c == '&' || c == '\t' || c == '\n' || (c & 0x80))
                plain = false;
            ++m_p;
        }
        if (m_p == m_end)
            return false;
        const QByteArrayView raw(start, m_p - start);
        ++m_p;
        if (plain) {
            *out = QString::fromLatin1(raw);
            return true;
        }
        QByteArray decoded;
        decoded.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const char c = raw.at(i);
            if (c == '\t' || c == '\n') {
                decoded += ' ';
                continue;
            }
            if (c != '&') {
                decoded += c;
                continue;
            }
            const qsizetype semi = raw.indexOf(';', i);
            if (semi < 0)
                return false;
            const QByteArrayView ref = raw.sliced(i + 1, semi - i - 1);
            i = semi;
            if (ref == "amp") decoded += '&';
            else if (ref == "lt") decoded += '<';
            else if (ref == "gt") decoded += '>';
            else if (ref == "quot") decoded += '"';
            else if (ref == "apos") decoded += '\'';
            else if (ref.startsWith('#')) {
                bool ok = false;
                const uint code = ref.startsWith("#x") ? ref.sliced(2).toByteArray().toUInt(&ok, 16)
                                                        : ref.sliced(1).toByteArray().toUInt(&ok, 10);
                const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
                                  || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
                if (!ok || !allowed)
                    return false;
                const char32_t ucs4 = char32_t(code);
                decoded += QString::fromUcs4(&ucs4, 1).toUtf8();
            } else {
                return false;
            }
        }
        QStringDecoder utf8(QStringDecoder::Utf8);
        *out = utf8.decode(decoded);
        return !utf8.hasError();
    }

    const char *m_p;
    const char *m_end;
};

bool readRows(const QString &path, ConfigSnapshot *s)
{
    QByteArray bytes;
    bool exists = false;
    if (!readDocument(path, &bytes, &exists, &s->error) || !exists)
        return s->error.isEmpty();
    if (RowScanner(bytes).scan(&s->rows))
        return true;
    s->rows.clear();
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false);
    if (toRoot(xml)) {
        while (xml.readNext() != QXmlStreamReader::EndElement && !xml.atEnd()) {
            if (xml.tokenType() != QXmlStreamReader::StartElement)
                continue;
            if (int(s->rows.size()) < TranslateTable::kRows) {
                DocumentRow row;
                const QXmlStreamAttributes attributes = xml.attributes();
                for (int a = 0; a < 7; ++a)
                    row.attributes[a] = attributes.value(kRowAttributes[a]).toString();
                s->rows.push_back(std::move(row));
            }
            xml.skipCurrentElement();
        }
    }
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        s->error = documentReadError(path, xmlError(xml));
        s->rows.clear();
        return false;
    }
    return true;
}

bool readFunctions(const QString &path, ConfigSnapshot *s)
{
    const EnabledFunctionsLoad load = loadEnabledFunctions(path);
    if (load.status == LoadStatus::Malformed || load.status == LoadStatus::Unreadable) {
        s->error = documentReadError(path, load.error);
        return false;
    }
    s->functions = load.functions;
    return true;
}

// One step of an edit script: keep a[i] = b[j], remove a[i], or add b[j].
struct Edit
{
    enum Op { Keep, Remove, Add } op;
    int i;
    int j;
};

// The shortest edit script from a to b (Myers' O((N+M)D) search); nothing when it takes
// more than `maxD` removals and additions.
std::optional<std::vector<Edit>> editScript(const std::vector<int> &a, const std::vector<int> &b, int maxD)
{
    const int n = int(a.size());
    const int m = int(b.size());
    const int limit = std::min(n + m, maxD);
    const int offset = limit + 1;
    std::vector<int> v(2 * limit + 3, 0);
    std::vector<std::vector<int>> trace;   // v after each d, for k = -d..d
    int found = -1;
    for (int d = 0; d <= limit && found < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                                   : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
        trace.emplace_back(v.begin() + offset - d, v.begin() + offset + d + 1);
    }
    if (found < 0)
        return std::nullopt;

    std::vector<Edit> script;
    int x = n;
    int y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int> &prev = trace[d - 1];   // k = -(d-1)..(d-1) at index k + d - 1
        auto at = [&](int k) { return prev[k + d - 1]; };
        const int k = x - y;
        const int prevK = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
        const int prevX = at(prevK);
        const int prevY = prevX - prevK;
        while (x > prevX && y > prevY) {
            --x;
            --y;
            script.push_back({Edit::Keep, x, y});
        }
        if (x == prevX) {
            --y;
            script.push_back({Edit::Add, x, y});
        } else {
            --x;
            script.push_back({Edit::Remove, x, y});
        }
    }
    while (x > 0 && y > 0) {
        --x;
        --y;
        script.push_back({Edit::Keep, x, y});
    }
    std::reverse(script.begin(), script.end());
    return script;
}

void diffRows(const std::vector<DocumentRow> &a, const std::vector<DocumentRow> &b, QList<RowChange> *out)
{
    // Rows the two tables share at their start and end need no search.
    int head = 0;
    while (head < int(a.size()) && head < int(b.size()) && a[head] == b[head])
        ++head;
    int tail = 0;
    while (tail < int(a.size()) - head && tail < int(b.size()) - head
           && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    const int na = int(a.size()) - head - tail;
    const int nb = int(b.size()) - head - tail;
    if (na == 0 && nb == 0)
        return;

    // Equal rows get equal numbers, so the search compares integers.
    struct RowHash
    {
        size_t operator()(const DocumentRow *row) const noexcept
        {
            size_t h = 0;
            for (const QString &s : row->attributes)
                h = h * 1000003u ^ qHash(s);
            return h;
        }
    };
    struct RowEqual
    {
        bool operator()(const DocumentRow *x, const DocumentRow *y) const noexcept { return *x == *y; }
    };
    std::unordered_map<const DocumentRow *, int, RowHash, RowEqual> ids;
    ids.reserve(size_t(na + nb));
    auto intern = [&ids](const DocumentRow &row) {
        return ids.try_emplace(&row, int(ids.size())).first->second;
    };
    std::vector<int> ia(na), ib(nb);
    for (int i = 0; i < na; ++i)
        ia[i] = intern(a[head + i]);
    for (int j = 0; j < nb; ++j)
        ib[j] = intern(b[head + j]);

    std::vector<Edit> script;
    if (const auto found = editScript(ia, ib, kMaxEditDistance)) {
        script = *found;
    } else {
        // Row against row.
        const int common = std::min(na, nb);
        for (int i = 0; i < common; ++i) {
            if (ia[i] == ib[i]) {
                script.push_back({Edit::Keep, i, i});
            } else {
                script.push_back({Edit::Remove, i, i});
                script.push_back({Edit::Add, i + 1, i});
            }
        }
        for (int i = common; i < na; ++i)
            script.push_back({Edit::Remove, i, common});
        for (int j = common; j < nb; ++j)
            script.push_back({Edit::Add, na, j});
    }

    // Each run of removals and additions: its rows paired in order are changes, the rest
    // removed or added.
    std::vector<int> removed, added;
    auto flush = [&] {
        const size_t pairs = std::min(removed.size(), added.size());
        for (size_t p = 0; p < pairs; ++p) {
            RowChange c;
            c.kind = RowChange::Kind::Changed;
            c.oldRow = head + removed[p] + 1;
            c.newRow = head + added[p] + 1;
            c.before = a[head + removed[p]];
            c.after = b[head + added[p]];
            out->append(c);
        }
        for (size_t p = pairs; p < removed.size(); ++p) {
            RowChange c;
            c.kind = RowChange::Kind::Removed;
            c.oldRow = head + removed[p] + 1;
            c.before = a[head + removed[p]];
            out->append(c);
        }
        for (size_t p = pairs; p < added.size(); ++p) {
            RowChange c;
            c.kind = RowChange::Kind::Added;
            c.newRow = head + added[p] + 1;
            c.after = b[head + added[p]];
            out->append(c);
        }
        removed.clear();
        added.clear();
    };
    for (const Edit &e : script) {
        if (e.op == Edit::Keep)
            flush();
        else if (e.op == Edit::Remove)
            removed.push_back(e.i);
        else
            added.push_back(e.j);
    }
    flush();
}

QString shownValue(const std::optional<QString> &v)
{
    return v ? QStringLiteral("\"%1\"").arg(*v) : Str(838);
}

QString attributeShown(int a, const QString &value)
{
    if (a == 0) {
        const QString type = dataTypeText(translateCellNumber(value));
        if (!type.isEmpty())
            return type;
    }
    return value;
}

// "Holding Register, Slave ID TCP 1, Address TCP 100, ..." for a row that was added or removed.
QString rowShown(const DocumentRow &row)
{
    QStringList parts;
    parts << attributeShown(0, row.attributes[0]);
    for (int a = 1; a < 7; ++a)
        parts << Str(kRowAttributeCaptions[a]).trimmed() + QLatin1Char(' ') + QLatin1Char('"') + row.attributes[a]
                     + QLatin1Char('"');
    return parts.join(QStringLiteral(", "));
}

// Only what differs: "Address TCP "100" → "101", NPoint "10" → "12"".
QString rowChangeShown(const DocumentRow &before, const DocumentRow &after)
{
    QStringList parts;
    for (int a = 0; a < 7; ++a) {
        if (before.attributes[a] == after.attributes[a])
            continue;
        parts << Str(kRowAttributeCaptions[a]).trimmed() + QLatin1Char(' ')
                     + Str(839).arg(QLatin1Char('"') + attributeShown(a, before.attributes[a]) + QLatin1Char('"'),
                                    QLatin1Char('"') + attributeShown(a, after.attributes[a]) + QLatin1Char('"'));
    }
    return parts.join(QStringLiteral(", "));
}

QJsonObject rowJson(const DocumentRow &row)
{
    QJsonObject o;
    for (int a = 0; a < 7; ++a)
        o.insert(QString(kRowAttributes[a]), row.attributes[a]);
    return o;
}

QJsonValue optionalJson(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

const std::array<QLatin1StringView, 7> &documentRowAttributes()
{
    return kRowAttributes;
}

ConfigSnapshot loadConfigSnapshot(const QString &folder)
{
    ConfigSnapshot s;
    readParameters(joinPath(folder, QStringLiteral("ParGen.xml")), &s)
        && readRows(joinPath(folder, QStringLiteral("var.xml")), &s)
        && readFunctions(joinPath(folder, QStringLiteral("EnableFunctions.xml")), &s);
    return s;
}

ConfigDiff diffConfigurations(const ConfigSnapshot &before, const ConfigSnapshot &after)
{
    ConfigDiff d;
    // Parameters: the editor's elements in their order, then the others by first appearance.
    QHash<QString, std::optional<QString>> afterValues;
    for (const auto &[name, value] : after.parameters)
        afterValues.insert(name, value);
    QHash<QString, bool> seen;
    for (const auto &[name, value] : before.parameters) {
        seen.insert(name, true);
        const std::optional<QString> now = afterValues.value(name, std::nullopt);
        if (now != value)
            d.parameters.append({name, value, now});
    }
    for (const auto &[name, value] : after.parameters) {
        if (!seen.contains(name) && value)
            d.parameters.append({name, std::nullopt, value});
    }

    diffRows(before.rows, after.rows, &d.rows);

    for (int r = 1; r <= EnabledFunctions::kCount; ++r) {
        if (!(before.functions.row(r) == after.functions.row(r)))
            d.functions.append({EnabledFunctions::code(r), before.functions.row(r), after.functions.row(r)});
    }
    return d;
}

QStringList describeConfigDiff(const ConfigDiff &diff)
{
    QStringList lines;
    if (diff.isEmpty())
        return {Str(840)};
    if (!diff.parameters.isEmpty()) {
        lines << Str(841);
        for (const ParameterChange &c : diff.parameters)
            lines << QStringLiteral("  ") + c.name + QStringLiteral(": ") + Str(839).arg(shownValue(c.before), shownValue(c.after));
    }
    if (!diff.rows.isEmpty()) {
        lines << Str(842);
        for (const RowChange &c : diff.rows) {
            switch (c.kind) {
            case RowChange::Kind::Added:
                lines << QStringLiteral("  ") + Str(843).arg(c.newRow).arg(rowShown(c.after));
                break;
            case RowChange::Kind::Removed:
                lines << QStringLiteral("  ") + Str(844).arg(c.oldRow).arg(rowShown(c.before));
                break;
            case RowChange::Kind::Changed:
                lines << QStringLiteral("  ")
                           + (c.oldRow == c.newRow ? Str(845).arg(c.newRow).arg(rowChangeShown(c.before, c.after))
                                                   : Str(846).arg(c.oldRow).arg(c.newRow).arg(rowChangeShown(c.before, c.after)));
                break;
            }
        }
    }
    if (!diff.functions.isEmpty()) {
        lines << Str(847);
        for (const FunctionChange &c : diff.functions) {
            const QString caption = Str(EnabledFunctions::captionString(EnabledFunctions::rowOf(c.code))).trimmed();
            if (c.before.enabled != c.after.enabled)
                lines << QStringLiteral("  ") + Str(c.after.enabled ? 848 : 849).arg(caption);
            if (c.before.mnemonic != c.after.mnemonic)
                lines << QStringLiteral("  ")
                           + Str(850).arg(caption, Str(839).arg(QLatin1Char('"') + c.before.mnemonic + QLatin1Char('"'),
                                                                QLatin1Char('"') + c.after.mnemonic + QLatin1Char('"')));
        }
    }
    return lines;
}

QJsonObject configDiffJson(const ConfigDiff &diff)
{
    QJsonArray parameters;
    for (const ParameterChange &c : diff.parameters) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), c.name);
        o.insert(QStringLiteral("before"), optionalJson(c.before));
        o.insert(QStringLiteral("after"), optionalJson(c.after));
        parameters.append(o);
    }
    QJsonArray rows;
    for (const RowChange &c : diff.rows) {
        QJsonObject o;
        switch (c.kind) {
        case RowChange::Kind::Added:
            o.insert(QStringLiteral("change"), QStringLiteral("added"));
            o.insert(QStringLiteral("row"), c.newRow);
            o.insert(QStringLiteral("after"), rowJson(c.after));
            break;
        case RowChange::Kind::Removed:
            o.insert(QStringLiteral("change"), QStringLiteral("removed"));
            o.insert(QStringLiteral("row"), c.oldRow);
            o.insert(QStringLiteral("before"), rowJson(c.before));
            break;
        case RowChange::Kind::Changed:
            o.insert(QStringLiteral("change"), QStringLiteral("changed"));
            o.insert(QStringLiteral("row"), c.newRow);
            o.insert(QStringLiteral("rowBefore"), c.oldRow);
            o.insert(QStringLiteral("before"), rowJson(c.before));
            o.insert(QStringLiteral("after"), rowJson(c.after));
            break;
        }
        rows.append(o);
    }
    QJsonArray functions;
    for (const FunctionChange &c : diff.functions) {
        QJsonObject o;
        o.insert(QStringLiteral("function"), c.code);
        o.insert(QStringLiteral("enabledBefore"), c.before.enabled);
        o.insert(QStringLiteral("enabledAfter"), c.after.enabled);
        o.insert(QStringLiteral("mnemonicBefore"), c.before.mnemonic);
        o.insert(QStringLiteral("mnemonicAfter"), c.after.mnemonic);
        functions.append(o);
    }
    QJsonObject o;
    o.insert(QStringLiteral("equal"), diff.isEmpty());
    o.insert(QStringLiteral("parameters"), parameters);
    o.insert(QStringLiteral("rows"), rows);
    o.insert(QStringLiteral("functions"), functions);
    return o;
}
