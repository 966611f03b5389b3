#include "ULinkHealth.h"

#include "Configuration.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "ParGenChecks.h"
#include "ParGenDocument.h"
#include "PictureButton.h"
#include "ReadLimits.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"
#include "XmlDocs.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Each slave's histogram splits the range 0..top into this many equal-width time bands.
constexpr int kBands = 20;

// Strip colours: every read answered, some reads failed, no read answered. A row with no reads
// keeps the light grey set in paintEvent.
QColor answeredColour() { return QColor(60, 150, 60); }
QColor someFailedColour() { return QColor(230, 140, 20); }
QColor noneColour() { return QColor(200, 40, 40); }

} // namespace

// The white filled background keeps the parent's colour from showing through. The minimum height
// leaves room for the title, some histogram rows and the strip at the bottom.
HealthChart::HealthChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Chart"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setMinimumHeight(220);
}

// Draws from top to bottom: the title, one histogram per slave on a shared scale, the scale
// labels, then the row strip anchored to the bottom edge. Only the title is drawn until setHealth
// has supplied a LinkHealth pointer. The pointer is not owned; TFLinkHealth passes the address of
// its own member.
void HealthChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics fm(font());
    const int line = fm.height();
    int y = 4;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(8, y + fm.ascent(), Str(StringId::ResponseTimesPerSlave));
    y += line + 4;
    if (!m_health)
        return;

    // One scale for every slave: up to the slowest answer.
    double top = 1;
    for (const HealthCounts &c : m_health->slaves())
        for (double ms : c.ms)
            top = std::max(top, ms);
    // The label column is sized on the text "slave 247" plus 12 pixels of gap, and the plot keeps
    // at least 100 pixels whatever the width.
    const int labelWidth = fm.horizontalAdvance(QStringLiteral("slave 247")) + 12;
    const int plotWidth = std::max(100, width() - labelWidth - 16);
    const int slaveHeight = std::max(18, line + 6);
    const int slaves = int(m_health->slaves().size());
    // The strip sits a fixed distance above the bottom: one caption line plus 4 pixels, then 26
    // pixels for the 22-pixel-high cells.
    const int stripTop = height() - (line + 4) - 26;
    const int rowHeight = slaves ? std::min(slaveHeight, (stripTop - y - line - 8) / std::max(1, slaves)) : slaveHeight;
    for (auto it = m_health->slaves().cbegin(); it != m_health->slaves().cend(); ++it) {
        QVector<int> bands(kBands, 0);
        for (double ms : it.value().ms)
            ++bands[std::min(kBands - 1, int(ms / top * kBands))];
        // Bars are scaled to this slave's fullest band, so each histogram is relative to itself.
        // The max with 1 keeps the later division defined.
        const int most = std::max(1, *std::max_element(bands.cbegin(), bands.cend()));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(8, y + (rowHeight + fm.ascent()) / 2 - 1, QStringLiteral("slave %1").arg(it.key()));
        const double bandWidth = double(plotWidth) / kBands;
        for (int b = 0; b < kBands; ++b) {
            if (!bands[b])
                continue;
            // A bar's height is its share of the fullest band over rowHeight−2 pixels, with at
            // least 1 pixel so a band holding a single answer stays visible.
            const int h = std::max(1, int(std::round(double(rowHeight - 2) * bands[b] / most)));
            painter.fillRect(QRectF(labelWidth + b * bandWidth + 1, y + rowHeight - 1 - h, bandWidth - 2, h),
                             QColor(70, 110, 190));
        }
        painter.setPen(QColor(200, 200, 200));
        painter.drawLine(labelWidth, y + rowHeight - 1, labelWidth + plotWidth, y + rowHeight - 1);
        y += rowHeight;
    }
    // The scale under the histograms, once there are times to scale.
    painter.setPen(palette().color(QPalette::WindowText));
    // The scale is drawn only when some slave has a time. Otherwise top is still its starting
    // value of 1 and means nothing.
    bool any = false;
    for (const HealthCounts &c : m_health->slaves())
        any = any || !c.ms.empty();
    // Five labels at 0, ¼, ½, ¾ and all of top, each centred under its x. With top 200 they read
    // 0, 50, 100, 150 and 200.
    for (int t = 0; any && t <= 4; ++t) {
        const int x = labelWidth + plotWidth * t / 4;
        const QString text = QString::number(top * t / 4, 'f', 0);
        painter.drawText(x - fm.horizontalAdvance(text) / 2, y + fm.ascent() + 2, text);
    }

    // The strip of rows.
    painter.drawText(8, stripTop + fm.ascent(), fm.elidedText(Str(StringId::RowsByOutcome), Qt::ElideRight, width() - 16));
    // There is one cell per job row, in job order. The max with 1 keeps the width division finite
    // when there are no rows.
    const int cells = std::max<int>(1, int(m_rows.size()));
    const double cellWidth = double(width() - 16) / cells;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        // A row that rows() does not hold yet falls back to a default-constructed HealthCounts.
        const HealthCounts c = m_health->rows().value(m_rows.at(i));
        QColor colour(220, 220, 220);
        if (c.reads > 0)
            colour = c.answered == c.reads ? answeredColour() : c.answered == 0 ? noneColour() : someFailedColour();
        // Cells wider than 3 pixels get a 1-pixel gap between them, and every cell is at least 1
        // pixel wide.
        painter.fillRect(QRectF(8 + i * cellWidth, stripTop + line + 4, std::max(1.0, cellWidth - (cellWidth > 3 ? 1 : 0)), 22), colour);
    }
}

