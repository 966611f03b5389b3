/*
 * Shows a dialog listing the send records of the workspace's configuration folder. For the
 * selected record it fills three read-only tabs: its differences from the next record in the list,
 * its differences from the configuration as it is now, and what the updater printed. reload()
 * rebuilds the list from listSendRecords and reselects a record by id, while LV_SendsChange()
 * reads m_records by row index, so the rows and m_records must stay in the same order. Restore
 * puts a record's documents back through restoreSendRecord and sets m_restored once an undo record
 * was made.
 */
#include "UHistory.h"

#include "ConfigDiff.h"
#include "ConfigDiffText.h"
#include "MessageBoxes.h"
#include "PictureButton.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QDir>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QHelpEvent>
#include <QShowEvent>
#include <QToolTip>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

constexpr int kMargin = 10;

QString timeShown(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Maps the stored way names to the user's language; any other name is shown as stored.
QString wayShown(const QString &via)
{
    if (via == QLatin1String("network"))
        return Str(StringId::Network);
    if (via == QLatin1String("serial"))
        return Str(StringId::Serial);
    if (via == QLatin1String("usb"))
        return Str(StringId::USB);
    return via;
}

QString targetShown(const SendRecordSummary &s)
{
    // A BeforeRestore record has no target or way, so its target column shows a dash.
    if (s.kind == SendRecord::Kind::BeforeRestore)
        return QStringLiteral("-");
    return QStringLiteral("%1 (%2)").arg(s.target, wayShown(s.via));
}

// If either snapshot fails to load, its error alone becomes a single line. The after snapshot is
// not loaded when the before one failed.
QList<DiffLine> diffLines(const QString &beforeFolder, const QString &afterFolder)
{
    const ConfigSnapshot before = loadConfigSnapshot(beforeFolder);
    if (!before.error.isEmpty())
        return {{before.error, QString(), before.error}};
    const ConfigSnapshot after = loadConfigSnapshot(afterFolder);
    if (!after.error.isEmpty())
        return {{after.error, QString(), after.error}};
    return describeConfigDiffLines(diffConfigurations(before, after));
}

// A diff as the editors name things; hovering a parameter's line shows it as its document holds it.
class DiffPane : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

    // Keeps one document entry per DiffLine, in order, so the block number found under the mouse
    // indexes the text for that line's tooltip.
    void setLines(const QList<DiffLine> &lines)
    {
        QStringList texts;
        m_documentLines.clear();
        for (const DiffLine &line : lines) {
            texts << line.text;
            m_documentLines << line.document;
        }
        setPlainText(texts.join(QLatin1Char('\n')));
    }
    void setText(const QString &text)
    {
        // Plain messages carry no document lines, so clearing the list stops stale tooltips from a
        // previous diff.
        m_documentLines.clear();
        setPlainText(text);
    }

protected:
    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QTextCursor at = cursorForPosition(help->pos());
            // QStringList::value gives an empty string for a block past the list, so such blocks
            // show no tip.
            const QString tip = m_documentLines.value(at.blockNumber());
            const QRect line = cursorRect(at);
            // cursorForPosition snaps to the nearest block even in empty space below the text; the
            // vertical check shows a tip only when the mouse is on the line itself.
            if (!tip.isEmpty() && help->pos().y() >= line.top() && help->pos().y() <= line.bottom())
                QToolTip::showText(help->globalPos(), tip, viewport());
            else
                QToolTip::hideText();
            // Returning true in both branches consumes every tooltip event, so the base class
            // never shows its own.
            return true;
        }
        return QPlainTextEdit::viewportEvent(event);
    }

private:
    QStringList m_documentLines;
};

QString outputText(const SendRecordSummary &s)
{
    if (s.kind == SendRecord::Kind::BeforeRestore)
        return Str(StringId::KeptBeforeRestore);
    QStringList lines;
    lines << s.message << QString();
    lines << Str(StringId::Updater).arg(s.updater);
    if (!s.commandLine.isEmpty())
        lines << Str(StringId::CommandLine).arg(s.commandLine);
    lines << bankFilesLine(s);
    lines << QString();
    const QByteArray output = readSendRecordOutput(s.folder);
    if (output.trimmed().isEmpty()) {
        lines << Str(StringId::UpdaterPrintedNothing);
    } else {
        lines << Str(StringId::WhatUpdaterPrinted);
        // The updater's output is decoded with the local 8-bit encoding.
        lines << QString::fromLocal8Bit(output);
    }
    return lines.join(QLatin1Char('\n'));
}

