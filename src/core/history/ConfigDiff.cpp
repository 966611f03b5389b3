#include "ConfigDiff.h"

#include "ParGenDocument.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <unordered_map>

namespace {

// Beyond this many rows added or removed the table is compared row against row: a
// table rewritten from top to bottom reads best that way, and the search stays short.
constexpr int kMaxEditDistance = 400;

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

} // namespace

ConfigSnapshot snapshotOf(const Configuration &configuration)
{
    ConfigSnapshot s;
    // The first element of each name counts, as for every reader of the document; the
    // editor's elements come first, in its order, a missing one with its default.
    QHash<QString, QString> found;
    QStringList others;
    QSet<QString> editorNames;
    for (int i = 0; i < Par::kElementCount; ++i)
        editorNames.insert(QString::fromLatin1(Par::element(Par::Id(i)).name));
    for (ElementText &e : configuration.parameterElementTexts()) {
        if (!editorNames.contains(e.name))
            others << e.name;
        found.insert(e.name, std::move(e.text));
    }
    const ParameterSet defaults = defaultParameters();
    for (int i = 0; i < Par::kElementCount; ++i) {
        const QString name = QString::fromLatin1(Par::element(Par::Id(i)).name);
        const auto it = found.constFind(name);
        s.parameters.append({name, it != found.cend() ? *it : elementText(defaults, Par::Id(i))});
    }
    for (const QString &name : others)
        s.parameters.append({name, found.value(name)});
    s.rows = configuration.tableRowTexts();
    s.functions = configuration.functionSettings();
    return s;
}

ConfigSnapshot loadConfigSnapshot(const QString &folder)
{
    const Result<Configuration> read = Configuration::read(folder);
    if (!read) {
        ConfigSnapshot s;
        s.error = read.message();
        return s;
    }
    return snapshotOf(*read);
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

ConfigDiff diffConfigurations(const Configuration &before, const Configuration &after)
{
    return diffConfigurations(snapshotOf(before), snapshotOf(after));
}