// Reads the job list and the configured serial time-out once from the configuration folder. Every
// run uses this job list, and the recommendation is compared with this time-out. Then builds four
// bands from top to bottom: the run controls, the chart beside the slave table, the
// recommendation, and the file buttons.
TFLinkHealth::TFLinkHealth(const Workspace &workspace, const ProbeTarget &target, QWidget *parent)
    : TDialogFrame(parent)
    , m_workspace(workspace)
    , m_target(target)
{
    setObjectName(QStringLiteral("FLinkHealth"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    L_SW_Code->setText(SoftwareCode);

    const ProbeConfiguration c = loadProbeConfiguration(m_workspace.ConfigFolder);
    m_jobs = c.jobs;
    m_configuredTimeout = c.serialTimeoutMs;

    auto *content = new QVBoxLayout(P_Content);
    content->setContentsMargins(16, 10, 16, 8);
    auto *top = new QHBoxLayout;
    auto *roundsLabel = new QLabel(P_Content);
    roundsLabel->setObjectName(QStringLiteral("L_Rounds"));
    E_Rounds = new QSpinBox(P_Content);
    E_Rounds->setObjectName(QStringLiteral("E_Rounds"));
    // One to 1000 rounds, default 10. The interval between rounds is in milliseconds, from 0 to
    // 600000.
    E_Rounds->setRange(1, 1000);
    E_Rounds->setValue(10);
    auto *intervalLabel = new QLabel(P_Content);
    intervalLabel->setObjectName(QStringLiteral("L_Interval"));
    E_Interval = new QSpinBox(P_Content);
    E_Interval->setObjectName(QStringLiteral("E_Interval"));
    E_Interval->setRange(0, 600000);
    Btn_Start = new TLbButton(QString(), P_Content);
    Btn_Start->setObjectName(QStringLiteral("Btn_Start"));
    Btn_Start->setMinimumSize(110, 28);
    PB_Progress = new QProgressBar(P_Content);
    PB_Progress->setObjectName(QStringLiteral("PB_Progress"));
    PB_Progress->setTextVisible(true);
    top->addWidget(roundsLabel);
    top->addWidget(E_Rounds);
    top->addSpacing(12);
    top->addWidget(intervalLabel);
    top->addWidget(E_Interval);
    top->addSpacing(12);
    top->addWidget(Btn_Start);
    top->addWidget(PB_Progress, 1);
    content->addLayout(top);

    auto *middle = new QHBoxLayout;
    Chart = new HealthChart(P_Content);
    // Nine columns, whose headers Set_Lang fills: slave, requests, answered, timeouts, exceptions,
    // p50, p95, p99, max.
    G_Slaves = new QTableWidget(0, 9, P_Content);
    G_Slaves->setObjectName(QStringLiteral("G_Slaves"));
    G_Slaves->verticalHeader()->hide();
    G_Slaves->setEditTriggers(QAbstractItemView::NoEditTriggers);
    middle->addWidget(Chart, 1);
    middle->addWidget(G_Slaves, 1);
    content->addLayout(middle, 1);

    auto *recommend = new QHBoxLayout;
    L_Recommended = new QLabel(P_Content);
    L_Recommended->setObjectName(QStringLiteral("L_Recommended"));
    L_Recommended->setWordWrap(true);
    Btn_UseTimeout = new TLbButton(QString(), P_Content);
    Btn_UseTimeout->setObjectName(QStringLiteral("Btn_UseTimeout"));
    // Starts disabled. showFigures enables it only when there is a recommendation that differs
    // from the configured value and no run is going.
    Btn_UseTimeout->setEnabled(false);
    recommend->addWidget(L_Recommended, 1);
    recommend->addWidget(Btn_UseTimeout);
    content->addLayout(recommend);

    auto *files = new QHBoxLayout;
    Btn_SaveChart = new TLbButton(QString(), P_Content);
    Btn_SaveChart->setObjectName(QStringLiteral("Btn_SaveChart"));
    Btn_SaveCapture = new TLbButton(QString(), P_Content);
    Btn_SaveCapture->setObjectName(QStringLiteral("Btn_SaveCapture"));
    Btn_SaveRun = new TLbButton(QString(), P_Content);
    Btn_SaveRun->setObjectName(QStringLiteral("Btn_SaveRun"));
    Btn_Compare = new TLbButton(QString(), P_Content);
    Btn_Compare->setObjectName(QStringLiteral("Btn_Compare"));
    for (TLbButton *b : {Btn_SaveChart, Btn_SaveCapture, Btn_SaveRun, Btn_Compare}) {
        b->setMinimumHeight(26);
        files->addWidget(b);
    }
    files->addStretch(1);
    content->addLayout(files);

    Btn_Close = addBandButton(QString(), Glyphs::cancel());
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    connect(Btn_Close, &QPushButton::clicked, this, &TFLinkHealth::reject);
    connect(Btn_Start, &QPushButton::clicked, this, &TFLinkHealth::Btn_StartClick);
    connect(Btn_UseTimeout, &QPushButton::clicked, this, &TFLinkHealth::useRecommendedTimeout);
    // The chart widget is grabbed as currently shown into PNG bytes in memory. They are written
    // only if a path was chosen.
    connect(Btn_SaveChart, &QPushButton::clicked, this, [this] {
        const QString path = chosenFile(Str(StringId::PngFilter), QStringLiteral("link-health.png"), true);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        Chart->grab().save(&buffer, "PNG");
        if (!path.isEmpty())
            saveBytes(path, png);
    });
    connect(Btn_SaveCapture, &QPushButton::clicked, this, [this] {
        const QString path = chosenFile(Str(StringId::PcapFilter), QStringLiteral("link-health.pcap"), true);
        if (!path.isEmpty())
            saveBytes(path, m_capture.pcapBytes(m_target.address, m_target.port));
    });
    // The run is saved as the configured time-out beside the health JSON. Compare accepts this
    // wrapper or a bare health object.
    connect(Btn_SaveRun, &QPushButton::clicked, this, [this] {
        const QString path = chosenFile(Str(StringId::JsonFilter), QStringLiteral("link-health.json"), true);
        const QJsonObject run {{QStringLiteral("configuredTimeoutMs"), m_configuredTimeout},
                               {QStringLiteral("health"), m_health.toJson()}};
        if (!path.isEmpty())
            saveBytes(path, QJsonDocument(run).toJson(QJsonDocument::Indented));
    });
    connect(Btn_Compare, &QPushButton::clicked, this, [this] {
        const QString path = chosenFile(Str(StringId::JsonFilter), QString(), false);
        if (path.isEmpty())
            return;
        QByteArray bytes;
        QString reason;
        if (!readImportFile(path, &bytes, &reason)) {
            showErrorMessage(this, Str(StringId::FileCouldNotRead).arg(QDir::toNativeSeparators(path), reason));
            return;
        }
        // Bytes that do not parse as a JSON object give an empty object, which is compared as it
        // is.
        QJsonObject before = QJsonDocument::fromJson(bytes).object();
        if (before.contains(QStringLiteral("health")))
            before = before.value(QStringLiteral("health")).toObject();
        const QStringList changes = compareLinkHealth(before, m_health.toJson());
        showInformationMessage(this, changes.isEmpty() ? Str(StringId::NothingChanged) : changes.join(QLatin1Char('\n')));
    });

    setClientSize(1180, 620, false);
    setMinimumSize(820, 480);
    Set_Lang();
    showFigures();
}

// Ends a run that is still going before the members it uses are destroyed. The flag stops the loop
// between rounds, stop() ends the read in progress, and join waits for the thread.
TFLinkHealth::~TFLinkHealth()
{
    m_stop.store(true);
    if (m_runner)
        m_runner->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void TFLinkHealth::Set_Lang()
{
    setWindowTitle(Str(StringId::LinkHealthTitle));
    L_SW_Desc->setText(Str(StringId::LinkHealthDesc));
    L_SW_Desc->adjustSize();
    findChild<QLabel *>(QStringLiteral("L_Rounds"))->setText(Str(StringId::RoundsLabel));
    findChild<QLabel *>(QStringLiteral("L_Interval"))->setText(Str(StringId::IntervalLabel));
    // The Start button's caption depends on running(), which is why Btn_StartClick and finished()
    // call Set_Lang again.
    Btn_Start->setText(Str(running() ? StringId::StopSimulation : StringId::StartSimulation));
    Btn_UseTimeout->setText(Str(StringId::UseThisTimeout));
    Btn_SaveChart->setText(Str(StringId::SaveChart));
    Btn_SaveCapture->setText(Str(StringId::SaveCapture));
    Btn_SaveRun->setText(Str(StringId::SaveRun));
    Btn_Compare->setText(Str(StringId::CompareWithRun));
    Btn_Close->setText(Str(StringId::Close));
    G_Slaves->setHorizontalHeaderLabels({Str(StringId::SlaveColumn), Str(StringId::RequestsColumn), Str(StringId::AnsweredColumn),
                                         Str(StringId::TimeoutsColumn), Str(StringId::ExceptionsColumn), QStringLiteral("p50"),
                                         QStringLiteral("p95"), QStringLiteral("p99"), QStringLiteral("max")});
    layoutBands();
}

void TFLinkHealth::Btn_StartClick()
{
    // During a run, Start acts as Stop: it only asks the worker to end. finished() does the
    // cleanup once the thread's last post arrives.
    if (running()) {
        m_stop.store(true);
        m_runner->stop();
        return;
    }
    // A new run clears the health and the capture. m_total is rounds × jobs, for example 10 rounds
    // of 12 jobs gives 120.
    m_health = LinkHealth();
    m_capture = ModbusCapture();
    m_stop.store(false);
    const int rounds = E_Rounds->value();
    const int interval = E_Interval->value();
    m_total = rounds * int(m_jobs.size());
    m_done = 0;
    m_startedMs = QDateTime::currentMSecsSinceEpoch();
    // The max with 1 avoids a 0..0 range, which QProgressBar shows as a busy indicator, when the
    // job list is empty.
    PB_Progress->setRange(0, std::max(1, m_total));
    PB_Progress->setValue(0);
    m_runner = std::make_unique<ProbeRunner>(m_target);
    // The connection stays open across rounds. The worker closes it after the last round.
    m_runner->setKeepOpen(true);
    ProbeRunner *runner = m_runner.get();
    // The worker gets its own copy of the jobs and a raw runner pointer. m_runner keeps ownership
    // until finished() or reject() resets it after the join.
    const QList<ProbeJob> jobs = m_jobs;
    m_thread = std::thread([this, runner, jobs, rounds, interval] {
        ProbeRunner::Callbacks callbacks;
        // These callbacks run on the worker. Each one posts a copy of its data to the window's
        // thread, so m_capture and m_health change only there.
        callbacks.onFrame = [this](const FrameLogEntry &e) {
            QMetaObject::invokeMethod(this, [this, e] { m_capture.add(e); }, Qt::QueuedConnection);
        };
        // The row callback's counts are ignored; rowRead counts with m_done instead.
        callbacks.onRow = [this](const ProbeRowResult &r, int, int) {
            QMetaObject::invokeMethod(this, [this, r] { rowRead(r, 0, 0); }, Qt::QueuedConnection);
        };
        // The loop ends after the last round, on Stop, or when a round reports a connection error.
        for (int round = 0; round < rounds && !m_stop.load(); ++round) {
            const ProbeRunResult result = runner->run(jobs, callbacks);
            if (!result.connectError.isEmpty())
                break;
            // Waits the interval between rounds but not after the last, in 50 ms slices so Stop
            // takes effect within about 50 ms. An interval of 120 sleeps three times.
            for (int waited = 0; round + 1 < rounds && waited < interval && !m_stop.load(); waited += 50)
                QThread::msleep(50);
        }
        runner->close();
        // Posted after all of this thread's row results, so finished() runs after they have been
        // shown.
        QMetaObject::invokeMethod(this, [this] { finished(); }, Qt::QueuedConnection);
    });
    Set_Lang();
    // Rounds, interval and Use are locked during the run. finished() unlocks the first two, and
    // showFigures decides about Use.
    for (QWidget *w : {static_cast<QWidget *>(E_Rounds), static_cast<QWidget *>(E_Interval), static_cast<QWidget *>(Btn_UseTimeout)})
        w->setEnabled(false);
}

void TFLinkHealth::rowRead(const ProbeRowResult &result, int, int)
{
    // Results are grouped by the job's serial unit. Time left is the average time per row × rows
    // still to read, in seconds: 30 of 120 done after 15000 ms gives 15000×90/30/1000 = 45.
    m_health.add(result, result.job.serialUnit);
    ++m_done;
    PB_Progress->setValue(m_done);
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - m_startedMs;
    const qint64 left = m_done > 0 ? elapsed * (m_total - m_done) / m_done / 1000 : 0;
    PB_Progress->setFormat(Str(StringId::RowsDoneTimeLeft).arg(m_done).arg(m_total).arg(left));
    // The figures follow at a pace a reader can take in; the chart at every row of a small table.
    if (m_done % std::max(1, int(m_jobs.size()) / 4) == 0 || m_done == m_total)
        showFigures();
}

// Runs on the window's thread from the worker's last post. After the join and the runner reset,
// running() is false, so showFigures can enable Use and Set_Lang shows Start again.
void TFLinkHealth::finished()
{
    if (m_thread.joinable())
        m_thread.join();
    m_runner.reset();
    showFigures();
    Set_Lang();
    E_Rounds->setEnabled(true);
    E_Interval->setEnabled(true);
    emit runFinished();
}

void TFLinkHealth::showFigures()
{
    QList<int> rows;
    for (const ProbeJob &j : std::as_const(m_jobs))
        rows << j.row;
    // The chart is given the address of m_health and the job rows, and repaints from them. The
    // table is rebuilt from scratch with one line per slave.
    Chart->setHealth(&m_health, rows);
    G_Slaves->setRowCount(int(m_health.slaves().size()));
    int r = 0;
    for (auto it = m_health.slaves().cbegin(); it != m_health.slaves().cend(); ++it, ++r) {
        const HealthCounts &c = it.value();
        const HealthFigures f = healthFigures(c.ms);
        int exceptions = 0;
        for (int n : c.exceptions)
            exceptions += n;
        // A slave that never answered has no times to show.
        const auto time = [&c](double ms) { return c.ms.empty() ? QStringLiteral("–") : QString::number(ms, 'f', 1); };
        const QStringList cells {QString::number(it.key()), QString::number(c.reads), QString::number(c.answered),
                                 QString::number(c.timeouts), QString::number(exceptions), time(f.p50),
                                 time(f.p95), time(f.p99), time(f.max)};
        for (int col = 0; col < cells.size(); ++col) {
            auto *item = new QTableWidgetItem(cells.at(col));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            G_Slaves->setItem(r, col, item);
        }
    }
    G_Slaves->resizeColumnsToContents();
    int slowest = 0;
    // recommendedTimeoutMs also reports the slowest time, which the label shows beside the
    // configured value. The label stays empty when there is no positive recommendation.
    const int recommended = m_health.recommendedTimeoutMs(&slowest);
    L_Recommended->setText(recommended > 0 ? Str(StringId::RecommendedTimeout).arg(recommended).arg(slowest).arg(m_configuredTimeout)
                                           : QString());
    Btn_UseTimeout->setEnabled(recommended > 0 && !running() && recommended != m_configuredTimeout);
}

// Loads the current parameter file and replaces only TIME_OUT. Nothing is written if there is no
// recommendation or a check fails. On success m_configuredTimeout follows, so showFigures disables
// the button.
bool TFLinkHealth::useRecommendedTimeout()
{
    const int recommended = m_health.recommendedTimeoutMs();
    if (recommended <= 0)
        return false;
    ParameterSet set = loadParameterFile(m_workspace.ParGenFile).values;
    set.setText(Par::TIME_OUT, QString::number(recommended));
    if (const std::optional<ParameterFailure> failure = firstParameterFailure(set, parameterLayout(set))) {
        showErrorMessage(this, parameterFailureText(*failure, set));
        return false;
    }
    QString error;
    if (!saveParameterFile(set, m_workspace.ParGenFile, &error)) {
        showErrorMessage(this, Str(StringId::CannotWriteFile).arg(QDir::toNativeSeparators(m_workspace.ParGenFile), error));
        return false;
    }
    m_configuredTimeout = recommended;
    showFigures();
    showInformationMessage(this, Str(StringId::TimeoutSet).arg(m_workspace.ActiveConfigName).arg(recommended));
    return true;
}

// The FileChooser hook takes precedence when it is set. Save dialogs start at the suggested name
// in the configuration folder, and open dialogs start at the folder.
QString TFLinkHealth::chosenFile(const QString &filter, const QString &suggested, bool save)
{
    if (FileChooser)
        return FileChooser(filter);
    const QString start = joinPath(m_workspace.ConfigFolder, suggested);
    return save ? chooseSaveFile(this, windowTitle(), start, filter)
                : chooseOpenFile(this, windowTitle(), m_workspace.ConfigFolder, filter);
}

// Failures are reported here with the path and the reason. The callers ignore the result.
bool TFLinkHealth::saveBytes(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (saveFileAtomically(path, bytes, &error))
        return true;
    showErrorMessage(this, Str(StringId::FileNotSaved).arg(QDir::toNativeSeparators(path), error));
    return false;
}

// Stops the run synchronously (flag, runner stop, join, reset) before closing, so the dialog never
// closes with the thread alive. A finished() still queued then finds nothing to join.
void TFLinkHealth::reject()
{
    if (running()) {
        m_stop.store(true);
        m_runner->stop();
        m_thread.join();
        m_runner.reset();
    }
    TDialogFrame::reject();
}