// DiffPane inherits QPlainTextEdit's constructors, so the same template builds both kinds of pane.
template<typename Pane = QPlainTextEdit>
Pane *makePane(QWidget *parent, const char *name)
{
    auto *pane = new Pane(parent);
    pane->setObjectName(QString::fromLatin1(name));
    pane->setReadOnly(true);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    return pane;
}

} // namespace

TFHistory::TFHistory(const Workspace &workspace, QWidget *parent)
    : TDialogFrame(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("FHistory"));
    // Clearing the fixed-size hint lets the dialog be resized, and resizeEvent then lays the
    // controls out again.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    L_SW_Code->setText(SoftwareCode);

    LV_Sends = new QTreeWidget(P_Content);
    LV_Sends->setObjectName(QStringLiteral("LV_Sends"));
    LV_Sends->setColumnCount(3);
    LV_Sends->setRootIsDecorated(false);
    LV_Sends->setUniformRowHeights(true);
    LV_Sends->setAllColumnsShowFocus(true);
    LV_Sends->setSelectionMode(QAbstractItemView::SingleSelection);
    LV_Sends->header()->setStretchLastSection(true);
    LV_Sends->setColumnWidth(0, 150);
    LV_Sends->setColumnWidth(1, 230);
    connect(LV_Sends, &QTreeWidget::currentItemChanged, this, [this] { LV_SendsChange(); });

    PC_Changes = new QTabWidget(P_Content);
    PC_Changes->setObjectName(QStringLiteral("PC_Changes"));
    M_Before = makePane<DiffPane>(PC_Changes, "M_Before");
    M_Now = makePane<DiffPane>(PC_Changes, "M_Now");
    M_Output = makePane(PC_Changes, "M_Output");
    PC_Changes->addTab(M_Before, QString());
    PC_Changes->addTab(M_Now, QString());
    PC_Changes->addTab(M_Output, QString());

    setBandButtonMetrics(110, 28, 15);
    Btn_Restore = addBandButton(QString(), Glyphs::previous());
    Btn_Restore->setObjectName(QStringLiteral("Btn_Restore"));
    Btn_Close = addBandButton(QString(), Glyphs::cancel());
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    connect(Btn_Restore, &QPushButton::clicked, this, &TFHistory::Btn_RestoreClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);

    setClientSize(760, 540, false);
    setMinimumSize(520, 380);
    Set_Lang();
    layoutControls();
}

void TFHistory::Set_Lang()
{
    setWindowTitle(Str(StringId::History));
    L_SW_Desc->setText(Str(StringId::SendsConfigurationWhatChanged));
    LV_Sends->setHeaderLabels({Str(StringId::Time), Str(StringId::Target), Str(StringId::Outcome)});
    PC_Changes->setTabText(0, Str(StringId::AgainstSendBefore));
    PC_Changes->setTabText(1, Str(StringId::AgainstConfigurationNow));
    PC_Changes->setTabText(2, Str(StringId::UpdaterOutput));
    Btn_Restore->setText(Str(StringId::Restore));
    Btn_Close->setText(Str(StringId::Close));
    layoutBands();
    // While visible, a language change rebuilds the list and reselects the current record by the
    // id stored in column 0, so the diff and output texts are rebuilt in the new language.
    if (isVisible())
        reload(LV_Sends->currentItem() ? LV_Sends->currentItem()->data(0, Qt::UserRole).toString() : QString());
}

void TFHistory::showEvent(QShowEvent *event)
{
    TDialogFrame::showEvent(event);
    // Only shows the program asks for reset m_restored and reload; a show event raised by the
    // window system does neither.
    if (!event->spontaneous())
        FormShow();
}

void TFHistory::resizeEvent(QResizeEvent *event)
{
    TDialogFrame::resizeEvent(event);
    layoutControls();
}

void TFHistory::layoutControls()
{
    const int w = P_Content->width() - 2 * kMargin;
    const int h = P_Content->height() - 2 * kMargin;
    // The list takes two fifths of the height, at least 90. Example: h = 500 gives a 200 list and
    // 292 for the tabs; h = 150 gives a 90 list and max(60, 52) = 60 for the tabs.
    const int listHeight = qMax(90, h * 2 / 5);
    LV_Sends->setGeometry(kMargin, kMargin, w, listHeight);
    PC_Changes->setGeometry(kMargin, kMargin + listHeight + 8, w, qMax(60, h - listHeight - 8));
}

