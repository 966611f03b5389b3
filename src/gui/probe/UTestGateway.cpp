#include "UTestGateway.h"

#include "GridView.h"
#include "MessageBoxes.h"
#include "PictureButton.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"
#include "XmlDocs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QThread>
#include <QVBoxLayout>

namespace {

constexpr int kLogLines = 200000;   // the log keeps the latest lines of a long watch
constexpr int kValuesPerTipLine = 8;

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

QColor changedColour()
{
    return QColor(255, 240, 170);
}

QString numberText(int n)
{
    return n >= 0 ? QString::number(n) : QString();
}

QSpinBox *spinBox(QWidget *parent, int low, int high, int width)
{
    auto *s = new QSpinBox(parent);
    s->setRange(low, high);
    s->setFixedWidth(width);
    return s;
}

} // namespace

TFTestGateway::TFTestGateway(const Workspace &workspace, QWidget *parent)
    : TDialogFrame(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("FTestGateway"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    L_SW_Code->setText(SoftwareCode);

    auto *content = new QVBoxLayout(P_Content);
    content->setContentsMargins(16, 10, 16, 8);
    content->setSpacing(8);

    auto *target = new QHBoxLayout;
    L_Address = new QLabel(P_Content);
    CB_Address = new QComboBox(P_Content);
    CB_Address->setObjectName(QStringLiteral("CB_Address"));
    CB_Address->setEditable(true);
    CB_Address->setInsertPolicy(QComboBox::NoInsert);
    CB_Address->setFixedWidth(160);
    L_Port = new QLabel(P_Content);
    E_Port = spinBox(P_Content, 1, 65535, 80);
    E_Port->setObjectName(QStringLiteral("E_Port"));
    L_Timeout = new QLabel(P_Content);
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
    table->addSpacing(10);
    table->addWidget(L_Rows, 1);
    content->addLayout(table);

    auto *single = new QHBoxLayout;
    L_Single = new QLabel(P_Content);
    QFont bold = L_Single->font();
    bold.setBold(true);
    L_Single->setFont(bold);
    L_Function = new QLabel(P_Content);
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
    E_Count = spinBox(P_Content, 1, kMaxReadBits, 70);
    E_Count->setObjectName(QStringLiteral("E_Count"));
    E_Count->setValue(10);
    Btn_Send = new TLbButton(P_Content);
    Btn_Send->setObjectName(QStringLiteral("Btn_Send"));
    Btn_Send->setGlyph(Glyphs::next());
    Btn_Send->setMinimumSize(90, 28);
    single->addWidget(L_Single);
    single->addSpacing(8);
    single->addWidget(L_Function);
    single->addWidget(CB_Function);
    single->addSpacing(8);
    single->addWidget(L_Unit);
    single->addWidget(E_Unit);
    single->addSpacing(8);
    single->addWidget(L_SAddress);
    single->addWidget(E_SAddress);
    single->addSpacing(8);
    single->addWidget(L_Count);
    single->addWidget(E_Count);
    single->addSpacing(10);
    single->addWidget(Btn_Send);
    single->addStretch(1);
    content->addLayout(single);

    auto *watch = new QHBoxLayout;
    CB_Repeat = new QCheckBox(P_Content);
    CB_Repeat->setObjectName(QStringLiteral("CB_Repeat"));
    E_Repeat = spinBox(P_Content, 1, 3600, 70);
    E_Repeat->setObjectName(QStringLiteral("E_Repeat"));
    E_Repeat->setSuffix(QStringLiteral(" s"));
    E_Repeat->setValue(5);
    CB_Hex = new QCheckBox(P_Content);
    CB_Hex->setObjectName(QStringLiteral("CB_Hex"));
    PB_Progress = new QProgressBar(P_Content);
    PB_Progress->setObjectName(QStringLiteral("PB_Progress"));
    PB_Progress->setFixedWidth(220);
    PB_Progress->setRange(0, 1);
    PB_Progress->setValue(0);
    watch->addWidget(CB_Repeat);
    watch->addWidget(E_Repeat);
    watch->addSpacing(24);
    watch->addWidget(CB_Hex);
    watch->addStretch(1);
    watch->addWidget(PB_Progress);
    content->addLayout(watch);

    L_Summary = new QLabel(P_Content);
    L_Summary->setObjectName(QStringLiteral("L_Summary"));
    L_Summary->setFont(bold);
    L_Summary->setWordWrap(true);
    L_Summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    content->addWidget(L_Summary);

    auto *splitter = new QSplitter(Qt::Vertical, P_Content);
    splitter->setChildrenCollapsible(false);
    Results = new QStandardItemModel(0, ColumnCount, this);
    sgResults = new TGridView(splitter);
    sgResults->setObjectName(QStringLiteral("sgResults"));
    sgResults->setModel(Results);
    sgResults->setFont(TGridView::gridFont(false));
    sgResults->horizontalHeader()->setFont(TGridView::gridFont(true));
    sgResults->verticalHeader()->hide();
    sgResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgResults->setTextElideMode(Qt::ElideRight);
    sgResults->setWordWrap(false);
    sgResults->setBaseColumnWidths({40, 110, 80, 80, 55, 130, 270, 65, 200});
    sgResults->horizontalHeader()->setStretchLastSection(true);   // the values take what is left
    M_Log = new QPlainTextEdit(splitter);
    M_Log->setObjectName(QStringLiteral("M_Log"));
    M_Log->setReadOnly(true);
    M_Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    M_Log->setMaximumBlockCount(kLogLines);
    M_Log->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    content->addWidget(splitter, 1);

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
    connect(Btn_Send, &QPushButton::clicked, this, &TFTestGateway::Btn_SendClick);
    connect(Btn_Stop, &QPushButton::clicked, this, &TFTestGateway::Btn_StopClick);
    connect(Btn_CopyLog, &QPushButton::clicked, this, &TFTestGateway::Btn_CopyLogClick);
    connect(Btn_SaveLog, &QPushButton::clicked, this, &TFTestGateway::Btn_SaveLogClick);
    connect(Btn_Close, &QPushButton::clicked, this, &TFTestGateway::reject);
    connect(CB_Hex, &QCheckBox::toggled, this, [this] {
        for (int i = 0; i < m_results.size(); ++i)
            showValues(i);
    });
    connect(CB_Repeat, &QCheckBox::toggled, this, [this](bool on) {
        if (!on && m_repeat.isActive()) {
            m_repeat.stop();
            m_repeating = false;
            setRunning(false);
        }
    });

    m_repeat.setSingleShot(true);
    connect(&m_repeat, &QTimer::timeout, this, &TFTestGateway::startPass);
    // Frames arrive by the thousand; the log takes them in batches.
    m_logTimer.setInterval(50);
    connect(&m_logTimer, &QTimer::timeout, this, &TFTestGateway::flushLog);

    setClientSize(1100, 700, false);
    Set_Lang();
    setRunning(false);
}

TFTestGateway::~TFTestGateway()
{
    if (m_thread) {
        m_runner->stop();
        m_thread->wait();
        delete m_thread;
    }
}

void TFTestGateway::Set_Lang()
{
    setWindowTitle(Str(StringId::TestGateway));
    L_SW_Desc->setText(Str(StringId::ReadTranslateTableThrough));
    L_Address->setText(Str(StringId::GatewayIPAddress));
    L_Port->setText(Str(StringId::Port));
    L_Timeout->setText(Str(StringId::TimeOutMs));
    Btn_ReadAll->setText(Str(StringId::ReadAllRows));
    L_Single->setText(Str(StringId::SingleRequest));
    L_Function->setText(Str(StringId::Function));
    const int function = CB_Function->currentIndex() >= 0 ? CB_Function->currentIndex() : 2;   // holding registers
    CB_Function->clear();
    for (int f = ReadCoils; f <= ReadInputRegisters; ++f)
        CB_Function->addItem(Str(506 + f), f);   // "Function 1 / Read Coil Status" ...
    CB_Function->setCurrentIndex(CB_Function->count() > function ? function : 0);
    L_Unit->setText(Str(StringId::Unit));
    L_SAddress->setText(Str(173));
    L_Count->setText(Str(StringId::Count));
    Btn_Send->setText(Str(StringId::Send));
    CB_Repeat->setText(Str(StringId::RepeatEvery));
    CB_Hex->setText(Str(StringId::Hexadecimal));
    Btn_CopyLog->setText(Str(StringId::CopyLog));
    Btn_SaveLog->setText(Str(StringId::SaveLog));
    Btn_Stop->setText(Str(StringId::Stop));
    Btn_Close->setText(Str(StringId::ProbeClose));
    Results->setHorizontalHeaderLabels(
        {Str(168), Str(169), Str(170), Str(171), Str(174), Str(175), Str(StringId::Result), Str(StringId::TimeMs), Str(StringId::Values)});
    for (int c = 0; c < ColumnCount; ++c)
        Results->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sgResults->fitColumnsToHeaders();
    layoutBands();
}

void TFTestGateway::showEvent(QShowEvent *event)
{
    TDialogFrame::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFTestGateway::FormShow()
{
    if (active())
        return;
    m_config = loadProbeConfiguration(m_workspace.ConfigFolder);

    // The address of the last update first, then the one the configuration gives the gateway.
    CB_Address->clear();
    const QString last = m_workspace.LastIpAddress.trimmed();
    if (isProbeAddress(last)) {
        CB_Address->addItem(last);
        CB_Address->setItemData(0, Str(StringId::AddressLastUpdate), Qt::ToolTipRole);
    }
    if (!m_config.address.isEmpty() && CB_Address->findText(m_config.address) < 0) {
        CB_Address->addItem(m_config.address);
        CB_Address->setItemData(CB_Address->count() - 1, Str(StringId::ModbusTCPAddressConfiguration), Qt::ToolTipRole);
    }
    CB_Address->setCurrentIndex(CB_Address->count() ? 0 : -1);
    E_Port->setValue(m_config.port);
    if (!m_config.jobs.isEmpty() && m_config.jobs.first().unit >= 0)
        E_Unit->setValue(std::min(255, m_config.jobs.first().unit));
    updateReadAllState();
}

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
}

bool TFTestGateway::active() const
{
    return m_thread != nullptr || m_repeating;
}

void TFTestGateway::setRunning(bool running)
{
    for (QWidget *w : std::initializer_list<QWidget *> {CB_Address, E_Port, E_Timeout, Btn_Send, CB_Function, E_Unit,
                                                        E_SAddress, E_Count})
        w->setEnabled(!running);
    Btn_Stop->setEnabled(running);
    updateReadAllState();
}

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

void TFTestGateway::Btn_ReadAllClick()
{
    if (active() || m_config.jobs.isEmpty())
        return;
    ProbeTarget target;
    if (!readTarget(&target))
        return;
    // Rows are read as the table stands now, not as it stood when the window opened.
    m_config = loadProbeConfiguration(m_workspace.ConfigFolder);
    updateReadAllState();
    if (!Btn_ReadAll->isEnabled())
        return;
    m_previous.clear();
    fillGrid(m_config.jobs);
    beginRun(m_config.jobs, target);
}

void TFTestGateway::Btn_SendClick()
{
    if (active())
        return;
    ProbeTarget target;
    if (!readTarget(&target))
        return;
    const ProbeJob job
        = singleRequestJob(CB_Function->currentData().toInt(), E_Unit->value(), E_SAddress->value(), E_Count->value());
    m_previous.clear();
    fillGrid({job});
    beginRun({job}, target);
}

void TFTestGateway::fillGrid(const QList<ProbeJob> &jobs)
{
    m_jobs = jobs;
    m_results = QVector<ProbeRowResult>(jobs.size());
    m_hasResult = QVector<bool>(jobs.size(), false);
    Results->setRowCount(0);
    Results->setRowCount(int(jobs.size()));
    for (int i = 0; i < jobs.size(); ++i) {
        const ProbeJob &j = jobs.at(i);
        const QString cells[ColumnCount] = {j.row > 0 ? QString::number(j.row) : QStringLiteral("-"),
                                            j.function > 0 ? dataTypeText(j.function) : QString(),
                                            numberText(j.unit),
                                            numberText(j.address),
                                            numberText(j.count),
                                            cellDisplayText(j.mnemonic),
                                            QString(),
                                            QString(),
                                            QString()};
        static_assert(ColumnCount == 9);
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QStandardItem(cells[c]);
            if (c == ColRow) {
                item->setBackground(TGridView::fixedColor());
                item->setFont(TGridView::gridFont(true));
            }
            Results->setItem(i, c, item);
        }
    }
}

