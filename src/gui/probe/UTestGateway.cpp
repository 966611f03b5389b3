/*
 * Drives a window that probes a gateway. It can read every row of the active configuration's
 * translate table, send single read requests, and send confirmed writes. It can also repeat passes
 * on a timer, while logging frames and, if asked, values to a CSV file. A button builds a
 * ProbeTarget from the address boxes, startSession creates a ProbeRunner that keeps its connection
 * open, and startPass or startWrite hands the work to a QThread through startWorker. The worker
 * queues each row, frame and result back to this window's thread, where rowDone, runFinished and
 * writeDone fill one of two panes (table rows or single requests) and then call afterWork, which
 * joins the thread and picks the next step. Only one worker runs at a time: while m_thread is set,
 * a pass waits in m_passDue, a write waits in m_pendingWrite, and a close waits in
 * m_closeWhenDone.
 */
#include "UTestGateway.h"

#include "FileDialogs.h"
#include "GridView.h"
#include "MessageBoxes.h"
#include "PictureButton.h"
#include "QtTranslations.h"
#include "TableCsv.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULinkHealth.h"
#include "ULanguage.h"
#include "XmlDocs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Used as the QPlainTextEdit block limit, so once the log holds this many lines the oldest ones
// drop off the top.
constexpr int kLogLines = 200000;   // the log keeps the latest lines of a long watch
// The values tooltip in showValues puts this many "address: value" pairs on each line; 20 values
// give lines of 8, 8 and 4.
constexpr int kValuesPerTipLine = 8;
constexpr int kValuesInQuestion = 16;   // a confirmation lists the first values of a long write

// Colour of the Result cell: green for an answer, orange for an exception reply, red for a
// timeout, a lost connection or a bad answer, and grey for rows not read or stopped. An outcome
// outside the switch gets an invalid QColor.
QColor outcomeColour(ProbeOutcome outcome)
{
    switch (outcome) {
    case ProbeOutcome::Answered: return QColor(0, 128, 0);
    case ProbeOutcome::Exception: return QColor(190, 95, 0);
    case ProbeOutcome::Timeout:
    case ProbeOutcome::ConnectionLost:
    case ProbeOutcome::BadAnswer: return QColor(200, 0, 0);
    case ProbeOutcome::NotRead:
    case ProbeOutcome::Stopped: return QColor(110, 110, 110);
    }
    return QColor();
}

// Background of a values cell whose words differ from what the previous pass read (see
// showValues).
QColor changedColour()
{
    return QColor(255, 240, 170);
}

// A negative unit, address or count shows as an empty cell rather than as a number.
QString numberText(int n)
{
    return n >= 0 ? QString::number(n) : QString();
}

// Builds a spin box with a range and a fixed width; for the non-negative ranges used here it
// starts at the low end until the caller sets a value.
QSpinBox *spinBox(QWidget *parent, int low, int high, int width)
{
    auto *s = new QSpinBox(parent);
    s->setRange(low, high);
    s->setFixedWidth(width);
    return s;
}

// "Function 16 / Preset Multiple Registers" and the like, from the enabled-functions list.
QString functionText(int function)
{
    // Each write function has a text of its own. Read functions from ReadCoils to
    // ReadInputRegisters take consecutive string ids offset by their code, and any other code
    // yields an empty string.
    switch (function) {
    case WriteSingleCoil: return Str(511);
    case WriteSingleRegister: return Str(512);
    case WriteMultipleCoils: return Str(514);
    case WriteMultipleRegisters: return Str(515);
    default: return function >= ReadCoils && function <= ReadInputRegisters ? Str(506 + function) : QString();
    }
}

// "100" or "100–102".
QString rangeText(int first, int count)
{
    // The last address is first + count - 1, so first 100 with count 3 gives "100–102"; a count of
    // 0 or 1 gives the first address alone.
    return count > 1 ? QStringLiteral("%1\u2013%2").arg(first).arg(first + count - 1) : QString::number(first);
}

// Coils rather than registers: a read of bits, or a write of coils.
bool bitJob(const ProbeJob &job)
{
    // The second test catches a write whose read counterpart is ReadCoils, so coil writes are
    // treated like coil reads and get no register format.
    return isBitFunction(job.function) || readFunctionOf(job.function) == ReadCoils;
}

// What a write to the job's points is sent with: coils and holding registers can be written.
int writeFunctionOfJob(const ProbeJob &job)
{
    // A write job is mapped back to its read function, so that writeFunctionFor always chooses
    // from a read function and the count.
    const int read = isWriteFunction(job.function) ? readFunctionOf(job.function) : job.function;
    // A job that carries a notReadReason gives 0, which writableRow and A_WriteToRowClick take as
    // "this row cannot be written".
    return job.notReadReason.isEmpty() ? writeFunctionFor(read, job.count) : 0;
}

// A result grid whose current cell never scrolls it sideways: the values column can be far wider
// than the grid, and a click on it must not carry the other columns out of sight.
class ResultGrid : public TGridView
{
public:
    using TGridView::TGridView;
    // Remembers the horizontal scroll position, lets the base class scroll as usual, then restores
    // that position, so only the vertical part of the scroll takes effect.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override
    {
        const int across = horizontalScrollBar()->value();
        TGridView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(across);
    }
};

// The Format list; a bit row, which has no choice, shows its format as plain text.
class FormatList : public TListColumnDelegate
{
public:
    using TListColumnDelegate::TListColumnDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Editable Format cells (register rows) are drawn as a list. Bit rows fall back to the
        // plain styled-item painting, so they show no list arrow.
        if (index.flags() & Qt::ItemIsEditable)
            TListColumnDelegate::paint(painter, option, index);
        else
            QStyledItemDelegate::paint(painter, option, index);
    }
};

} // namespace

