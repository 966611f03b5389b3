#pragma once
// The Test Gateway window: reads every translate-table row, or one request of the user's, through
// the gateway over Modbus TCP, shows what each answered, and keeps a log of every frame. The
// reading runs on a worker thread, so the window stays live and Stop takes effect at once.

#include "DialogFrame.h"
#include "GatewayProbe.h"
#include "ProbeRunner.h"

#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QSpinBox;
class QSplitter;
class QStandardItemModel;
class QThread;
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
    QLabel *L_Rows = nullptr;
    QLabel *L_Single = nullptr;
    QLabel *L_Function = nullptr;
    QComboBox *CB_Function = nullptr;
    QLabel *L_Unit = nullptr;
    QSpinBox *E_Unit = nullptr;
    QLabel *L_SAddress = nullptr;
    QSpinBox *E_SAddress = nullptr;
    QLabel *L_Count = nullptr;
    QSpinBox *E_Count = nullptr;
    TLbButton *Btn_Send = nullptr;
    QCheckBox *CB_Repeat = nullptr;
    QSpinBox *E_Repeat = nullptr;
    QCheckBox *CB_Hex = nullptr;
    QProgressBar *PB_Progress = nullptr;
    QLabel *L_Summary = nullptr;
    TGridView *sgResults = nullptr;
    QStandardItemModel *Results = nullptr;
    QPlainTextEdit *M_Log = nullptr;
    TLbButton *Btn_CopyLog = nullptr;
    TLbButton *Btn_SaveLog = nullptr;
    TLbButton *Btn_Stop = nullptr;
    TLbButton *Btn_Close = nullptr;

    // Result grid columns.
    enum Column { ColRow, ColType, ColUnit, ColAddress, ColCount, ColMnemonic, ColResult, ColTime, ColValues, ColumnCount };

    void Set_Lang();
    void FormShow();
    void Btn_ReadAllClick();
    void Btn_SendClick();
    void Btn_StopClick();
    void Btn_CopyLogClick();
    void Btn_SaveLogClick();

    // A run or a pending repeat is under way.
    bool active() const;
    // The whole traffic log as the user copies or saves it.
    QString logText();
    // The summary of the last pass.
    const ProbeSummary &lastSummary() const { return m_summary; }

    // Where "Save Log" writes; null: asks with the file dialog. Tests answer it.
    std::function<QString()> SaveLogFileChooser;

signals:
    // A pass has ended (all rows read, stopped, or no connection).
    void passFinished();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool readTarget(ProbeTarget *target);
    void startPass();
    void beginRun(const QList<ProbeJob> &jobs, const ProbeTarget &target);
    void fillGrid(const QList<ProbeJob> &jobs);
    void showRow(int index, const ProbeRowResult &result);
    void showValues(int index);
    void rowDone(const ProbeRowResult &result, int done, int total);
    void runFinished(const ProbeRunResult &result);
    void flushLog();
    void setRunning(bool running);
    void updateReadAllState();

    const Workspace &m_workspace;
    ProbeConfiguration m_config;
    QList<ProbeJob> m_jobs;             // of the current run, one per grid row
    ProbeTarget m_target;
    QVector<ProbeRowResult> m_results;  // per grid row; outcome NotRead with no detail until read
    QVector<bool> m_hasResult;
    QVector<QVector<quint16>> m_previous;   // values of the pass before, to mark what changed
    ProbeSummary m_summary;
    std::unique_ptr<ProbeRunner> m_runner;
    QThread *m_thread = nullptr;
    QTimer m_repeat;
    QTimer m_logTimer;
    QStringList m_pendingLog;
    bool m_repeating = false;
    bool m_closeWhenDone = false;
};
