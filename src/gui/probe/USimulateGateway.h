#pragma once
// The Simulate Gateway window: the active configuration's gateway twin started and stopped on a
// listening address, the serial slaves that differ from the test pattern in a small grid (or loaded
// from a slaves file), a live log of the requests with the row each went to, and counters per row
// so that unused rows and misses stand out. The twin serves from a thread of its own.

#include "DialogFrame.h"
#include "TwinServer.h"

#include <QVector>

#include <functional>
#include <memory>
#include <thread>

class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;
class TLbButton;
struct Workspace;

class TFSimulateGateway : public TDialogFrame
{
    Q_OBJECT
public:
    explicit TFSimulateGateway(const Workspace &workspace, QWidget *parent = nullptr);
    ~TFSimulateGateway() override;

    QLabel *L_Listen = nullptr;
    QLineEdit *E_Address = nullptr;
    QSpinBox *E_Port = nullptr;
    TLbButton *Btn_Start = nullptr;
    QLabel *L_State = nullptr;
    QLabel *L_Slaves = nullptr;
    QTableWidget *G_Slaves = nullptr;
    TLbButton *Btn_LoadSlaves = nullptr;
    TLbButton *Btn_AddSetting = nullptr;
    TLbButton *Btn_RemoveSetting = nullptr;
    QTableWidget *G_Log = nullptr;
    QTableWidget *G_Rows = nullptr;
    TLbButton *Btn_Close = nullptr;

    enum LogColumn { LogTime, LogRequest, LogGoesTo, LogAnswer, LogColumnCount };
    enum RowColumn { RowNumber, RowType, RowUnit, RowAddress, RowPoints, RowSlave, RowRequests, RowExceptions,
                     RowTimeouts, RowColumnCount };

    void Set_Lang();
    // Starts the twin of the active configuration (bank files built first), or stops it.
    void Btn_StartClick();
    bool serving() const { return m_server != nullptr; }
    // The port the twin listens on while it serves (the system's choice when 0 was asked); 0 otherwise.
    int listeningPort() const { return m_server ? m_server->port() : 0; }
    int requestsSeen() const { return m_requests; }
    // The settings of the grid as a slaves file holds them.
    QByteArray slavesCsv() const;
    // Fills the grid from a slaves file; false (and a message) when it cannot be read.
    bool loadSlavesFile(const QString &path);

    // Where "Load…" reads; null: asks with the file dialog. Tests answer it.
    std::function<QString()> SlavesFileChooser;

public slots:
    void reject() override;

private:
    void start();
    void stop();
    void showEvent_(const TwinEvent &event);
    void fillRows();
    void showLogRow();
    void setServingState();

    const Workspace &m_workspace;
    TwinModel m_model;
    SimulatedSlaves m_slaves;
    std::unique_ptr<TwinServer> m_server;
    std::thread m_thread;
    QVector<TwinRowCounters> m_counters;   // per row of m_model.rows, then one for requests no row took
    QVector<int> m_rowOfLogLine;
    int m_requests = 0;
};
