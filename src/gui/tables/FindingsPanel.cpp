/*
 * Builds the findings list shown under the translate table grid and turns a clicked or current
 * line into the data row it names. setFindings rebuilds the list with the list's signals blocked,
 * so refilling never emits rowChosen. Each finding line carries its row under kRowRole; the
 * "nothing looks wrong" line carries none, so choosing it does nothing. fittingHeight sizes the
 * panel from the title row plus up to a given number of list lines.
 */
#include "FindingsPanel.h"

#include "GridView.h"
#include "PictureButton.h"
#include "StringTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Holds the 1-based data row of each finding's line; the placeholder line has no value here, which
// reads as 0.
constexpr int kRowRole = Qt::UserRole + 1;
}

FindingsPanel::FindingsPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("P_Findings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(6, 0, 2, 0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("L_Findings"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_hide = new QToolButton(this);
    m_hide->setObjectName(QStringLiteral("Btn_HideFindings"));
    m_hide->setAutoRaise(true);
    m_hide->setIcon(Glyphs::cancel());
    titleRow->addWidget(m_title);
    titleRow->addStretch(1);
    titleRow->addWidget(m_hide);
    layout->addLayout(titleRow);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("LB_Findings"));
    m_list->setFont(TGridView::gridFont(false));
    m_list->setIconSize(QSize(14, 14));
    layout->addWidget(m_list);

    // Hiding only hides the panel; the list keeps its lines.
    connect(m_hide, &QToolButton::clicked, this, &QWidget::hide);
    connect(m_list, &QListWidget::itemClicked, this, &FindingsPanel::choose);
    // Moving through the list with the keys also names a row. A click on a line that was not
    // current triggers both this connection and itemClicked.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) { choose(item); });
}

void FindingsPanel::setLang()
{
    m_hide->setToolTip(Str(StringId::HideFindings));
}

void FindingsPanel::clear()
{
    m_list->clear();
}

void FindingsPanel::setFindings(const QList<TableFinding> &findings)
{
    const int keep = m_list->currentRow();
    // Clearing and refilling change the current item; blocking the signals keeps those changes
    // from reaching choose and emitting rowChosen.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_title->setText(Str(StringId::Findings).arg(findings.size()));
    if (findings.isEmpty()) {
        auto *item = new QListWidgetItem(Str(StringId::NothingLooksWrong), m_list);
        // Enabled but not selectable, so this line cannot become the current one.
        item->setFlags(Qt::ItemIsEnabled);
        return;
    }
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const TableFinding &f : findings) {
        auto *item = new QListWidgetItem(warning, tableFindingMessage(f), m_list);
        item->setData(kRowRole, f.row);
    }
    // Restored while the signals are still blocked, so keeping the choice does not name the row
    // again.
    if (keep >= 0 && keep < m_list->count())
        m_list->setCurrentRow(keep);
}

void FindingsPanel::choose(QListWidgetItem *item)
{
    if (!item)
        return;
    const int row = item->data(kRowRole).toInt();
    // Rows start at 1, so the 0 read from a line without row data is ignored.
    if (row >= 1)
        emit rowChosen(row);
}

int FindingsPanel::fittingHeight(int lines) const
{
    const int shown = std::clamp(m_list->count(), 1, lines);
    // With no items, the list's font height gives the line height.
    const int row = m_list->count() ? m_list->sizeHintForRow(0) : m_list->fontMetrics().height();
    const QMargins margins = layout()->contentsMargins();
    // Adds the layout margins and spacing, the taller of the title and the hide button, the lines,
    // the list frame on both sides, and 4 extra pixels.
    return margins.top() + margins.bottom() + layout()->spacing() + std::max(m_title->sizeHint().height(), m_hide->sizeHint().height())
           + shown * row + 2 * m_list->frameWidth() + 4;
}
