#pragma once
// The Link Health window: the translate table read in rounds through the gateway, with a progress
// bar, time left and Stop; a response-time histogram per serial slave and a strip of the rows by
// outcome, painted here; the figures per slave, the recommended serial master time-out and a button
// that sets it through the parameter editor's checks; the chart, the capture and the run saved; a
// saved run compared. The reading runs on a thread of its own.

#include "DialogFrame.h"
#include "LinkHealth.h"
#include "ModbusCapture.h"
#include "ProbeRunner.h"

#include <QHash>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QLabel;
class QProgressBar;
class QSpinBox;
class QTableWidget;
class TLbButton;
struct Workspace;

// The two pictures: one histogram per slave (bars of how many answers fell in each time band), then
// one cell per row coloured by its outcomes.
class HealthChart : public QWidget
{
    Q_OBJECT
public:
    explicit HealthChart(QWidget *parent = nullptr);
    void setHealth(const LinkHealth *health, const QList<int> &rows) { m_health = health; m_rows = rows; update(); }
    QSize sizeHint() const override { return {560, 300}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const LinkHealth *m_health = nullptr;
    QList<int> m_rows;
};

class TFLinkHealth : public TDialogFrame
{
    Q_OBJECT
public:
    TFLinkHealth(const Workspace &workspace, const ProbeTarget &target, QWidget *parent = nullptr);
    ~TFLinkHealth() override;

    QSpinBox *E_Rounds = nullptr;
    QSpinBox *E_Interval = nullptr;
    TLbButton *Btn_Start = nullptr;
    QProgressBar *PB_Progress = nullptr;
    HealthChart *Chart = nullptr;
    QTableWidget *G_Slaves = nullptr;
    QLabel *L_Recommended = nullptr;
    TLbButton *Btn_UseTimeout = nullptr;
    TLbButton *Btn_SaveChart = nullptr;
    TLbButton *Btn_SaveCapture = nullptr;
    TLbButton *Btn_SaveRun = nullptr;
    TLbButton *Btn_Compare = nullptr;
    TLbButton *Btn_Close = nullptr;

    void Set_Lang();
    void Btn_StartClick();
    bool running() const { return m_thread.joinable(); }
    const LinkHealth &health() const { return m_health; }
    // Sets the configuration's serial master TimeOut to the recommended one, through the editor's checks.
    bool useRecommendedTimeout();

    // Where the Save and Compare buttons write or read; null: asks with the file dialog. Tests answer it.
    std::function<QString(const QString &filter)> FileChooser;

signals:
    void runFinished();

public slots:
    void reject() override;

private:
    void rowRead(const ProbeRowResult &result, int done, int total);
    void finished();
    void showFigures();
    QString chosenFile(const QString &filter, const QString &suggested, bool save);
    bool saveBytes(const QString &path, const QByteArray &bytes);

    const Workspace &m_workspace;
    ProbeTarget m_target;
    QList<ProbeJob> m_jobs;
    int m_configuredTimeout = 0;
    LinkHealth m_health;
    ModbusCapture m_capture;
    std::unique_ptr<ProbeRunner> m_runner;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    int m_total = 0;
    int m_done = 0;
    qint64 m_startedMs = 0;
};
