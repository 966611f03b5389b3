#pragma once
// The Open dialog's table of configurations: the names come from one folder listing, and the columns of a
// row are read only when the row is shown or a sort needs them, so the dialog appears at once however many
// configurations there are. Sorting and filtering work on the model's own rows, without a proxy.

#include "Configurations.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class ConfigurationListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColName, ColDevice, ColMode, ColRows, ColLastChange, ColLastSend, ColumnCount };

    explicit ConfigurationListModel(QObject *parent = nullptr);

    // Replaces the rows with `names` (in listing order) of the configurations under `projectsFolder`.
    void setConfigurations(const QString &projectsFolder, const QStringList &names);
    // Shows only the configurations whose name contains `text`, without regard to case.
    void setFilterText(const QString &text);
    QString filterText() const { return m_filter; }

    int totalCount() const { return int(m_entries.size()); }
    QString nameAt(int row) const;
    // The row showing `name` (exactly), or -1.
    int rowOfName(const QString &name) const;
    // The columns of the configuration in `row`, read when first asked for.
    const ConfigurationSummary &summaryAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // After a change of language.
    void retranslate();

    static QString dateText(const QDateTime &when);

private:
    struct Entry
    {
        QString name;
        QString key;   // the name case-folded, for the filter (made when a filter is first set)
        mutable bool loaded = false;
        mutable ConfigurationSummary summary;
    };
    const Entry &loaded(int entry) const;
    void rebuildVisible();

    QString m_projectsFolder;
    QVector<Entry> m_entries;   // in listing order (by name)
    QVector<int> m_visible;     // entries shown, in display order
    QString m_filter;
    QString m_filterKey;
    int m_sortColumn = ColName;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