// Builds the widgets in screen order: target, table buttons, request grid, watch options, status,
// then the results and log splitter and the band buttons. It then wires the signals, and Set_Lang
// fills every text. Set_Lang must run after the panes and lists exist, because it reads and
// refills them.
TFTestGateway::TFTestGateway(const Workspace &workspace, QWidget *parent)
    : TDialogFrame(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("FTestGateway"));
    // Clears the fixed-size dialog hint so that the window can be resized.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    L_SW_Code->setText(SoftwareCode);

    auto *content = new QVBoxLayout(P_Content);
    content->setContentsMargins(16, 10, 16, 8);
    content->setSpacing(8);

    auto *target = new QHBoxLayout;
    L_Address = new QLabel(P_Content);
    CB_Address = new QComboBox(P_Content);
    CB_Address->setObjectName(QStringLiteral("CB_Address"));
    // Editable so that any address can be typed, while NoInsert keeps typed text out of the list,
    // which FormShow fills from the configuration and the last update.
    CB_Address->setEditable(true);
    CB_Address->setInsertPolicy(QComboBox::NoInsert);
    CB_Address->setFixedWidth(160);
    L_Port = new QLabel(P_Content);
    // Ports 1 to 65535; FormShow replaces the value with the configuration's port.
    E_Port = spinBox(P_Content, 1, 65535, 80);
    E_Port->setObjectName(QStringLiteral("E_Port"));
    L_Timeout = new QLabel(P_Content);
    // Milliseconds from 10 to 60000, 1000 by default. The value becomes ProbeTarget.timeoutMs and
    // is also passed to outcomeText for the Result texts.
    E_Timeout = spinBox(P_Content, 10, 60000, 80);
    E_Timeout->setObjectName(QStringLiteral("E_Timeout"));
    E_Timeout->setValue(1000);
    target->addWidget(L_Address);
    target->addWidget(CB_Address);
    target->addSpacing(16);
    target->addWidget(L_Port);
    target->addWidget(E_Port);
    target->addSpacing(16);
    target->addWidget(L_Timeout);
    target->addWidget(E_Timeout);
    target->addStretch(1);
    content->addLayout(target);

    auto *table = new QHBoxLayout;
    Btn_ReadAll = new TLbButton(P_Content);
    Btn_ReadAll->setObjectName(QStringLiteral("Btn_ReadAll"));
    Btn_ReadAll->setGlyph(Glyphs::table());
    Btn_ReadAll->setMinimumSize(150, 28);
    L_Rows = new QLabel(P_Content);
    L_Rows->setObjectName(QStringLiteral("L_Rows"));
    L_Rows->setWordWrap(true);
    table->addWidget(Btn_ReadAll);
    Btn_LinkHealth = new TLbButton(P_Content);
    Btn_LinkHealth->setObjectName(QStringLiteral("Btn_LinkHealth"));
    Btn_LinkHealth->setGlyph(Glyphs::ping());
    Btn_LinkHealth->setMinimumSize(150, 28);
    table->addWidget(Btn_LinkHealth);
    table->addSpacing(10);
    table->addWidget(L_Rows, 1);
    content->addLayout(table);

    // The single request and the write share their columns, so that their boxes line up.
    auto *requests = new QGridLayout;
    requests->setHorizontalSpacing(6);
    requests->setVerticalSpacing(6);
    L_Single = new QLabel(P_Content);
    QFont bold = L_Single->font();
    bold.setBold(true);
    L_Single->setFont(bold);
    CB_Function = new QComboBox(P_Content);
    CB_Function->setObjectName(QStringLiteral("CB_Function"));
    L_Unit = new QLabel(P_Content);
    E_Unit = spinBox(P_Content, 0, 255, 60);
    E_Unit->setObjectName(QStringLiteral("E_Unit"));
    E_Unit->setValue(1);
    L_SAddress = new QLabel(P_Content);
    E_SAddress = spinBox(P_Content, 0, 65535, 80);
    E_SAddress->setObjectName(QStringLiteral("E_SAddress"));
    L_Count = new QLabel(P_Content);
    // The upper limit is kMaxReadBits whatever function is chosen.
    E_Count = spinBox(P_Content, 1, kMaxReadBits, 70);
    E_Count->setObjectName(QStringLiteral("E_Count"));
    E_Count->setValue(10);
    Btn_Send = new TLbButton(P_Content);
    Btn_Send->setObjectName(QStringLiteral("Btn_Send"));
    Btn_Send->setGlyph(Glyphs::next());
    Btn_Send->setMinimumSize(90, 28);

    L_Write = new QLabel(P_Content);
    L_Write->setFont(bold);
    CB_WFunction = new QComboBox(P_Content);
    CB_WFunction->setObjectName(QStringLiteral("CB_WFunction"));
    L_WUnit = new QLabel(P_Content);
    E_WUnit = spinBox(P_Content, 0, 255, 60);
    E_WUnit->setObjectName(QStringLiteral("E_WUnit"));
    E_WUnit->setValue(1);
    L_WAddress = new QLabel(P_Content);
    E_WAddress = spinBox(P_Content, 0, 65535, 80);
    E_WAddress->setObjectName(QStringLiteral("E_WAddress"));
    L_WFormat = new QLabel(P_Content);
    CB_WFormat = new QComboBox(P_Content);
    CB_WFormat->setObjectName(QStringLiteral("CB_WFormat"));
    L_WValues = new QLabel(P_Content);
    E_WValues = new QLineEdit(P_Content);
    E_WValues->setObjectName(QStringLiteral("E_WValues"));
    E_WValues->setMinimumWidth(100);
    Btn_Write = new TLbButton(P_Content);
    Btn_Write->setObjectName(QStringLiteral("Btn_Write"));
    Btn_Write->setGlyph(Glyphs::upload());
    Btn_Write->setMinimumSize(90, 28);

    // The lists show their whole texts in every language; the values box takes what is left.
    for (QComboBox *list : {CB_Function, CB_WFunction, CB_WFormat}) {
        // AdjustToContents with a Minimum policy makes each list as wide as its longest item after
        // Set_Lang refills it.
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        list->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    // Puts each widget in its own column of the given row. A null entry leaves its column empty,
    // so the read and write rows keep matching columns.
    const auto place = [requests](int row, const QList<QWidget *> &widgets) {
        for (int c = 0; c < widgets.size(); ++c)
            if (widgets.at(c))
                requests->addWidget(widgets.at(c), row, c, Qt::AlignLeft | Qt::AlignVCenter);
    };
    // The function lists name their function: no label of their own.
    place(0, {L_Single, CB_Function, L_Unit, E_Unit, L_SAddress, E_SAddress, L_Count, E_Count});
    place(1, {L_Write, CB_WFunction, L_WUnit, E_WUnit, L_WAddress, E_WAddress, L_WFormat, CB_WFormat, L_WValues});
    // The values box alone takes column 9, the only stretching column; both action buttons share
    // column 10 after it.
    requests->addWidget(E_WValues, 1, 9);
    requests->addWidget(Btn_Send, 0, 10);
    requests->addWidget(Btn_Write, 1, 10);
    requests->setColumnStretch(9, 1);
    for (QLabel *label : {L_Unit, L_SAddress, L_Count, L_WUnit, L_WAddress, L_WFormat, L_WValues})
        label->setContentsMargins(8, 0, 0, 0);
    content->addLayout(requests);

    auto *watch = new QHBoxLayout;
    CB_Repeat = new QCheckBox(P_Content);
    CB_Repeat->setObjectName(QStringLiteral("CB_Repeat"));
    E_Repeat = new QDoubleSpinBox(P_Content);
    E_Repeat->setObjectName(QStringLiteral("E_Repeat"));
    // Repeat period from 0.1 s to 3600 s. runFinished turns it into milliseconds for the
    // single-shot timer, so 5.0 gives 5000 ms.
    E_Repeat->setRange(0.1, 3600);
    E_Repeat->setDecimals(1);
    E_Repeat->setSingleStep(0.5);
    E_Repeat->setSuffix(QStringLiteral(" s"));
    E_Repeat->setValue(5);
    E_Repeat->setFixedWidth(80);
    CB_Hex = new QCheckBox(P_Content);
    CB_Hex->setObjectName(QStringLiteral("CB_Hex"));
    CB_LogCsv = new QCheckBox(P_Content);
    CB_LogCsv->setObjectName(QStringLiteral("CB_LogCsv"));
    L_CsvLog = new QLabel(P_Content);
    L_CsvLog->setObjectName(QStringLiteral("L_CsvLog"));
    L_CsvLog->setMinimumWidth(40);
    // With the Ignored horizontal policy, a long file name shrinks the label instead of widening
    // the window; showCsvState puts the full path in the tooltip.
    L_CsvLog->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    PB_Progress = new QProgressBar(P_Content);
    PB_Progress->setObjectName(QStringLiteral("PB_Progress"));
    PB_Progress->setFixedWidth(200);
    // Range 0..1 while idle; startPass sets the maximum to the number of jobs in the pass.
    PB_Progress->setRange(0, 1);
    PB_Progress->setValue(0);
    watch->addWidget(CB_Repeat);
    watch->addWidget(E_Repeat);
    watch->addSpacing(20);
    watch->addWidget(CB_Hex);
    watch->addSpacing(20);
    watch->addWidget(CB_LogCsv);
    watch->addWidget(L_CsvLog, 1);
    watch->addSpacing(10);
    watch->addWidget(PB_Progress);
    content->addLayout(watch);

    auto *status = new QHBoxLayout;
    L_Summary = new QLabel(P_Content);
    L_Summary->setObjectName(QStringLiteral("L_Summary"));
    L_Summary->setFont(bold);
    L_Summary->setWordWrap(true);
    L_Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    L_Counters = new QLabel(P_Content);
    L_Counters->setObjectName(QStringLiteral("L_Counters"));
    L_Counters->setAlignment(Qt::AlignRight | Qt::AlignTop);
    L_Counters->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status->addWidget(L_Summary, 1);
    status->addSpacing(12);
    status->addWidget(L_Counters, 0, Qt::AlignTop);
    content->addLayout(status);

    // The results tabs and the frame log share the lower part 3 to 1, and neither can be collapsed
    // out of sight.
    auto *splitter = new QSplitter(Qt::Vertical, P_Content);
    splitter->setChildrenCollapsible(false);
    PC_Results = new QTabWidget(splitter);
    PC_Results->setObjectName(QStringLiteral("PC_Results"));
    PC_Results->setDocumentMode(true);
    Results = new QStandardItemModel(0, ColumnCount, this);
    sgResults = makeGrid(Results, PC_Results);
    sgResults->setObjectName(QStringLiteral("sgResults"));
    SingleResults = new QStandardItemModel(0, ColumnCount, this);
    sgSingle = makeGrid(SingleResults, PC_Results);
    sgSingle->setObjectName(QStringLiteral("sgSingle"));
    // Tab order must match Page (PageRows first, then PageSingle), because
    // Page(PC_Results->currentIndex()) and setCurrentIndex(PageRows) convert between the two
    // directly.
    PC_Results->addTab(sgResults, QString());
    PC_Results->addTab(sgSingle, QString());
    // Each Pane pairs a view with its model; pane(page) returns one of these two.
    m_rows.view = sgResults;
    m_rows.model = Results;
    m_single.view = sgSingle;
    m_single.model = SingleResults;
    M_Log = new QPlainTextEdit(splitter);
    M_Log->setObjectName(QStringLiteral("M_Log"));
    M_Log->setReadOnly(true);
    M_Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    M_Log->setMaximumBlockCount(kLogLines);
    M_Log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    content->addWidget(splitter, 1);

    A_WriteToRow = new QAction(this);
    A_WriteToRow->setObjectName(QStringLiteral("A_WriteToRow"));
    connect(A_WriteToRow, &QAction::triggered, this, &TFTestGateway::A_WriteToRowClick);

    setBandButtonMetrics(110, 28, 15);
    Btn_CopyLog = addBandButton(QString(), Glyphs::open());
    Btn_CopyLog->setObjectName(QStringLiteral("Btn_CopyLog"));
    Btn_SaveLog = addBandButton(QString(), Glyphs::newDocument());
    Btn_SaveLog->setObjectName(QStringLiteral("Btn_SaveLog"));
    Btn_Stop = addBandButton(QString(), Glyphs::cancel());
    Btn_Stop->setObjectName(QStringLiteral("Btn_Stop"));
    Btn_Close = addBandButton(QString(), Glyphs::close());
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));

    connect(Btn_ReadAll, &QPushButton::clicked, this, &TFTestGateway::Btn_ReadAllClick);
    // Does nothing while a pass or a watch is active or when the address is invalid. Otherwise it
    // opens the link-health window modally on the same target.
    connect(Btn_LinkHealth, &QPushButton::clicked, this, [this] {
        ProbeTarget target;
        if (active() || !readTarget(&target))
            return;
        TFLinkHealth health(m_workspace, target, this);
        health.exec();
    });
    connect(Btn_Send, &QPushButton::clicked, this, &TFTestGateway::Btn_SendClick);
    connect(Btn_Write, &QPushButton::clicked, this, &TFTestGateway::Btn_WriteClick);
    // Enter in the values box writes, with the same guards and confirmation as the button.
    connect(E_WValues, &QLineEdit::returnPressed, this, &TFTestGateway::Btn_WriteClick);
    connect(Btn_Stop, &QPushButton::clicked, this, &TFTestGateway::Btn_StopClick);
    connect(Btn_CopyLog, &QPushButton::clicked, this, &TFTestGateway::Btn_CopyLogClick);
    connect(Btn_SaveLog, &QPushButton::clicked, this, &TFTestGateway::Btn_SaveLogClick);
    connect(Btn_Close, &QPushButton::clicked, this, &TFTestGateway::reject);
    connect(CB_LogCsv, &QCheckBox::clicked, this, &TFTestGateway::CB_LogCsvClick);
    connect(CB_WFunction, &QComboBox::currentIndexChanged, this, &TFTestGateway::updateWriteFormat);
    // Switching hex redraws every values cell of both panes from the stored results; nothing is
    // sent.
    connect(CB_Hex, &QCheckBox::toggled, this, [this] {
        showAllValues(m_rows);
        showAllValues(m_single);
    });
    // Unchecking Repeat ends a watch that waits between passes. If a worker is running,
    // runFinished finds m_repeating false, and afterWork then ends the session.
    connect(CB_Repeat, &QCheckBox::toggled, this, [this](bool on) {
        if (!on && m_repeating) {
            m_repeating = false;
            if (!m_thread)
                endSession();
        }
    });
    for (Page page : {PageRows, PageSingle}) {
        // Only the user's choice in a Format cell counts. setRowCells, showValues and Set_Lang set
        // m_filling while they write cells, so their own edits are not taken as choices.
        connect(pane(page).model, &QStandardItemModel::itemChanged, this, [this, page](QStandardItem *item) {
            if (!m_filling && item->column() == ColFormat)
                formatChosen(page, item);
        });
        TGridView *view = pane(page).view;
        // A right click makes the cell under the pointer current and offers "Write to this row".
        // The action is enabled only for rows writableRow accepts, and the page is taken from the
        // tab that holds the view.
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &at) {
            const QModelIndex index = view->indexAt(at);
            if (!index.isValid())
                return;
            view->setCurrentIndex(index);
            A_WriteToRow->setEnabled(writableRow(Page(PC_Results->indexOf(view)), index.row()));
            QMenu menu(this);
            menu.addAction(A_WriteToRow);
            menu.exec(view->viewport()->mapToGlobal(at));
        });
    }

    // The log follows its newest line, unless the user has scrolled up to read; back at the end,
    // it follows again.
    QScrollBar *bar = M_Log->verticalScrollBar();
    // m_scrollingLog is set while the window itself moves the bar, so only the user's scrolling
    // changes m_followLog; being at the maximum counts as following.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (!m_scrollingLog)
            m_followLog = value >= bar->maximum();
    });
    // When new text grows the range, followLog moves to the new end if the log is following.
    connect(bar, &QScrollBar::rangeChanged, this, &TFTestGateway::followLog);

    // Single-shot: runFinished starts it once per finished pass, so passes never overlap and the
    // period runs from the end of one pass to the start of the next.
    m_repeat.setSingleShot(true);
    connect(&m_repeat, &QTimer::timeout, this, &TFTestGateway::startPass);
    // Frames arrive by the thousand; the log takes them in batches.
    m_logTimer.setInterval(50);
    connect(&m_logTimer, &QTimer::timeout, this, &TFTestGateway::flushLog);

    setClientSize(1200, 740, false);
    Set_Lang();
    // setRunning(false) enables the input boxes and, through updateReadAllState, sets Read all and
    // Link health from the configuration that FormShow has not loaded yet.
    setRunning(false);
}

