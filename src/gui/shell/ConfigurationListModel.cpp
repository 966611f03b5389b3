/*
 * Holds one Entry per configuration name and a list of entry indexes, m_visible, which is the
 * table the view sees. Filtering and sorting only rebuild that list, so every row maps to its
 * entry through it. An entry's summary is read from disk by loaded() the first time a non-name
 * cell of it is asked for, or when a sort by another column needs it. It then stays cached until
 * setConfigurations replaces the entries. Filter and listing changes reset the model, while a sort
 * moves the view's persistent indexes so they stay on the same configurations.
 */
#include "ConfigurationListModel.h"

#include "ULanguage.h"

#include <algorithm>
#include <climits>
#include <vector>

ConfigurationListModel::ConfigurationListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void ConfigurationListModel::setConfigurations(const QString &projectsFolder, const QStringList &names)
{
    // A reset rather than row inserts, because every entry is new and none has its summary read
    // yet.
    beginResetModel();
    m_projectsFolder = projectsFolder;
    m_entries.clear();
    m_entries.reserve(names.size());
    for (const QString &name : names) {
        Entry e;
        e.name = name;
        m_entries.append(std::move(e));
    }
    // The current filter and sort apply to the new names, so a filtered, sorted view stays that
    // way after a reload.
    rebuildVisible();
    endResetModel();
}

void ConfigurationListModel::setFilterText(const QString &text)
{
    // Skipping an unchanged text spares a reset, which would drop the view's current row and
    // selection.
    if (text == m_filter)
        return;
    beginResetModel();
    m_filter = text;
    // Case-folded once here, then compared with each entry's key in rebuildVisible.
    m_filterKey = text.toCaseFolded();
    rebuildVisible();
    endResetModel();
}

QString ConfigurationListModel::nameAt(int row) const
{
    // Any row outside 0..rowCount()-1, -1 included, gives an empty name, which callers take as no
    // choice.
    return row >= 0 && row < m_visible.size() ? m_entries.at(m_visible.at(row)).name : QString();
}

int ConfigurationListModel::rowOfName(const QString &name) const
{
    // Only the shown rows are searched, so a name hidden by the filter gives -1.
    for (int row = 0; row < m_visible.size(); ++row)
        if (m_entries.at(m_visible.at(row)).name == name)
            return row;
    return -1;
}

const ConfigurationListModel::Entry &ConfigurationListModel::loaded(int entry) const
{
    const Entry &e = m_entries.at(entry);
    // Reads the summary at most once per entry; the fields are mutable so const paths such as
    // data() can fill the cache.
    if (!e.loaded) {
        e.summary = readConfigurationSummary(m_projectsFolder, e.name);
        e.loaded = true;
    }
    return e;
}

const ConfigurationSummary &ConfigurationListModel::summaryAt(int row) const
{
    // row must be a shown row, 0..rowCount()-1; it is mapped to its entry through m_visible.
    return loaded(m_visible.at(row)).summary;
}

int ConfigurationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

int ConfigurationListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ConfigurationListModel::dateText(const QDateTime &when)
{
    // One unambiguous form in every language; it also reads in the order it sorts.
    return when.isValid() ? when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

QVariant ConfigurationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_visible.size())
        return {};
    const int entry = m_visible.at(index.row());
    // Qt::UserRole gives the name for any column without reading the summary.
    if (role == Qt::UserRole)
        return m_entries.at(entry).name;
    if (role == Qt::TextAlignmentRole)
        return index.column() == ColRows ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // Only the name column is answered before loading; any other cell of a shown row triggers the
    // one-time read of its summary.
    if (index.column() == ColName)
        return m_entries.at(entry).name;
    const ConfigurationSummary &s = loaded(entry).summary;
    switch (index.column()) {
    case ColDevice:
        return deviceVariantText(s.deviceVariant).trimmed();
    case ColMode:
        return modeText(s.mode);
    case ColRows:
        // A negative row count marks a table that could not be read, shown as the Unreadable text
        // instead of a number.
        return s.tableRows < 0 ? Str(StringId::Unreadable) : QString::number(s.tableRows);
    case ColLastChange:
        return dateText(s.lastChange);
    case ColLastSend:
        // Only the tooltip adds the send message after the date and a colon; the cell itself shows
        // just the date.
        if (role == Qt::ToolTipRole && !s.lastSendMessage.isEmpty())
            return dateText(s.lastSend) + QStringLiteral(": ") + s.lastSendMessage;
        return dateText(s.lastSend);
    default:
        return {};
    }
}