void TFTestGateway::beginRun(const QList<ProbeJob> &jobs, const ProbeTarget &target)
{
    m_target = target;
    m_repeating = CB_Repeat->isChecked();
    m_jobs = jobs;
    startPass();
}

void TFTestGateway::startPass()
{
    if (m_thread)
        return;
    // A new pass keeps what the last one read, to mark the values that changed.
    m_previous = QVector<QVector<quint16>>(m_results.size());
    for (int i = 0; i < m_results.size(); ++i) {
        if (m_hasResult.value(i) && m_results.at(i).outcome == ProbeOutcome::Answered)
            m_previous[i] = m_results.at(i).values;
        m_hasResult[i] = false;
    }
    PB_Progress->setRange(0, int(std::max<qsizetype>(1, m_jobs.size())));
    PB_Progress->setValue(0);
    L_Summary->setStyleSheet(QString());
    L_Summary->setText(Str(StringId::ReadingRow).arg(1).arg(m_jobs.size()));

    m_runner = std::make_unique<ProbeRunner>(m_target);
    ProbeRunner *runner = m_runner.get();
    const QList<ProbeJob> jobs = m_jobs;
    // The worker hands each row and frame to this window's thread; events posted to the window
    // are dropped with it, and the destructor waits for the worker.
    m_thread = QThread::create([this, runner, jobs] {
        ProbeRunner::Callbacks callbacks;
        callbacks.onFrame = [this](const FrameLogEntry &e) {
            const QString line = frameLogLine(e);
            QMetaObject::invokeMethod(this, [this, line] { m_pendingLog.append(line); }, Qt::QueuedConnection);
        };
        callbacks.onRow = [this](const ProbeRowResult &r, int done, int total) {
            QMetaObject::invokeMethod(this, [this, r, done, total] { rowDone(r, done, total); }, Qt::QueuedConnection);
        };
        const ProbeRunResult result = runner->run(jobs, callbacks);
        QMetaObject::invokeMethod(this, [this, result] { runFinished(result); }, Qt::QueuedConnection);
    });
    setRunning(true);
    m_logTimer.start();
    m_thread->start();
}