// A worker that is still running is stopped and joined here, because its lambdas hold this and the
// raw runner. m_runner still exists at this point, since members are destroyed only after the
// destructor body.
TFTestGateway::~TFTestGateway()
{
    if (m_thread) {
        m_runner->stop();
        m_thread->wait();
        delete m_thread;
    }
}

// Creates a ResultGrid on a model. This window filters its viewport's events, so eventFilter can
// refit the values column whenever the viewport is resized.
TGridView *TFTestGateway::makeGrid(QStandardItemModel *model, QWidget *parent)
{
    auto *grid = new ResultGrid(parent);
    grid->setModel(model);
    grid->setFont(TGridView::gridFont(false));
    grid->horizontalHeader()->setFont(TGridView::gridFont(true));
    grid->verticalHeader()->hide();
    // Only the Format cells are editable: a double click, or a click on the selected row, opens the list.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                          | QAbstractItemView::EditKeyPressed);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Values are never cut short: their column is as wide as its longest text (fitValuesColumn).
    grid->setWordWrap(false);
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Ten widths, one per column in order; fitValuesColumn replaces the last (values) width.
    grid->setBaseColumnWidths({40, 110, 80, 80, 55, 130, 220, 60, 130, 200});
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->viewport()->installEventFilter(this);
    return grid;
}

// On a resize of either pane's viewport, refits its values column to the new room; every event
// still goes on to the base filter.
bool TFTestGateway::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        for (Page page : {PageRows, PageSingle})
            if (watched == pane(page).view->viewport())
                fitValuesColumn(pane(page));
    }
    return TDialogFrame::eventFilter(watched, event);
}