QVariant ConfigurationListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The header of the rows column is right-aligned like its cells.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section == ColRows)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section >= 0 && section < ColumnCount)
        return Str(StringId::Name + section);   // Name, Device, Mode, Table rows, Last change, Last send
    return {};
}

void ConfigurationListModel::retranslate()
{
    // Headers and the Device, Mode and Rows cells hold translated text; names and dates use no
    // language text, so they are not refreshed.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!m_visible.isEmpty())
        emit dataChanged(index(0, ColDevice), index(int(m_visible.size()) - 1, ColRows));
}

void ConfigurationListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    emit layoutAboutToBeChanged();
    // The persistent indexes, which hold the view's current row and selection, are remembered by
    // entry rather than row and then moved to where those entries stand after the rebuild. For
    // example, entry 5 shown at row 2 before and row 0 after moves from (2, c) to (0, c).
    const QModelIndexList before = persistentIndexList();
    QVector<int> beforeEntries;
    // A persistent row beyond the shown ones records -1 and becomes an invalid index.
    for (const QModelIndex &i : before)
        beforeEntries.append(i.row() < m_visible.size() ? m_visible.at(i.row()) : -1);
    m_sortColumn = column;
    m_sortOrder = order;
    rebuildVisible();
    QVector<int> rowOfEntry(m_entries.size(), -1);
    for (int row = 0; row < m_visible.size(); ++row)
        rowOfEntry[m_visible.at(row)] = row;
    QModelIndexList after;
    for (int k = 0; k < before.size(); ++k) {
        const int entry = beforeEntries.at(k);
        after.append(entry >= 0 && rowOfEntry.at(entry) >= 0 ? index(rowOfEntry.at(entry), before.at(k).column())
                                                             : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void ConfigurationListModel::rebuildVisible()
{
    // Rebuilt from scratch on each call: the filter picks entries in listing order, then the sort
    // reorders them.
    m_visible.clear();
    m_visible.reserve(m_entries.size());
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_filterKey.isEmpty()) {
            m_visible.append(i);
            continue;
        }
        Entry &e = m_entries[i];
        // Keys are made only once a non-empty filter is applied, and are kept for later filters.
        if (e.key.isNull())
            e.key = foldConfigurationName(e.name);
        if (e.key.contains(m_filterKey))
            m_visible.append(i);
    }
    // By name, the listing order already is the ascending order, so no summaries are read;
    // descending just reverses it.
    if (m_sortColumn != ColName) {
        // Sorting by a column needs that column of every row shown; ties keep the order by name. The keys are
        // taken once, so a sort of ten thousand rows costs no more conversions than rows.
        auto keyOf = [this](int entry) -> qint64 {
            const ConfigurationSummary &s = loaded(entry).summary;
            // A configuration with no valid date gets the lowest key, so it comes first ascending
            // and last descending.
            auto time = [](const QDateTime &t) { return t.isValid() ? t.toMSecsSinceEpoch() : LLONG_MIN; };
            switch (m_sortColumn) {
            case ColDevice:
                return s.deviceVariant;
            case ColMode:
                return s.mode;
            case ColRows:
                return s.tableRows;
            case ColLastChange:
                return time(s.lastChange);
            case ColLastSend:
                return time(s.lastSend);
            default:
                return 0;
            }
        };
        std::vector<std::pair<qint64, int>> keyed;
        keyed.reserve(m_visible.size());
        for (int entry : m_visible)
            keyed.emplace_back(keyOf(entry), entry);
        const bool ascending = m_sortOrder == Qt::AscendingOrder;
        // The descending case swaps operands instead of reversing the result, so with
        // std::stable_sort, rows of equal key keep their A-to-Z name order in both directions. For
        // example, two configurations with 12 table rows stay in name order whether the sort goes
        // up or down.
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto &a, const auto &b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        for (qsizetype i = 0; i < m_visible.size(); ++i)
            m_visible[i] = keyed[size_t(i)].second;
    } else if (m_sortOrder == Qt::DescendingOrder) {
        std::reverse(m_visible.begin(), m_visible.end());
    }
}
