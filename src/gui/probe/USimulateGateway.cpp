/*
 * Simulates the gateway on a chosen address and port. Start builds the bank files the way a send
 * builds them, turns them into a TwinModel, reads the serial slave settings from the left-hand
 * table, and runs a TwinServer on a worker thread. Each request served comes back as a TwinEvent
 * posted to the window's thread. There showEvent_ raises the counters of the row it reached and
 * appends a log line, whose row-table line m_rowOfLogLine records so that selecting a log line
 * selects that row. The listening and slave controls are locked while serving.
 */
#include "USimulateGateway.h"

#include "FileDialogs.h"
#include "GatewayProbe.h"
#include "MessageBoxes.h"
#include "PictureButton.h"
#include "ReadLimits.h"
#include "SendService.h"
#include "TranslateTable.h"
#include "TwinConfiguration.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Once the log holds this many lines the oldest is dropped, and m_rowOfLogLine drops its first
// entry in step.
constexpr int kLogLines = 10000;   // the log keeps the latest requests of a long run

// Shared look of the three tables: no row numbers, 20-pixel rows, one whole row selected at a time
// unless the caller changes it.
QTableWidget *grid(QWidget *parent, const char *name, int columns)
{
    auto *g = new QTableWidget(0, columns, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setHighlightSections(false);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

// The flags leave out ItemIsEditable, so cells built here cannot be edited. Numbers are
// right-aligned.
QTableWidgetItem *cell(const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

// Before any Start, the rows table comes from the configuration's model and the port from that
// model.
TFSimulateGateway::TFSimulateGateway(const Workspace &workspace, QWidget *parent)
    : TDialogFrame(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("FSimulateGateway"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    L_SW_Code->setText(SoftwareCode);

    auto *content = new QVBoxLayout(P_Content);
    content->setContentsMargins(16, 10, 16, 8);
    content->setSpacing(8);

    auto *listen = new QHBoxLayout;
    L_Listen = new QLabel(P_Content);
    E_Address = new QLineEdit(QStringLiteral("127.0.0.1"), P_Content);
    E_Address->setObjectName(QStringLiteral("E_Address"));
    E_Address->setFixedWidth(140);
    E_Port = new QSpinBox(P_Content);
    E_Port->setObjectName(QStringLiteral("E_Port"));
    // The spin box accepts any TCP port number from 0 to 65535.
    E_Port->setRange(0, 65535);
    E_Port->setFixedWidth(80);
    Btn_Start = new TLbButton(QString(), P_Content);
    Btn_Start->setObjectName(QStringLiteral("Btn_Start"));
    Btn_Start->setMinimumSize(110, 28);
    L_State = new QLabel(P_Content);
    L_State->setObjectName(QStringLiteral("L_State"));
    L_State->setWordWrap(true);
    listen->addWidget(L_Listen);
    listen->addWidget(E_Address);
    listen->addWidget(new QLabel(QStringLiteral(":"), P_Content));
    listen->addWidget(E_Port);
    listen->addSpacing(12);
    listen->addWidget(Btn_Start);
    listen->addSpacing(12);
    listen->addWidget(L_State, 1);
    content->addLayout(listen);

    auto *split = new QSplitter(Qt::Horizontal, P_Content);
    // Left: the slaves that differ, then the log of requests.
    auto *left = new QWidget(split);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *slavesHead = new QHBoxLayout;
    L_Slaves = new QLabel(left);
    L_Slaves->setWordWrap(true);
    Btn_LoadSlaves = new TLbButton(QString(), left);
    Btn_LoadSlaves->setObjectName(QStringLiteral("Btn_LoadSlaves"));
    Btn_AddSetting = new TLbButton(QString(), left);
    Btn_AddSetting->setObjectName(QStringLiteral("Btn_AddSetting"));
    Btn_RemoveSetting = new TLbButton(QString(), left);
    Btn_RemoveSetting->setObjectName(QStringLiteral("Btn_RemoveSetting"));
    slavesHead->addWidget(L_Slaves, 1);
    for (TLbButton *b : {Btn_AddSetting, Btn_RemoveSetting, Btn_LoadSlaves}) {
        b->setMinimumSize(80, 24);
        slavesHead->addWidget(b);
    }
    leftLayout->addLayout(slavesHead);
    // Four columns: slave, kind, address, value. Item selection and the default flags let each
    // setting be edited in place.
    G_Slaves = grid(left, "G_Slaves", 4);
    G_Slaves->setSelectionBehavior(QAbstractItemView::SelectItems);
    G_Slaves->setFixedHeight(110);
    G_Slaves->horizontalHeader()->setStretchLastSection(true);
    leftLayout->addWidget(G_Slaves);
    G_Log = grid(left, "G_Log", LogColumnCount);
    G_Log->horizontalHeader()->setStretchLastSection(true);
    G_Log->setWordWrap(false);
    leftLayout->addWidget(G_Log, 1);
    // Right: the rows with their counters.
    G_Rows = grid(split, "G_Rows", RowColumnCount);
    G_Rows->setSortingEnabled(false);
    G_Rows->setMinimumWidth(700);   // the counters in view beside the rows
    split->addWidget(left);
    split->addWidget(G_Rows);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    content->addWidget(split, 1);

    Btn_Close = addBandButton(QString(), Glyphs::cancel());
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));

    connect(Btn_Start, &QPushButton::clicked, this, &TFSimulateGateway::Btn_StartClick);
    connect(Btn_Close, &QPushButton::clicked, this, &TFSimulateGateway::reject);
    // A new setting starts as slave 1, kind "register", address 0, value 0, and opens its slave
    // cell for editing.
    connect(Btn_AddSetting, &QPushButton::clicked, this, [this] {
        const int r = G_Slaves->rowCount();
        G_Slaves->insertRow(r);
        G_Slaves->setItem(r, 0, new QTableWidgetItem(QStringLiteral("1")));
        G_Slaves->setItem(r, 1, new QTableWidgetItem(QStringLiteral("register")));
        G_Slaves->setItem(r, 2, new QTableWidgetItem(QStringLiteral("0")));
        G_Slaves->setItem(r, 3, new QTableWidgetItem(QStringLiteral("0")));
        G_Slaves->setCurrentCell(r, 0);
        G_Slaves->editItem(G_Slaves->item(r, 0));
    });
    // Does nothing when no row is current.
    connect(Btn_RemoveSetting, &QPushButton::clicked, this, [this] {
        if (G_Slaves->currentRow() >= 0)
            G_Slaves->removeRow(G_Slaves->currentRow());
    });
    // The SlavesFileChooser hook takes precedence when it is set; otherwise an open dialog starts
    // in the configuration folder.
    connect(Btn_LoadSlaves, &QPushButton::clicked, this, [this] {
        const QString path = SlavesFileChooser ? SlavesFileChooser()
                                               : chooseOpenFile(this, Str(StringId::SimulateGateway), m_workspace.ConfigFolder,
                                                                Str(StringId::SlavesFilesFilter));
        if (!path.isEmpty())
            loadSlavesFile(path);
    });
    connect(G_Log, &QTableWidget::itemSelectionChanged, this, &TFSimulateGateway::showLogRow);

    // The configuration's own port, where it is one a user may open; else one beside it.
    const Result<TwinModel> model = twinModelOfConfiguration(m_workspace.ConfigFolder);
    // If the model can't be read, m_model stays default-constructed and the rows table is filled
    // from that.
    if (model)
        m_model = *model;
    // A port below 1024 is replaced with 1502: 502 becomes 1502, while 5020 is kept.
    E_Port->setValue(m_model.port >= 1024 ? m_model.port : 1502);
    fillRows();

    setClientSize(1300, 660, false);
    // The rows and their counters get the larger part; the log's columns are short.
    QTimer::singleShot(0, split, [split] { split->setSizes({split->width() * 4 / 10, split->width() * 6 / 10}); });
    setMinimumSize(760, 460);
    Set_Lang();
}

// Stopping first joins the server thread before the members it uses are destroyed.
TFSimulateGateway::~TFSimulateGateway()
{
    stop();
}

void TFSimulateGateway::Set_Lang()
{
    setWindowTitle(Str(StringId::SimulateGateway));
    L_SW_Desc->setText(Str(StringId::SimulateGatewayDesc));
    L_SW_Desc->adjustSize();
    L_Listen->setText(Str(StringId::ListenOn));
    L_Slaves->setText(Str(StringId::SerialSlavesDiffer));
    Btn_LoadSlaves->setText(Str(StringId::LoadSlaves));
    Btn_AddSetting->setText(Str(StringId::AddSetting));
    Btn_RemoveSetting->setText(Str(StringId::RemoveSetting));
    Btn_Close->setText(Str(StringId::Close));
    G_Slaves->setHorizontalHeaderLabels({Str(StringId::SlaveColumn), Str(StringId::KindColumn), Str(StringId::AddressColumn),
                                         Str(StringId::ValueColumn)});
    G_Log->setHorizontalHeaderLabels({Str(StringId::TimeColumn), Str(StringId::RequestColumn), Str(StringId::GoesToColumn),
                                      Str(StringId::AnswerColumn)});
    // Six row headers come from numbered table entries, trimmed, followed by the three counter
    // headers.
    G_Rows->setHorizontalHeaderLabels({Str(168).trimmed(), Str(169).trimmed(), Str(170).trimmed(), Str(171).trimmed(),
                                       Str(174).trimmed(), Str(172).trimmed(), Str(StringId::RequestsColumn),
                                       Str(StringId::ExceptionsColumn), Str(StringId::TimeoutsColumn)});
    G_Rows->resizeColumnsToContents();
    setServingState();
    layoutBands();
}

// Start toggles its caption and glyph. Address, port and the slave settings are locked while
// serving, because the server was built from the values read at Start.
void TFSimulateGateway::setServingState()
{
    Btn_Start->setText(Str(serving() ? StringId::StopSimulation : StringId::StartSimulation));
    Btn_Start->setGlyph(serving() ? Glyphs::cancel() : Glyphs::ok());
    for (QWidget *w : {static_cast<QWidget *>(E_Address), static_cast<QWidget *>(E_Port), static_cast<QWidget *>(G_Slaves),
                       static_cast<QWidget *>(Btn_LoadSlaves), static_cast<QWidget *>(Btn_AddSetting),
                       static_cast<QWidget *>(Btn_RemoveSetting)})
        w->setEnabled(!serving());
}

// One CSV line per table row with four fields, each trimmed and stripped of commas so that no
// field splits; a missing cell becomes an empty field. " 3 ", "register", "10", "1,000" becomes
// "3,register,10,1000".
QByteArray TFSimulateGateway::slavesCsv() const
{
    QStringList lines;
    for (int r = 0; r < G_Slaves->rowCount(); ++r) {
        QStringList f;
        for (int c = 0; c < 4; ++c)
            f << (G_Slaves->item(r, c) ? G_Slaves->item(r, c)->text().trimmed().remove(QLatin1Char(',')) : QString());
        lines << f.join(QLatin1Char(','));
    }
    return lines.join(QLatin1Char('\n')).toUtf8();
}

// The table is replaced only if the file both reads and parses. Its contents come from
// settingLines(), each split on commas; missing fields become empty cells.
bool TFSimulateGateway::loadSlavesFile(const QString &path)
{
    QByteArray bytes;
    QString reason;
    if (!readImportFile(path, &bytes, &reason)) {
        showErrorMessage(this, Str(StringId::TwinSlavesFileBad).arg(QDir::toNativeSeparators(path), reason));
        return false;
    }
    const Result<SimulatedSlaves> read = SimulatedSlaves::fromFileBytes(bytes);
    if (!read) {
        showErrorMessage(this, Str(StringId::TwinSlavesFileBad).arg(QDir::toNativeSeparators(path), read.message()));
        return false;
    }
    G_Slaves->setRowCount(0);
    for (const QString &line : read->settingLines()) {
        const QStringList f = line.split(QLatin1Char(','));
        const int r = G_Slaves->rowCount();
        G_Slaves->insertRow(r);
        for (int c = 0; c < 4; ++c)
            G_Slaves->setItem(r, c, new QTableWidgetItem(f.value(c)));
    }
    return true;
}

void TFSimulateGateway::fillRows()
{
    // There is one line per model row plus a last line for requests that no row took, and
    // m_counters has the same size. Every counter starts at 0.
    G_Rows->setRowCount(int(m_model.rows.size()) + 1);
    m_counters = QVector<TwinRowCounters>(int(m_model.rows.size()) + 1);
    for (int i = 0; i < int(m_model.rows.size()); ++i) {
        const TwinRow &row = m_model.rows[size_t(i)];
        G_Rows->setItem(i, RowNumber, cell(QString::number(row.row), true));
        G_Rows->setItem(i, RowType, cell(dataTypeText(row.dataType)));
        G_Rows->setItem(i, RowUnit, cell(QString::number(row.unit), true));
        G_Rows->setItem(i, RowAddress, cell(QString::number(row.tcpAddress), true));
        G_Rows->setItem(i, RowPoints, cell(QString::number(row.points), true));
        G_Rows->setItem(i, RowSlave, cell(QString::number(row.slave), true));
        for (int c = RowRequests; c < RowColumnCount; ++c)
            G_Rows->setItem(i, c, cell(QStringLiteral("0"), true));
    }
    const int none = int(m_model.rows.size());
    for (int c = 0; c < RowColumnCount; ++c)
        G_Rows->setItem(none, c, cell(c >= RowRequests ? QStringLiteral("0") : QString(), c >= RowRequests));
    // Only the type column of the extra line carries a caption.
    G_Rows->item(none, RowType)->setText(Str(StringId::NoRowAnswered));
    G_Rows->resizeColumnsToContents();
    // Rows nobody has asked for yet stand out grey until they are.
    for (int i = 0; i < G_Rows->rowCount(); ++i)
        for (int c = 0; c < RowColumnCount; ++c)
            if (QTableWidgetItem *item = G_Rows->item(i, c))
                item->setForeground(QColor(120, 120, 120));
}

void TFSimulateGateway::Btn_StartClick()
{
    if (serving())
        stop();
    else
        start();
}

// Steps in order: build the banks, model the bank set, parse the slave settings. Any failure shows
// a message and returns with m_model, the table and the log untouched.
void TFSimulateGateway::start()
{
    // What is simulated is what would be sent: the bank files, built as a send builds them.
    {
        // Only success matters here. The scope ends the build result before the bank set is read.
        const Result<BuiltBanks> built = buildBanksUnderLock(m_workspace.ConfigFolder, LockWait());
        if (!built) {
            showErrorMessage(this, Str(StringId::SimulationCouldNotStart).arg(built.message()));
            return;
        }
    }
    const Result<TwinModel> model = twinModelOfBankSet(m_workspace.ConfigFolder);
    if (!model) {
        showErrorMessage(this, Str(StringId::SimulationCouldNotStart).arg(model.message()));
        return;
    }
    Result<SimulatedSlaves> slaves = SimulatedSlaves::fromFileBytes(slavesCsv());
    if (!slaves) {
        showErrorMessage(this, Str(StringId::SimulationCouldNotStart).arg(slaves.message()));
        return;
    }
    m_model = *model;
    m_slaves = std::move(*slaves);
    // The counters and the log are reset before listening, so they are already cleared if listen
    // fails.
    fillRows();
    G_Log->setRowCount(0);
    m_rowOfLogLine.clear();
    m_requests = 0;
    m_server = std::make_unique<TwinServer>(m_model, m_slaves);
    QString error;
    if (!m_server->listen(E_Address->text().trimmed(), E_Port->value(), &error)) {
        m_server.reset();
        showErrorMessage(this, Str(StringId::SimulationCouldNotStart).arg(error));
        return;
    }
    TwinServer *server = m_server.get();
    // serve runs on the worker until stop. Each event is copied into a queued call, so G_Rows and
    // G_Log change only on the window's thread.
    m_thread = std::thread([this, server] {
        server->serve([this](const TwinEvent &event) {
            QMetaObject::invokeMethod(this, [this, event] { showEvent_(event); }, Qt::QueuedConnection);
        });
    });
    // The text reports the port the server reports rather than the spin box value. natMode chooses
    // between two numbered strings.
    L_State->setText(Str(StringId::SimulationServing)
                         .arg(m_workspace.ActiveConfigName, E_Address->text().trimmed())
                         .arg(server->port())
                         .arg(m_model.natMode ? Str(93) : Str(92)));
    setServingState();
}

void TFSimulateGateway::stop()
{
    // Returns early when no server exists, so the destructor, reject and Start can all call it.
    // The server is stopped before the join so serve can return.
    if (!m_server)
        return;
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
    // The null check matters when this runs from the destructor.
    if (L_State)
        L_State->setText(Str(StringId::SimulationStopped).arg(m_requests));
    setServingState();
}

void TFSimulateGateway::showEvent_(const TwinEvent &event)
{
    ++m_requests;
    // Counters: the row's line, or the last line for requests no row took.
    int line = int(m_model.rows.size());
    for (int i = 0; i < int(m_model.rows.size()); ++i)
        if (m_model.rows[size_t(i)].row == event.route.row && event.route.row > 0)
            line = i;
    TwinRowCounters &c = m_counters[line];
    ++c.requests;
    // Byte 7 of a Modbus TCP answer is the function code after the 7-byte MBAP header. A set high
    // bit marks an exception response.
    const bool exception = !event.tcpAnswer.isEmpty() && (quint8(event.tcpAnswer.at(7)) & 0x80);
    // A time-out counts only when a serial request was actually sent.
    const bool timeout = !event.serialRequest.isEmpty() && event.serial.kind == SerialReply::Kind::Timeout;
    c.exceptions += exception ? 1 : 0;
    c.timeouts += timeout ? 1 : 0;
    G_Rows->item(line, RowRequests)->setText(QString::number(c.requests));
    G_Rows->item(line, RowExceptions)->setText(QString::number(c.exceptions));
    G_Rows->item(line, RowTimeouts)->setText(QString::number(c.timeouts));
    // A line turns red-brown once it has an exception or a time-out; otherwise it takes the normal
    // text colour, which also ends the initial grey.
    const QColor colour = (c.exceptions || c.timeouts) ? QColor(190, 60, 0) : palette().color(QPalette::Text);
    for (int col = 0; col < RowColumnCount; ++col)
        G_Rows->item(line, col)->setForeground(colour);

    // The log, newest at the bottom, kept in view unless the user scrolled up.
    const bool atEnd = G_Log->rowCount() == 0 || G_Log->verticalScrollBar()->value() == G_Log->verticalScrollBar()->maximum();
    if (G_Log->rowCount() >= kLogLines) {
        G_Log->removeRow(0);
        m_rowOfLogLine.removeFirst();
    }
    const int r = G_Log->rowCount();
    G_Log->insertRow(r);
    G_Log->setItem(r, LogTime, cell(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))));
    // Unit/function address+quantity; the frame itself on hovering.
    QTableWidgetItem *request = cell(QStringLiteral("%1/%2 %3+%4")
                                         .arg(event.request.unit)
                                         .arg(event.request.function)
                                         .arg(event.request.address)
                                         .arg(event.request.count));
    request->setToolTip(hexBytes(event.tcpRequest));
    G_Log->setItem(r, LogRequest, request);
    // Where it went, short: the row and the serial request (or the exception); the whole sentence on hovering.
    QString goesTo;
    // An exception code is shown as two uppercase hex digits, 2 → "02". Otherwise the gateway
    // answers itself, or the text gives row, slave, function and serial address+count.
    if (event.route.exception)
        goesTo = QStringLiteral("%1").arg(event.route.exception, 2, 16, QLatin1Char('0')).toUpper();
    else if (event.route.gatewayItself)
        goesTo = Str(StringId::TwinGatewayAnswers).arg(event.request.function);
    else
        goesTo = QStringLiteral("%1%2 → %3/%4 %5+%6")
                     .arg(event.route.row > 0 ? Str(168).trimmed() + QLatin1Char(' ') : QString())
                     .arg(event.route.row > 0 ? QString::number(event.route.row) : QString())
                     .arg(event.route.slave)
                     .arg(event.request.function)
                     .arg(event.route.serialAddress)
                     .arg(event.request.count);
    // Trimming removes the leading space left when the route has no row and the first two
    // arguments are empty.
    QTableWidgetItem *route = cell(goesTo.trimmed());
    route->setToolTip(describeTwinRoute(m_model, event.request, event.route));
    G_Log->setItem(r, LogGoesTo, route);
    QTableWidgetItem *answer = cell(twinOutcomeText(event));
    answer->setToolTip(twinOutcomeText(event) + QLatin1Char('\n') + hexBytes(event.tcpAnswer));
    if (exception || event.tcpAnswer.isEmpty())
        answer->setForeground(QColor(190, 60, 0));
    G_Log->setItem(r, LogAnswer, answer);
    m_rowOfLogLine.append(line);
    if (atEnd)
        G_Log->scrollToBottom();
    // Columns are sized once, on the first line, with the destination column at least 170 pixels
    // wide.
    if (r == 0) {
        G_Log->resizeColumnsToContents();
        G_Log->setColumnWidth(LogGoesTo, std::max(G_Log->columnWidth(LogGoesTo), 170));
    }
}

void TFSimulateGateway::showLogRow()
{
    const int r = G_Log->currentRow();
    // The bounds check covers no selection as well as a lag between the log and m_rowOfLogLine.
    if (r < 0 || r >= m_rowOfLogLine.size())
        return;
    const int line = m_rowOfLogLine.at(r);
    G_Rows->setCurrentCell(line, RowNumber);
    G_Rows->scrollToItem(G_Rows->item(line, RowNumber));
}

void TFSimulateGateway::reject()
{
    // The server stops before the dialog closes, so no queued event outlives a serving window.
    stop();
    TDialogFrame::reject();
}