void TFHistory::FormShow()
{
    m_restored = false;
    reload(QString());
}

void TFHistory::reload(const QString &select)
{
    m_records = listSendRecords(m_workspace.ConfigFolder);
    // The blocker stops clear() and setCurrentItem() from calling LV_SendsChange() on each change;
    // it is called once at the end instead.
    const QSignalBlocker blocker(LV_Sends);
    LV_Sends->clear();
    QTreeWidgetItem *selected = nullptr;
    for (const SendRecordSummary &s : m_records) {
        auto *item = new QTreeWidgetItem(LV_Sends, {timeShown(s.time), targetShown(s), sendRecordOutcomeLabel(s)});
        item->setData(0, Qt::UserRole, s.id);
        item->setToolTip(2, s.message);
        // Only a failed Send is red; a succeeded record of any kind is green, and any other record
        // keeps the default colour.
        if (s.kind == SendRecord::Kind::Send && !s.succeeded())
            item->setForeground(2, QColor(190, 30, 30));
        else if (s.succeeded())
            item->setForeground(2, QColor(0, 128, 0));
        // An empty select picks the first row; otherwise the row with the matching id. If no id
        // matches, the check below falls back to row 0.
        if (s.id == select || (!selected && select.isEmpty()))
            selected = item;
    }
    if (!selected && LV_Sends->topLevelItemCount() > 0)
        selected = LV_Sends->topLevelItem(0);
    LV_Sends->setCurrentItem(selected);
    LV_SendsChange();
}

void TFHistory::LV_SendsChange()
{
    const int i = LV_Sends->currentItem() ? LV_Sends->indexOfTopLevelItem(LV_Sends->currentItem()) : -1;
    Btn_Restore->setEnabled(i >= 0);
    // Covers no selection, and an index past m_records. The no-sends text shows only when there
    // are no records at all.
    if (i < 0 || i >= m_records.size()) {
        const QString none = m_records.isEmpty() ? Str(StringId::NoSendsRecordedYet) : QString();
        static_cast<DiffPane *>(M_Before)->setText(none);
        static_cast<DiffPane *>(M_Now)->setText(none);
        M_Output->setPlainText(none);
        return;
    }
    const SendRecordSummary &s = m_records.at(i);
    // M_Before and M_Now are the diff panes made above.
    auto *before = static_cast<DiffPane *>(M_Before);
    // The next record in m_records is treated as the send before this one, so the last record has
    // nothing to compare against.
    if (i + 1 < m_records.size())
        before->setLines(diffLines(m_records.at(i + 1).folder, s.folder));
    else
        before->setText(Str(StringId::OldestSendKeptNone));
    static_cast<DiffPane *>(M_Now)->setLines(diffLines(s.folder, m_workspace.ConfigFolder));
    M_Output->setPlainText(outputText(s));
}

void TFHistory::Btn_RestoreClick()
{
    const int i = LV_Sends->currentItem() ? LV_Sends->indexOfTopLevelItem(LV_Sends->currentItem()) : -1;
    if (i < 0 || i >= m_records.size())
        return;
    // Copied rather than referenced, because reload() replaces m_records.
    const SendRecordSummary s = m_records.at(i);
    if (!askYesNo(this, Str(StringId::PutDocumentsSendBack).arg(timeShown(s.time))))
        return;
    QString undo;
    QString error;
    const bool ok = restoreSendRecord(m_workspace.ConfigFolder, s.folder, RecordsKept, &undo, &error);
    // m_restored is set whenever an undo record was made, even when ok is false.
    if (!undo.isEmpty())
        m_restored = true;
    if (!ok) {
        showErrorMessage(this, Str(StringId::RestoreDidNotComplete).arg(error));
        // The list is reloaded after a failure too, so it shows the records as listSendRecords now
        // finds them.
        reload(s.id);
        return;
    }
    SendRecordSummary kept;
    // The undo record's time goes into the message, so the user can find the state from before the
    // restore in the list.
    readSendRecordSummary(undo, &kept);
    showInformationMessage(this, Str(StringId::DocumentsSendBackConfiguration).arg(timeShown(s.time), timeShown(kept.time)));
    reload(s.id);
}