// Rebuilds every text in the current language. Lists are cleared and refilled with their current
// index kept, and each pane's headers, delegate and cell texts are redone, so the method can run
// again at any time after construction.
void TFTestGateway::Set_Lang()
{
    setWindowTitle(Str(StringId::TestGateway));
    L_SW_Desc->setText(Str(StringId::ReadTranslateTableThrough));
    L_Address->setText(Str(StringId::GatewayIPAddress));
    L_Port->setText(Str(StringId::Port));
    L_Timeout->setText(Str(StringId::TimeOutMs));
    Btn_ReadAll->setText(Str(StringId::ReadAllRows));
    Btn_LinkHealth->setText(Str(StringId::LinkHealthButton));
    L_Single->setText(Str(StringId::SingleRequest));
    // The index is kept across the refill; before the first fill it is -1, so the fallback
    // applies.
    const int function = CB_Function->currentIndex() >= 0 ? CB_Function->currentIndex() : 2;   // holding registers
    CB_Function->clear();
    for (int f = ReadCoils; f <= ReadInputRegisters; ++f)
        CB_Function->addItem(functionText(f), f);
    // Falls back to the first function if the refilled list is shorter than the saved index.
    CB_Function->setCurrentIndex(CB_Function->count() > function ? function : 0);
    L_Unit->setText(Str(StringId::Unit));
    L_SAddress->setText(Str(173));
    L_Count->setText(Str(StringId::Count));
    Btn_Send->setText(Str(StringId::Send));

    L_Write->setText(Str(StringId::WriteLabel));
    {
        // Blocked so that clearing and refilling does not run updateWriteFormat with an empty
        // selection; updateWriteFormat is called once afterwards instead.
        QSignalBlocker quiet(CB_WFunction);
        const int chosen = CB_WFunction->currentIndex() >= 0 ? CB_WFunction->currentIndex() : 3;   // 16
        CB_WFunction->clear();
        for (int f : {WriteSingleCoil, WriteSingleRegister, WriteMultipleCoils, WriteMultipleRegisters})
            CB_WFunction->addItem(functionText(f), f);
        CB_WFunction->setCurrentIndex(chosen);
    }
    L_WUnit->setText(Str(StringId::Unit));
    L_WAddress->setText(Str(173));
    L_WFormat->setText(Str(StringId::ValueFormatColumn));
    QStringList formatNames;
    for (const ValueFormat &f : registerFormats())
        formatNames << formatName(f);
    {
        // An index of -1 before the first fill becomes 0, the first register format.
        const int chosen = std::max(0, CB_WFormat->currentIndex());
        CB_WFormat->clear();
        CB_WFormat->addItems(formatNames);
        CB_WFormat->setCurrentIndex(chosen);
    }
    updateWriteFormat();
    L_WValues->setText(Str(StringId::Values));
    Btn_Write->setText(Str(StringId::WriteLabel));
    A_WriteToRow->setText(Str(StringId::WriteToThisRow));

    CB_Repeat->setText(Str(StringId::RepeatEvery));
    CB_Hex->setText(Str(StringId::Hexadecimal));
    CB_LogCsv->setText(Str(StringId::LogValuesCsv));
    Btn_CopyLog->setText(Str(StringId::CopyLog));
    Btn_SaveLog->setText(Str(StringId::SaveLog));
    Btn_Stop->setText(Str(StringId::Stop));
    Btn_Close->setText(Str(StringId::ProbeClose));
    PC_Results->setTabText(PageRows, Str(StringId::TableRows));
    PC_Results->setTabText(PageSingle, Str(StringId::SingleRequests));

    // The Format lists speak the new language, and so do the cells that name a format.
    for (Page page : {PageRows, PageSingle}) {
        Pane &p = pane(page);
        // A new delegate with the translated names replaces the old one, and the old one is
        // deleted only after the view holds the new one.
        auto *list = new FormatList(formatNames, this);
        p.view->setItemDelegateForColumn(ColFormat, list);
        delete p.formatList;
        p.formatList = list;
        // The ten labels follow the column order: row, type, unit, address, count, mnemonic,
        // result, time, format, values.
        p.model->setHorizontalHeaderLabels({Str(168), Str(169), Str(170), Str(171), Str(174), Str(175),
                                            Str(StringId::Result), Str(StringId::TimeMs),
                                            Str(StringId::ValueFormatColumn), Str(StringId::Values)});
        for (int c = 0; c < ColumnCount; ++c)
            p.model->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        p.view->fitColumnsToHeaders();
        // The Format column shows the longest name of a format whole, beside its list arrow.
        const QFontMetrics metrics(p.view->font());
        int widest = 0;
        for (const QString &name : std::as_const(formatNames))
            widest = std::max(widest, metrics.horizontalAdvance(name));
        // The widest name plus 28 pixels for the arrow and padding, but never narrower than
        // fitColumnsToHeaders made it.
        p.view->setColumnWidth(ColFormat, std::max(p.view->columnWidth(ColFormat), widest + 28));
        // Existing Format cells are relabelled under m_filling, so a renamed format is not taken
        // as a new choice. Rows that have a result are redrawn, so their Result texts change
        // language too.
        QScopedValueRollback filling(m_filling, true);
        for (int r = 0; r < p.jobs.size(); ++r) {
            if (QStandardItem *item = p.model->item(r, ColFormat))
                item->setText(bitJob(p.jobs.at(r)) ? Str(StringId::BitsFormat) : formatName(p.formats.value(r)));
            if (p.hasResult.value(r))
                showRow(p, r, p.results.at(r));
        }
        fitValuesColumn(p);
    }
    showTraffic();
    showCsvState();
    layoutBands();
}

void TFTestGateway::showEvent(QShowEvent *event)
{
    TDialogFrame::showEvent(event);
    // Only a show requested by the program reloads the configuration; a spontaneous show from the
    // window system does not.
    if (!event->spontaneous())
        FormShow();
}

void TFTestGateway::FormShow()
{
    // Reopening the window during a session keeps the running target and boxes as they are.
    if (active())
        return;
    m_config = loadProbeConfiguration(m_workspace.ConfigFolder);

    // The address the configuration gives the gateway first, then the one of the last update.
    CB_Address->clear();
    if (!m_config.address.isEmpty()) {
        CB_Address->addItem(m_config.address);
        CB_Address->setItemData(0, Str(StringId::ModbusTCPAddressConfiguration), Qt::ToolTipRole);
    }
    const QString last = m_workspace.LastIpAddress.trimmed();
    // The last-update address is added only if it is a valid probe address and is not already the
    // configuration's.
    if (isProbeAddress(last) && CB_Address->findText(last) < 0) {
        CB_Address->addItem(last);
        CB_Address->setItemData(CB_Address->count() - 1, Str(StringId::AddressLastUpdate), Qt::ToolTipRole);
    }
    // The configuration's address, when there is one, is item 0 and becomes current; an empty list
    // leaves no selection.
    CB_Address->setCurrentIndex(CB_Address->count() ? 0 : -1);
    E_Port->setValue(m_config.port);
    // The first table row's unit seeds both unit boxes, capped at 255; a negative unit leaves them
    // unchanged.
    if (!m_config.jobs.isEmpty() && m_config.jobs.first().unit >= 0) {
        E_Unit->setValue(std::min(255, m_config.jobs.first().unit));
        E_WUnit->setValue(E_Unit->value());
    }
    updateReadAllState();
}

// Checks for problems in a fixed order: natMode off, a table error, then an empty table. The first
// one found is shown in red. With none, it shows the row count and allows Read all and Link health
// while idle.
void TFTestGateway::updateReadAllState()
{
    QString text;
    bool problem = true;
    if (!m_config.natMode)
        text = Str(StringId::RoutingModeGatewayPasses);
    else if (!m_config.tableError.isEmpty())
        text = m_config.tableError;
    else if (m_config.jobs.isEmpty())
        text = Str(StringId::TranslateTableNoRows);
    else {
        text = Str(StringId::RowsTranslateTable).arg(m_config.jobs.size());
        problem = false;
    }
    L_Rows->setText(text);
    L_Rows->setStyleSheet(problem ? QStringLiteral("color: rgb(160,0,0);") : QString());
    Btn_ReadAll->setEnabled(!active() && !problem);
    Btn_LinkHealth->setEnabled(!active() && !problem);
}

void TFTestGateway::updateWriteFormat()
{
    // Coils are 0 and 1; the format matters to registers only.
    const bool coils = readFunctionOf(CB_WFunction->currentData().toInt()) == ReadCoils;
    CB_WFormat->setEnabled(!coils);
    L_WFormat->setEnabled(!coils);
}

// A session counts as active while a worker thread exists, and also while a watch waits between
// passes.
bool TFTestGateway::active() const
{
    return m_thread != nullptr || m_repeating;
}

// Locks the target and single-request boxes while running. The write button follows only the write
// state, so a write can be queued during a pass.
void TFTestGateway::setRunning(bool running)
{
    for (QWidget *w : std::initializer_list<QWidget *> {CB_Address, E_Port, E_Timeout, Btn_Send, CB_Function, E_Unit,
                                                        E_SAddress, E_Count})
        w->setEnabled(!running);
    Btn_Write->setEnabled(!m_pendingWrite && !m_writing);
    Btn_Stop->setEnabled(running);
    updateReadAllState();
}