void TFTestGateway::rowDone(const ProbeRowResult &result, int done, int total)
{
    const int index = done - 1;
    if (index < 0 || index >= m_results.size())
        return;
    m_results[index] = result;
    m_hasResult[index] = true;
    showRow(index, result);
    PB_Progress->setValue(done);
    if (done < total)
        L_Summary->setText(Str(StringId::ReadingRow).arg(done + 1).arg(total));
}

void TFTestGateway::showRow(int index, const ProbeRowResult &result)
{
    QStandardItem *outcome = Results->item(index, ColResult);
    outcome->setText(outcomeText(result, m_target.timeoutMs));
    outcome->setForeground(outcomeColour(result.outcome));
    outcome->setToolTip(outcome->text());
    // Time only where the gateway was waited for.
    const bool waited = result.outcome == ProbeOutcome::Answered || result.outcome == ProbeOutcome::Exception
                     || result.outcome == ProbeOutcome::BadAnswer || result.outcome == ProbeOutcome::Timeout;
    Results->item(index, ColTime)->setText(waited ? QString::number(result.roundTripMs, 'f', 2) : QString());
    showValues(index);
}

void TFTestGateway::showValues(int index)
{
    QStandardItem *item = Results->item(index, ColValues);
    if (!item)
        return;
    if (!m_hasResult.value(index) || m_results.at(index).outcome != ProbeOutcome::Answered) {
        item->setText(QString());
        item->setToolTip(QString());
        item->setBackground(QBrush());
        return;
    }
    const ProbeRowResult &r = m_results.at(index);
    const bool bits = isBitFunction(r.job.function);
    item->setText(formatValues(r.values, bits, CB_Hex->isChecked()));
    // The tip names each value's address, a few to a line.
    QStringList lines;
    for (int i = 0; i < r.values.size(); i += kValuesPerTipLine) {
        QStringList line;
        for (int k = i; k < std::min<qsizetype>(r.values.size(), i + kValuesPerTipLine); ++k)
            line << QStringLiteral("%1: %2").arg(r.job.address + k).arg(
                formatValues({r.values.at(k)}, bits, CB_Hex->isChecked()));
        lines << line.join(QStringLiteral("   "));
    }
    item->setToolTip(lines.join(QLatin1Char('\n')));
    const QVector<quint16> &before = m_previous.value(index);
    item->setBackground(!before.isEmpty() && before != r.values ? QBrush(changedColour()) : QBrush());
}

