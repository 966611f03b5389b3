#pragma once
// The rows of the translate table that look wrong, listed under the grid: a title with
// their number, a button that hides the list, and one line per finding. Choosing a line
// names its row.

#include "TableLint.h"

#include <QList>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;

class FindingsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit FindingsPanel(QWidget *parent = nullptr);

    // The texts of the string table (the hide button's hint).
    void setLang();
    // Lists `findings` (or says that nothing looks wrong); the chosen line stays chosen.
    void setFindings(const QList<TableFinding> &findings);
    void clear();
    // The height that shows the title and the listed lines, at most `lines` of them, without empty space.
    int fittingHeight(int lines = 8) const;

    QLabel *title() const { return m_title; }
    QListWidget *list() const { return m_list; }
    QToolButton *hideButton() const { return m_hide; }

signals:
    // The user chose the finding about data row `row` (1..2000).
    void rowChosen(int row);

private:
    void choose(QListWidgetItem *item);

    QLabel *m_title = nullptr;
    QListWidget *m_list = nullptr;
    QToolButton *m_hide = nullptr;
};