// Checks the address text and fills the target from the address, port and timeout boxes. On a bad
// address it shows a message, focuses the box, returns false and leaves target untouched.
bool TFTestGateway::readTarget(ProbeTarget *target)
{
    const QString address = CB_Address->currentText().trimmed();
    if (!isProbeAddress(address)) {
        showErrorMessage(this, Str(StringId::IPAddressMustFour));
        CB_Address->setFocus();
        return false;
    }
    target->address = address;
    target->port = E_Port->value();
    target->timeoutMs = E_Timeout->value();
    return true;
}

void TFTestGateway::showTraffic()
{
    L_Counters->setText(trafficText(m_traffic));
}

void TFTestGateway::Btn_ReadAllClick()
{
    if (active() || m_config.jobs.isEmpty())
        return;
    ProbeTarget target;
    if (!readTarget(&target))
        return;
    // Rows are read as the table stands now, not as it stood when the window opened.
    m_config = loadProbeConfiguration(m_workspace.ConfigFolder);
    // The enable state recomputed from the freshly loaded table decides whether to go on, so a
    // table that has become empty or faulty stops here.
    updateReadAllState();
    if (!Btn_ReadAll->isEnabled())
        return;
    // The pass reads every job, and m_passRows maps pass position i to grid row i.
    fillRowsGrid(m_config.jobs);
    m_passPage = PageRows;
    m_passJobs = m_config.jobs;
    m_passRows.clear();
    for (int i = 0; i < m_passJobs.size(); ++i)
        m_passRows << i;
    PC_Results->setCurrentIndex(PageRows);
    // Traffic counters restart at zero for each click, not for each pass of a watch.
    m_traffic = {};
    startSession(target, CB_Repeat->isChecked());
    startPass();
}

void TFTestGateway::Btn_SendClick()
{
    if (active())
        return;
    ProbeTarget target;
    if (!readTarget(&target))
        return;
    // One read built from the request boxes. singleEntry reuses the Single entry of an identical
    // earlier request, otherwise appends a new one.
    const ProbeJob job
        = singleRequestJob(CB_Function->currentData().toInt(), E_Unit->value(), E_SAddress->value(), E_Count->value());
    m_passPage = PageSingle;
    m_passRows.clear();
    m_passRows << singleEntry(job);
    m_passJobs = {job};
    PC_Results->setCurrentIndex(PageSingle);
    // Makes the values cell of that entry current, so the user sees where the answer will land.
    m_single.view->setCurrentIndex(m_single.model->index(m_passRows.first(), ColValues));
    m_traffic = {};
    startSession(target, CB_Repeat->isChecked());
    startPass();
}

void TFTestGateway::startSession(const ProbeTarget &target, bool repeating)
{
    // The stored target serves every later pass and write of this session. Replacing m_runner
    // releases any earlier runner through the unique_ptr.
    m_target = target;
    m_repeating = repeating;
    m_passDue = false;
    m_runner = std::make_unique<ProbeRunner>(target);
    m_runner->setKeepOpen(true);   // closed by endSession(), so that a watch keeps one connection
    showTraffic();
}

// Stops the timer and closes the connection. The frame callback writes straight into m_pendingLog
// because close runs on this thread. It then flushes the log, stops batching and unlocks the
// boxes.
void TFTestGateway::endSession()
{
    m_repeat.stop();
    m_repeating = false;
    m_passDue = false;
    if (m_runner) {
        ProbeRunner::Callbacks callbacks;
        callbacks.onFrame = [this](const FrameLogEntry &e) { m_pendingLog.append(frameLogLine(e)); };
        m_runner->close(callbacks);
        m_runner.reset();
    }
    flushLog();
    m_logTimer.stop();
    setRunning(false);
}

void TFTestGateway::startWorker(std::function<void(ProbeRunner *, const ProbeRunner::Callbacks &)> work)
{
    // The raw runner pointer goes to the worker, so m_runner must outlive the thread; afterWork
    // joins the thread before it can end the session.
    ProbeRunner *runner = m_runner.get();
    // The worker hands each row and frame to this window's thread; events posted to the window
    // are dropped with it, and the destructor waits for the worker.
    m_thread = QThread::create([this, runner, work = std::move(work)] {
        ProbeRunner::Callbacks callbacks;
        callbacks.onFrame = [this](const FrameLogEntry &e) {
            const QString line = frameLogLine(e);
            QMetaObject::invokeMethod(this, [this, line] { m_pendingLog.append(line); }, Qt::QueuedConnection);
        };
        work(runner, callbacks);
    });
    // The boxes are locked and log batching begins before the thread starts, so the first frames
    // already have a timer to flush them.
    setRunning(true);
    m_logTimer.start();
    m_thread->start();
}

// Runs on the window's thread after each worker reports. It joins and frees the thread, then takes
// exactly one next step in this order: close the window, start a queued write, start a pass that
// fell due during a write, wait for the next pass of a watch, or end the session.
void TFTestGateway::afterWork()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    flushLog();
    if (m_closeWhenDone) {
        m_closeWhenDone = false;
        // A write still queued is dropped on close, so nothing new is sent.
        m_pendingWrite.reset();
        endSession();
        stopCsvLog();
        TDialogFrame::reject();
        return;
    }
    // A queued write needs the session's open runner.
    if (m_pendingWrite && m_runner) {
        startWrite();
        return;
    }
    if (m_passDue && m_repeating) {
        m_passDue = false;
        startPass();
        return;
    }
    m_passDue = false;
    if (m_repeating)
        setRunning(true);   // the next pass waits for its time
    else
        endSession();
}

void TFTestGateway::startPass()
{
    // Called by the Read all and Send buttons and by the repeat timer. While a write is running,
    // it only marks the pass as due, and afterWork starts it later.
    if (m_thread) {
        m_passDue = true;   // after the write under way
        return;
    }
    if (!m_runner)
        return;
    Pane &p = pane(m_passPage);
    // A new pass keeps what the last one read, to mark the values that changed.
    for (int index : std::as_const(m_passRows)) {
        const bool answered = p.hasResult.value(index) && p.results.at(index).outcome == ProbeOutcome::Answered;
        p.previous[index] = answered ? p.results.at(index).values : QVector<quint16>();
        p.hasResult[index] = false;
    }
    // At least 1, so an empty job list still gives a valid range.
    PB_Progress->setRange(0, int(std::max<qsizetype>(1, m_passJobs.size())));
    PB_Progress->setValue(0);
    L_Summary->setStyleSheet(QString());
    L_Summary->setText(Str(StringId::ReadingRow).arg(1).arg(m_passJobs.size()));
    m_passStarted = QDateTime::currentDateTime();

    // The worker gets its own copy of the jobs rather than reading members of the window.
    const QList<ProbeJob> jobs = m_passJobs;
    startWorker([this, jobs](ProbeRunner *runner, const ProbeRunner::Callbacks &frames) {
        ProbeRunner::Callbacks callbacks = frames;
        // Rows are queued to this thread like the frames; done counts from 1, as rowDone's done -
        // 1 relies on.
        callbacks.onRow = [this](const ProbeRowResult &r, int done, int total) {
            QMetaObject::invokeMethod(this, [this, r, done, total] { rowDone(r, done, total); }, Qt::QueuedConnection);
        };
        const ProbeRunResult result = runner->run(jobs, callbacks);
        QMetaObject::invokeMethod(this, [this, result] { runFinished(result); }, Qt::QueuedConnection);
    });
}

void TFTestGateway::rowDone(const ProbeRowResult &result, int done, int total)
{
    Pane &p = pane(m_passPage);
    // Turns the 1-based done into a grid row through m_passRows; traffic is still counted when the
    // row is out of range.
    const int index = m_passRows.value(done - 1, -1);
    m_traffic += result.traffic;
    showTraffic();
    if (index < 0 || index >= p.results.size())
        return;
    p.results[index] = result;
    p.hasResult[index] = true;
    showRow(p, index, result);
    PB_Progress->setValue(done);
    // The summary names the row read next: after row 3 of 10 it shows row 4 of 10.
    if (done < total)
        L_Summary->setText(Str(StringId::ReadingRow).arg(done + 1).arg(total));
}