void TFTestGateway::runFinished(const ProbeRunResult &result)
{
    const bool stopped = result.summary.stopped;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_runner.reset();
    flushLog();
    m_logTimer.stop();
    m_summary = result.summary;
    QString text = summaryText(result.summary);
    if (!result.connectError.isEmpty())
        text = result.connectError + QLatin1Char('\n') + text;
    L_Summary->setText(text);
    L_Summary->setStyleSheet(result.summary.allAnswered() ? QStringLiteral("color: rgb(0,128,0);")
                                                          : QStringLiteral("color: rgb(160,0,0);"));
    PB_Progress->setValue(int(result.rows.size()));

    m_repeating = m_repeating && !stopped && CB_Repeat->isChecked() && !m_closeWhenDone;
    if (m_repeating)
        m_repeat.start(E_Repeat->value() * 1000);
    setRunning(m_repeating);
    emit passFinished();
    if (m_closeWhenDone)
        TDialogFrame::reject();
}

void TFTestGateway::flushLog()
{
    if (m_pendingLog.isEmpty())
        return;
    QScrollBar *bar = M_Log->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    M_Log->appendPlainText(m_pendingLog.join(QLatin1Char('\n')));
    m_pendingLog.clear();
    if (atEnd)
        bar->setValue(bar->maximum());
}

void TFTestGateway::Btn_StopClick()
{
    m_repeating = false;
    m_repeat.stop();
    if (m_runner)
        m_runner->stop();   // the worker ends at once; runFinished follows
    else
        setRunning(false);
}

QString TFTestGateway::logText()
{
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
        path = QFileDialog::getSaveFileName(this, Str(StringId::SaveLog), joinPath(folder, name), Str(StringId::TextFilesTxt));
    }
    if (path.isEmpty())
        return;
    QString error;
    if (!saveFileAtomically(path, text.toUtf8(), &error))
        showErrorMessage(this, Str(StringId::LogCouldNotSaved).arg(QDir::toNativeSeparators(path), error));
}

void TFTestGateway::reject()
{
    if (m_thread) {
        // Close once the worker has let go of the connection.
        m_closeWhenDone = true;
        Btn_StopClick();
        return;
    }
    m_repeating = false;
    m_repeat.stop();
    TDialogFrame::reject();
}
