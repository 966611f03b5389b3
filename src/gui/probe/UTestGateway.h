#pragma once
// The Test Gateway window: reads every translate-table row, or single requests of the user's,
// through the gateway over Modbus TCP, again and again on one connection when asked, shows what
// each answered in the format chosen for its row, writes to a row's points after the user confirmed
// where the gateway takes the write, logs the values to CSV, and keeps a log of every frame. The
// reading runs on a worker thread, so the window stays live and Stop takes effect at once.

#include "DialogFrame.h"
#include "GatewayProbe.h"
#include "ProbeRunner.h"
#include "ValueFormat.h"
#include "ValueLog.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QSpinBox;
class QSplitter;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QThread;
class TListColumnDelegate;
class TGridView;
class TLbButton;
struct Workspace;

class TFTestGateway : public TDialogFrame
{
    Q_OBJECT
public:
    // Reads the active configuration and the address of the last update from `workspace`.
    explicit TFTestGateway(const Workspace &workspace, QWidget *parent = nullptr);
    ~TFTestGateway() override;

    QLabel *L_Address = nullptr;
    QComboBox *CB_Address = nullptr;
    QLabel *L_Port = nullptr;
    QSpinBox *E_Port = nullptr;
    QLabel *L_Timeout = nullptr;
    QSpinBox *E_Timeout = nullptr;
    TLbButton *Btn_ReadAll = nullptr;
    TLbButton *Btn_LinkHealth = nullptr;   // the rows read in rounds: response times and the time-out they call for
    QLabel *L_Rows = nullptr;
    QLabel *L_Single = nullptr;
    QComboBox *CB_Function = nullptr;
    QLabel *L_Unit = nullptr;
    QSpinBox *E_Unit = nullptr;
    QLabel *L_SAddress = nullptr;
    QSpinBox *E_SAddress = nullptr;
    QLabel *L_Count = nullptr;
    QSpinBox *E_Count = nullptr;
    TLbButton *Btn_Send = nullptr;
    QLabel *L_Write = nullptr;
    QComboBox *CB_WFunction = nullptr;
    QLabel *L_WUnit = nullptr;
    QSpinBox *E_WUnit = nullptr;
    QLabel *L_WAddress = nullptr;
    QSpinBox *E_WAddress = nullptr;
    QLabel *L_WFormat = nullptr;
    QComboBox *CB_WFormat = nullptr;
    QLabel *L_WValues = nullptr;
    QLineEdit *E_WValues = nullptr;
    TLbButton *Btn_Write = nullptr;
    QCheckBox *CB_Repeat = nullptr;
    QDoubleSpinBox *E_Repeat = nullptr;
    QCheckBox *CB_Hex = nullptr;
    QCheckBox *CB_LogCsv = nullptr;
    QLabel *L_CsvLog = nullptr;
    QProgressBar *PB_Progress = nullptr;
    QLabel *L_Summary = nullptr;
    QLabel *L_Counters = nullptr;
    QTabWidget *PC_Results = nullptr;
    TGridView *sgResults = nullptr;             // the translate table's rows
    QStandardItemModel *Results = nullptr;
    TGridView *sgSingle = nullptr;              // single requests and writes, newest last
    QStandardItemModel *SingleResults = nullptr;
    QAction *A_WriteToRow = nullptr;
    QPlainTextEdit *M_Log = nullptr;
    TLbButton *Btn_CopyLog = nullptr;
    TLbButton *Btn_SaveLog = nullptr;
    TLbButton *Btn_Stop = nullptr;
    TLbButton *Btn_Close = nullptr;

    // Result grid columns.
    enum Column {
        ColRow,
        ColType,
        ColUnit,
        ColAddress,
        ColCount,
        ColMnemonic,
        ColResult,
        ColTime,
        ColFormat,
        ColValues,
        ColumnCount
    };
    // Pages of PC_Results.
    enum Page { PageRows, PageSingle };
    // Most entries the single-request grid keeps; the oldest go first.
    static constexpr int kSingleEntries = 200;

    void Set_Lang();
    void FormShow();
    void Btn_ReadAllClick();
    void Btn_SendClick();
    void Btn_WriteClick();
    void Btn_StopClick();
    void Btn_CopyLogClick();
    void Btn_SaveLogClick();
    void CB_LogCsvClick(bool on);
    // Fills the write area from a row of a grid (its unit, address, format and values).
    void A_WriteToRowClick();

    // A run or a pending repeat is under way.
    bool active() const;
    // The whole traffic log as the user copies or saves it.
    QString logText();
    // The summary of the last pass.
    const ProbeSummary &lastSummary() const { return m_summary; }