void TFTestGateway::runFinished(const ProbeRunResult &result)
{
    // Shows the summary, with any connection error above it, and logs a completed pass to the CSV;
    // a stopped pass is not logged.
    m_summary = result.summary;
    QString text = summaryText(result.summary);
    if (!result.connectError.isEmpty())
        text = result.connectError + QLatin1Char('\n') + text;
    L_Summary->setText(text);
    L_Summary->setStyleSheet(result.summary.allAnswered() ? QStringLiteral("color: rgb(0,128,0);")
                                                          : QStringLiteral("color: rgb(160,0,0);"));
    PB_Progress->setValue(int(result.rows.size()));
    if (!result.summary.stopped)
        logPass(result);

    // The watch continues only if it was on, the pass was not stopped, Repeat is still checked and
    // no close is waiting. The timer starts before afterWork, which then keeps the session open.
    m_repeating = m_repeating && !result.summary.stopped && CB_Repeat->isChecked() && !m_closeWhenDone;
    if (m_repeating)
        m_repeat.start(int(E_Repeat->value() * 1000));
    afterWork();
    // Emitted after afterWork, so anything listening sees the thread already joined.
    emit passFinished();
}

void TFTestGateway::setRowCells(Pane &p, int index, const ProbeJob &job)
{
    // Replaces all ten items of one grid row from a job. Type shows the write function for writes,
    // the data type for other positive codes, and nothing otherwise. The row number shows "-" when
    // the job has no table row.
    QScopedValueRollback filling(m_filling, true);
    const bool bits = bitJob(job);
    const QString type = isWriteFunction(job.function) ? functionText(job.function)
                       : job.function > 0            ? dataTypeText(job.function)
                                                     : QString();
    const QString cells[ColumnCount] = {job.row > 0 ? QString::number(job.row) : QStringLiteral("-"),
                                        type,
                                        numberText(job.unit),
                                        numberText(job.address),
                                        numberText(job.count),
                                        cellDisplayText(job.mnemonic),
                                        QString(),
                                        QString(),
                                        bits ? Str(StringId::BitsFormat) : formatName(p.formats.value(index)),
                                        QString()};
    static_assert(ColumnCount == 10);
    for (int c = 0; c < ColumnCount; ++c) {
        auto *item = new QStandardItem(cells[c]);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Only register rows can choose a format; a bit row's Format cell reads as bits and cannot
        // be edited.
        if (c == ColFormat && !bits)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        if (c == ColRow) {
            item->setBackground(TGridView::fixedColor());
            item->setFont(TGridView::gridFont(true));
        }
        if (c == ColType)
            item->setToolTip(type);
        p.model->setItem(index, c, item);
    }
}

void TFTestGateway::fillRowsGrid(const QList<ProbeJob> &jobs)
{
    // Resets the Rows pane to the given jobs, with every per-row vector sized to the job count so
    // that indices match grid rows. Formats chosen before are looked up by table row number in
    // m_rowFormats, so they survive a reload that shifts rows.
    Pane &p = m_rows;
    p.jobs = jobs;
    p.results = QVector<ProbeRowResult>(jobs.size());
    p.hasResult = QVector<bool>(jobs.size(), false);
    p.previous = QVector<QVector<quint16>>(jobs.size());
    p.formats.clear();
    for (const ProbeJob &job : jobs)
        p.formats << m_rowFormats.value(job.row);
    p.valuesWidth = 0;
    // Setting zero rows first drops every old item before the new rows are made.
    p.model->setRowCount(0);
    p.model->setRowCount(int(jobs.size()));
    for (int i = 0; i < jobs.size(); ++i)
        setRowCells(p, i, jobs.at(i));
    fitValuesColumn(p);
}

int TFTestGateway::singleEntry(const ProbeJob &job)
{
    // Returns the Single pane index for a job: a matching read reuses its entry, otherwise a new
    // entry is appended. When the pane is full, the oldest entry that the current Single pass does
    // not use is removed first.
    Pane &p = m_single;
    // The same request sent again takes its place; a write is an entry of its own.
    if (!isWriteFunction(job.function)) {
        for (int i = 0; i < p.jobs.size(); ++i) {
            const ProbeJob &j = p.jobs.at(i);
            if (j.function == job.function && j.unit == job.unit && j.address == job.address && j.count == job.count)
                return i;
        }
    }
    if (p.jobs.size() >= kSingleEntries) {
        // The oldest entry goes, unless a repeated pass still fills it.
        int oldest = 0;
        // Example: with entries 0 and 1 in the running Single pass, oldest stops at 2. If every
        // entry belongs to the pass, nothing is removed before the append.
        while (oldest < p.jobs.size() && m_passPage == PageSingle && m_passRows.contains(oldest))
            ++oldest;
        if (oldest < p.jobs.size()) {
            p.jobs.removeAt(oldest);
            p.results.removeAt(oldest);
            p.hasResult.removeAt(oldest);
            p.previous.removeAt(oldest);
            p.formats.removeAt(oldest);
            p.model->removeRow(oldest);
            // Pass rows after the removed entry move down by one: with oldest 1, rows {3, 5}
            // become {2, 4}.
            if (m_passPage == PageSingle)
                for (int &r : m_passRows)
                    r -= r > oldest ? 1 : 0;
        }
    }
    const int index = int(p.jobs.size());
    p.jobs.append(job);
    p.results.append(ProbeRowResult());
    p.hasResult.append(false);
    p.previous.append(QVector<quint16>());
    p.formats.append(ValueFormat());
    p.model->setRowCount(index + 1);
    setRowCells(p, index, job);
    return index;
}

void TFTestGateway::showRow(Pane &p, int index, const ProbeRowResult &result)
{
    QStandardItem *outcome = p.model->item(index, ColResult);
    // Returns early if the row has no Result item.
    if (!outcome)
        return;
    const bool written = isWriteFunction(result.job.function) && result.outcome == ProbeOutcome::Answered;
    // An answered write reads "Written"; every other result is described by outcomeText, which is
    // given the session's timeout.
    outcome->setText(written ? Str(StringId::Written) : outcomeText(result, m_target.timeoutMs));
    outcome->setForeground(outcomeColour(result.outcome));
    outcome->setToolTip(outcome->text());
    // Time only where the gateway was waited for.
    const bool waited = result.outcome == ProbeOutcome::Answered || result.outcome == ProbeOutcome::Exception
                     || result.outcome == ProbeOutcome::BadAnswer || result.outcome == ProbeOutcome::Timeout;
    // Round trip in milliseconds with two decimals, e.g. 12.3456 shows as 12.35.
    p.model->item(index, ColTime)->setText(waited ? QString::number(result.roundTripMs, 'f', 2) : QString());
    showValues(p, index);
}

void TFTestGateway::showValues(Pane &p, int index)
{
    QStandardItem *item = p.model->item(index, ColValues);
    if (!item)
        return;
    QScopedValueRollback filling(m_filling, true);
    const ProbeRowResult &r = p.results.at(index);
    // A read shows what came back; a write what it sent, whatever became of it.
    const bool shown = p.hasResult.value(index)
                    && (r.outcome == ProbeOutcome::Answered || isWriteFunction(r.job.function));
    if (!shown) {
        item->setText(QString());
        item->setToolTip(QString());
        item->setBackground(QBrush());
        return;
    }
    const bool bits = bitJob(r.job);
    ValueStyle style;
    style.hexadecimal = CB_Hex->isChecked();
    // decodeValues turns the raw 16-bit words into texts by the row's format (bits for coil rows)
    // and the hex choice.
    const QList<DecodedValue> values = decodeValues(r.values, bits, p.formats.value(index), style);
    QStringList texts;
    texts.reserve(values.size());
    for (const DecodedValue &v : values)
        texts << v.text;
    const QString text = texts.join(QLatin1Char(' '));
    item->setText(text);
    // The tip names each value's address, a few to a line.
    QStringList lines;
    // Example: 10 values from address 100 give one tip line for the first eight and one for the
    // last two, each labelled with the job address plus the value's offset.
    for (qsizetype i = 0; i < values.size(); i += kValuesPerTipLine) {
        QStringList line;
        for (qsizetype k = i; k < std::min<qsizetype>(values.size(), i + kValuesPerTipLine); ++k)
            line << QStringLiteral("%1: %2").arg(r.job.address + values.at(k).offset).arg(values.at(k).text);
        lines << line.join(QStringLiteral("   "));
    }
    item->setToolTip(lines.join(QLatin1Char('\n')));
    const QVector<quint16> &before = p.previous.value(index);
    // Highlighted only when the previous pass answered and its words differ; an empty previous
    // never highlights.
    item->setBackground(!before.isEmpty() && before != r.values ? QBrush(changedColour()) : QBrush());
    const int width = QFontMetrics(p.view->font()).horizontalAdvance(text);
    // Only growth refits here; the recorded width never shrinks until showAllValues resets it.
    if (width > p.valuesWidth) {
        p.valuesWidth = width;
        fitValuesColumn(p);
    }
}

void TFTestGateway::showAllValues(Pane &p)
{
    p.valuesWidth = 0;
    for (int i = 0; i < p.results.size(); ++i)
        showValues(p, i);
    fitValuesColumn(p);
}

void TFTestGateway::fitValuesColumn(Pane &p)
{
    // As wide as the longest text (a horizontal scroll bar shows the rest), at least what is left
    // of the grid's width.
    int others = 0;
    for (int c = 0; c < ColValues; ++c)
        others += p.view->columnWidth(c);
    const int room = p.view->viewport()->width() - others;
    p.view->setColumnWidth(ColValues, std::max({room, p.valuesWidth + 12, 120}));
}

void TFTestGateway::formatChosen(Page page, QStandardItem *item)
{
    // Matches the cell's text back to a register format by its translated name; a text that
    // matches none changes nothing.
    Pane &p = pane(page);
    const int row = item->row();
    if (row < 0 || row >= p.formats.size())
        return;
    const QList<ValueFormat> formats = registerFormats();
    for (const ValueFormat &f : formats) {
        if (formatName(f) != item->text())
            continue;
        p.formats[row] = f;
        // On the Rows page the choice is also remembered by table row number, for later fills and
        // for CSV logs started from the table.
        if (page == PageRows)
            m_rowFormats.insert(p.jobs.at(row).row, f);
        showValues(p, row);
        return;
    }
}

ValueFormat TFTestGateway::rowFormat(Page page, int row) const
{
    // A row out of range gives a default ValueFormat.
    return pane(page).formats.value(row);
}

bool TFTestGateway::writableRow(Page page, int row) const
{
    const Pane &p = pane(page);
    return row >= 0 && row < p.jobs.size() && writeFunctionOfJob(p.jobs.at(row)) != 0;
}

void TFTestGateway::A_WriteToRowClick()
{
    // Copies the current row into the write boxes: function, unit, address, format and, when the
    // row shows values, those values. It then selects the values for editing; nothing is sent
    // until the user writes.
    const Page page = Page(PC_Results->currentIndex());
    Pane &p = pane(page);
    const int row = p.view->currentIndex().row();
    if (!writableRow(page, row))
        return;
    const ProbeJob &job = p.jobs.at(row);
    const int function = writeFunctionOfJob(job);
    const bool bits = bitJob(job);
    const ValueFormat format = p.formats.value(row);
    // A value over two registers is written with function 16, even when the row holds one.
    const int chosen = !bits && registersPerValue(format) != 1 ? int(WriteMultipleRegisters) : function;
    // findData gives -1 when the function is not in the list, which clears the selection.
    CB_WFunction->setCurrentIndex(CB_WFunction->findData(chosen));
    E_WUnit->setValue(job.unit);
    E_WAddress->setValue(job.address);
    if (!bits)
        CB_WFormat->setCurrentIndex(int(registerFormats().indexOf(format)));
    const ProbeRowResult &r = p.results.at(row);
    if (p.hasResult.value(row) && (r.outcome == ProbeOutcome::Answered || isWriteFunction(r.job.function))) {
        ValueStyle style;
        // Float32 values go into the box in decimal even when Hex is checked; other kinds follow
        // the Hex box.
        style.hexadecimal = CB_Hex->isChecked() && format.kind != ValueKind::Float32;
        E_WValues->setText(valuesText(r.values, bits, format, style));
    }
    E_WValues->setFocus();
    E_WValues->selectAll();
}

QString TFTestGateway::writeQuestion(const WriteRequest &request, const ValueFormat &format, const ProbeTarget &target) const
{
    // Builds the confirmation text. It gives the function, unit, address range and gateway, then
    // where the table routes the write, then up to kValuesInQuestion values, with the raw words
    // for registers.
    const int count = int(request.values.size());
    const QString where = QStringLiteral("%1:%2").arg(target.address).arg(target.port);
    QString text = Str(StringId::WriteConfirm)
                       .arg(functionText(request.function), QString::number(request.unit),
                            rangeText(request.address, count), where);
    // serialTargetOf looks the request up in the loaded configuration and reports a table row, a
    // pass-through to the same address, or no coverage.
    const SerialTarget serial = serialTargetOf(m_config, request);
    text += QStringLiteral("\n\n");
    switch (serial.kind) {
    case SerialTarget::Kind::TableRow:
        text += Str(StringId::WriteGoesToRow)
                    .arg(QString::number(serial.slave), rangeText(serial.address, count), QString::number(serial.row));
        break;
    case SerialTarget::Kind::SameAddress:
        text += Str(StringId::WriteGoesThrough).arg(QString::number(serial.slave), rangeText(serial.address, count));
        break;
    case SerialTarget::Kind::Uncovered:
        text += Str(StringId::WriteUncovered);
        break;
    }
    // The values as the user means them, and for registers the words that go out.
    const bool bits = readFunctionOf(request.function) == ReadCoils;
    const QList<DecodedValue> decoded = decodeValues(request.values, bits, format);
    QStringList shown;
    for (qsizetype i = 0; i < std::min<qsizetype>(decoded.size(), kValuesInQuestion); ++i)
        shown << decoded.at(i).text;
    QString values = shown.join(QLatin1Char(' '));
    if (decoded.size() > kValuesInQuestion)
        values += QStringLiteral(" \u2026");
    if (!bits) {
        QStringList words;
        for (qsizetype i = 0; i < std::min<qsizetype>(request.values.size(), kValuesInQuestion); ++i)
            words << QStringLiteral("0x") + QStringLiteral("%1").arg(request.values.at(i), 4, 16, QLatin1Char('0')).toUpper();
        values += QStringLiteral("  (") + words.join(QLatin1Char(' '))
                + (request.values.size() > kValuesInQuestion ? QStringLiteral(" \u2026)") : QStringLiteral(")"));
    }
    text += QStringLiteral("\n\n") + Str(StringId::WriteValuesList).arg(values);
    return text;
}

void TFTestGateway::Btn_WriteClick()
{
    // Only one write can be queued or running at a time.
    if (m_pendingWrite || m_writing)
        return;
    // During a session its target is used and the address boxes are ignored; without a session the
    // boxes are read.
    ProbeTarget target = m_target;
    if (!m_runner) {
        if (!readTarget(&target))
            return;
        // The table as it stands now tells where the gateway takes the write.
        m_config = loadProbeConfiguration(m_workspace.ConfigFolder);
        updateReadAllState();
    }
    const int function = CB_WFunction->currentData().toInt();
    const bool bits = readFunctionOf(function) == ReadCoils;
    // Coil writes always use the bits format; register writes take the chosen list entry.
    const ValueFormat format = bits ? ValueFormat {ValueKind::Bits, ByteOrder::ABCD}
                                    : registerFormats().value(CB_WFormat->currentIndex());
    const Result<QVector<quint16>> values = encodeValues(E_WValues->text(), bits, format);
    // An encoding failure becomes a failed Status, so one message path reports both unreadable
    // text and a request checkWriteRequest refuses for its function, address and count.
    Status check = values ? checkWriteRequest(function, E_WAddress->value(), int(values->size())) : Status(values.failure());
    if (!check) {
        showErrorMessage(this, check.message());
        E_WValues->setFocus();
        return;
    }
    PendingWrite write;
    write.request.unit = quint8(E_WUnit->value());
    write.request.function = quint8(function);
    write.request.address = quint16(E_WAddress->value());
    write.request.values = *values;
    write.format = format;
    // The table row the write reaches is kept with the request and passed to the runner's write.
    write.row = serialTargetOf(m_config, write.request).row;
    if (!askYesNo(this, writeQuestion(write.request, write.format, target)))
        return;   // nothing is sent
    m_pendingWrite = write;
    // A pass under way finishes first; a watch between passes lends its connection.
    if (!m_runner)
        startSession(target, false);
    // While a pass runs, the write waits in m_pendingWrite and afterWork starts it;
    // setRunning(true) disables the write button meanwhile.
    if (!m_thread)
        startWrite();
    else
        setRunning(true);
}