    // The format a grid row shows its values in.
    ValueFormat rowFormat(Page page, int row) const;
    // The CSV log of values, while one is kept.
    const ValueCsvLog &csvLog() const { return m_csv; }
    // The counters of the watch since Read all rows or Send was last pressed.
    const TrafficCounters &traffic() const { return m_traffic; }

    // Where "Save Log" writes; null: asks with the file dialog. Tests answer it.
    std::function<QString()> SaveLogFileChooser;
    // Where "Log Values to CSV" writes; null: asks with the file dialog.
    std::function<QString()> CsvFileChooser;

signals:
    // A pass has ended (all rows read, stopped, or no connection).
    void passFinished();
    // A write has ended (confirmed, refused by the gateway, or not sent).
    void writeFinished();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What one grid shows: a job per grid row, what it last answered, and its format.
    struct Pane
    {
        TGridView *view = nullptr;
        QStandardItemModel *model = nullptr;
        QList<ProbeJob> jobs;
        QVector<ProbeRowResult> results;       // outcome NotRead with no detail until read
        QVector<bool> hasResult;
        QVector<QVector<quint16>> previous;    // values of the pass before, to mark what changed
        QVector<ValueFormat> formats;
        int valuesWidth = 0;                   // the widest text of the values column
        TListColumnDelegate *formatList = nullptr;   // of the Format column, in the current language
    };
    struct PendingWrite
    {
        WriteRequest request;
        ValueFormat format;
        int row = 0;
    };

    TGridView *makeGrid(QStandardItemModel *model, QWidget *parent);
    Pane &pane(Page page) { return page == PageRows ? m_rows : m_single; }
    const Pane &pane(Page page) const { return page == PageRows ? m_rows : m_single; }
    bool readTarget(ProbeTarget *target);
    void startSession(const ProbeTarget &target, bool repeating);
    void endSession();
    void startPass();
    void startWrite();
    void startWorker(std::function<void(ProbeRunner *, const ProbeRunner::Callbacks &)> work);
    void afterWork();
    void setRowCells(Pane &p, int index, const ProbeJob &job);
    void fillRowsGrid(const QList<ProbeJob> &jobs);
    int singleEntry(const ProbeJob &job);
    void showRow(Pane &p, int index, const ProbeRowResult &result);
    void showValues(Pane &p, int index);
    void showAllValues(Pane &p);
    void fitValuesColumn(Pane &p);
    void formatChosen(Page page, QStandardItem *item);
    void rowDone(const ProbeRowResult &result, int done, int total);
    void runFinished(const ProbeRunResult &result);
    void writeDone(const ProbeRowResult &result);
    void logPass(const ProbeRunResult &result);
    void startCsvLog(const QList<ProbeJob> &jobs, const QVector<ValueFormat> &formats);
    void stopCsvLog();
    void showCsvState();
    QString writeQuestion(const WriteRequest &request, const ValueFormat &format, const ProbeTarget &target) const;
    bool writableRow(Page page, int row) const;
    void flushLog();
    void followLog();
    void setRunning(bool running);
    void updateReadAllState();
    void updateWriteFormat();
    void showTraffic();

    const Workspace &m_workspace;
    ProbeConfiguration m_config;
    Pane m_rows;
    Pane m_single;
    QHash<int, ValueFormat> m_rowFormats;   // chosen per table row, kept across reads
    Page m_passPage = PageRows;             // the grid the pass under way fills
    QList<ProbeJob> m_passJobs;
    QVector<int> m_passRows;                // the grid row of each job of the pass
    QDateTime m_passStarted;
    ProbeTarget m_target;
    ProbeSummary m_summary;
    TrafficCounters m_traffic;
    std::unique_ptr<ProbeRunner> m_runner;  // while a watch or a write is under way
    QThread *m_thread = nullptr;
    std::optional<PendingWrite> m_pendingWrite;
    std::optional<PendingWrite> m_writing;
    bool m_passDue = false;                 // the repeat came while a write was under way
    QTimer m_repeat;
    QTimer m_logTimer;
    QStringList m_pendingLog;
    bool m_followLog = true;                // the log shows its newest line until the user scrolls up
    bool m_scrollingLog = false;
    bool m_repeating = false;
    bool m_closeWhenDone = false;
    ValueCsvLog m_csv;
    QString m_csvWaiting;                   // a log chosen before any pass: it starts with the next one
    bool m_filling = false;                 // the grid's cells are being set, not edited
};