void TFTestGateway::startWrite()
{
    // m_writing stays set until writeDone, so Btn_WriteClick refuses another write; the worker
    // gets its own copy.
    m_writing = m_pendingWrite;
    m_pendingWrite.reset();
    const PendingWrite write = *m_writing;
    L_Summary->setStyleSheet(QString());
    L_Summary->clear();
    startWorker([this, write](ProbeRunner *runner, const ProbeRunner::Callbacks &callbacks) {
        const ProbeRowResult result = runner->write(write.request, write.row, callbacks);
        QMetaObject::invokeMethod(this, [this, result] { writeDone(result); }, Qt::QueuedConnection);
    });
}

void TFTestGateway::writeDone(const ProbeRowResult &result)
{
    m_traffic += result.traffic;
    showTraffic();
    // The write is shown as its own Single entry with the format it was written in, so its values
    // appear as typed.
    const int index = singleEntry(result.job);
    m_single.formats[index] = m_writing ? m_writing->format : ValueFormat();
    m_single.results[index] = result;
    m_single.hasResult[index] = true;
    {
        QScopedValueRollback filling(m_filling, true);
        if (!bitJob(result.job))
            m_single.model->item(index, ColFormat)->setText(formatName(m_single.formats.at(index)));
    }
    showRow(m_single, index, result);
    const bool written = result.outcome == ProbeOutcome::Answered;
    L_Summary->setText(written ? Str(StringId::Written) : outcomeText(result, m_target.timeoutMs));
    L_Summary->setStyleSheet(written ? QStringLiteral("color: rgb(0,128,0);") : QStringLiteral("color: rgb(160,0,0);"));
    // The write's entry shows how it ended, even while a watch of the table goes on behind it.
    PC_Results->setCurrentIndex(PageSingle);
    m_single.view->setCurrentIndex(m_single.model->index(index, ColResult));
    m_writing.reset();
    // afterWork resumes a pass that fell due during the write, or ends the session if nothing else
    // waits.
    afterWork();
    emit writeFinished();
}

void TFTestGateway::CB_LogCsvClick(bool on)
{
    // Unchecking closes the log. Checking asks for a file, which a test hook can supply, and
    // cancelling unchecks the box.
    if (!on) {
        stopCsvLog();
        return;
    }
    QString path;
    if (CsvFileChooser) {
        path = CsvFileChooser();
    } else {
        // The default name is stamped with the current date and time as yyyyMMdd-HHmmss, in the
        // configuration folder or the home folder.
        const QString folder = m_workspace.ConfigFolder.isEmpty() ? QDir::homePath() : m_workspace.ConfigFolder;
        const QString name = QStringLiteral("gateway-values-%1.csv")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        QString caption = Str(StringId::LogValuesCsv);
        // A trailing "..." in the caption is dropped for the dialog title.
        if (caption.endsWith(QStringLiteral("...")))
            caption.chop(3);
        path = chooseSaveFile(this, caption, joinPath(folder, name), Str(StringId::CsvFilesCsv), QStringLiteral("csv"));
    }
    if (path.isEmpty()) {
        CB_LogCsv->setChecked(false);
        return;
    }
    // The rows last read, else the translate table's; a log that has no line yet takes the rows of
    // the first pass that comes.
    m_csvWaiting = path;
    if (!m_passJobs.isEmpty()) {
        QVector<ValueFormat> formats;
        for (int index : std::as_const(m_passRows))
            formats << pane(m_passPage).formats.value(index);
        startCsvLog(m_passJobs, formats);
    } else if (!m_config.jobs.isEmpty()) {
        QVector<ValueFormat> formats;
        for (const ProbeJob &job : std::as_const(m_config.jobs))
            formats << m_rowFormats.value(job.row);
        startCsvLog(m_config.jobs, formats);
    }
    showCsvState();
}

void TFTestGateway::startCsvLog(const QList<ProbeJob> &jobs, const QVector<ValueFormat> &formats)
{
    // The separator follows the interface language's locale. On failure, logging is switched off
    // and the box unchecked before the message appears.
    m_csv.setSeparator(csvSeparatorForLocale(languageLocale()));
    const Status started = m_csv.start(m_csvWaiting, jobs, formats);
    if (!started) {
        stopCsvLog();
        showErrorMessage(this, started.message());
    }
}

void TFTestGateway::stopCsvLog()
{
    m_csv.close();
    m_csvWaiting.clear();
    CB_LogCsv->setChecked(false);
    showCsvState();
}

void TFTestGateway::logPass(const ProbeRunResult &result)
{
    // Writes one line per completed pass.
    if (m_csvWaiting.isEmpty())
        return;
    // If the log covers other rows and already holds passes, this pass is skipped; if it holds
    // none yet, it restarts for this pass's rows and formats.
    if (!m_csv.logs(m_passJobs)) {
        if (m_csv.isOpen() && m_csv.passes() > 0)
            return;   // a pass of other rows than the log's
        QVector<ValueFormat> formats;
        for (int index : std::as_const(m_passRows))
            formats << pane(m_passPage).formats.value(index);
        startCsvLog(m_passJobs, formats);
        if (!m_csv.isOpen())
            return;
    }
    const Status logged = m_csv.appendPass(m_passStarted, result.rows);
    if (!logged) {
        stopCsvLog();
        showErrorMessage(this, logged.message());
        return;
    }
    showCsvState();
}

void TFTestGateway::showCsvState()
{
    // Shows the file name and pass count, with the full native path in the tooltip; clears the
    // label when not logging.
    if (m_csvWaiting.isEmpty()) {
        L_CsvLog->clear();
        L_CsvLog->setToolTip(QString());
        return;
    }
    L_CsvLog->setText(Str(StringId::LoggingValuesTo).arg(QFileInfo(m_csvWaiting).fileName()).arg(m_csv.passes()));
    L_CsvLog->setToolTip(QDir::toNativeSeparators(m_csvWaiting));
}

void TFTestGateway::flushLog()
{
    // Appends all batched lines in one call. m_scrollingLog keeps the scroll moves of the append
    // from changing m_followLog.
    if (m_pendingLog.isEmpty())
        return;
    {
        QScopedValueRollback scrolling(m_scrollingLog, true);
        M_Log->appendPlainText(m_pendingLog.join(QLatin1Char('\n')));
    }
    m_pendingLog.clear();
    followLog();
}

void TFTestGateway::followLog()
{
    // Moves to the end only while the user has not scrolled away; the flag stops the move from
    // reading as a user scroll.
    if (!m_followLog)
        return;
    QScopedValueRollback scrolling(m_scrollingLog, true);
    QScrollBar *bar = M_Log->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TFTestGateway::Btn_StopClick()
{
    // Ends the watch and drops a queued write. A running worker is only asked to stop; its result
    // handler then reaches afterWork, which ends the session because m_repeating is now false.
    m_repeating = false;
    m_repeat.stop();
    m_pendingWrite.reset();
    if (m_runner && m_thread)
        m_runner->stop();   // the worker ends at once; runFinished or writeDone follows
    else
        endSession();
}

QString TFTestGateway::logText()
{
    // Flushes first, so a copy or a save includes frames still waiting in the batch.
    flushLog();
    return M_Log->toPlainText();
}

void TFTestGateway::Btn_CopyLogClick()
{
    QApplication::clipboard()->setText(logText());
}

void TFTestGateway::Btn_SaveLogClick()
{
    const QString text = logText();
    QString path;
    if (SaveLogFileChooser) {
        path = SaveLogFileChooser();
    } else {
        const QString folder = m_workspace.ConfigFolder.isEmpty() ? QDir::homePath() : m_workspace.ConfigFolder;
        const QString name = QStringLiteral("gateway-log-%1.txt")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        path = chooseSaveFile(this, Str(StringId::SaveLog), joinPath(folder, name), Str(StringId::TextFilesTxt), QStringLiteral("txt"));
    }
    if (path.isEmpty())
        return;
    QString error;
    // The log is saved as UTF-8; on failure the message gives the native path and the error text.
    if (!saveFileAtomically(path, text.toUtf8(), &error))
        showErrorMessage(this, Str(StringId::LogCouldNotSaved).arg(QDir::toNativeSeparators(path), error));
}

void TFTestGateway::reject()
{
    // With a worker running, the window only stops it and marks m_closeWhenDone, and afterWork
    // closes it later. Otherwise the session and the CSV log close before the dialog does.
    if (m_thread) {
        // Close once the worker has let go of the connection.
        m_closeWhenDone = true;
        Btn_StopClick();
        return;
    }
    endSession();
    stopCsvLog();
    TDialogFrame::reject();
}
