#pragma once
// Reads a list of jobs through one gateway connection, in order, reporting each row and every
// frame as it goes. Blocking: the window runs it on a worker thread, the command-line tool on its
// own. stop() may be called from any thread.

#include "GatewayProbe.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class ModbusClient;

struct ProbeTarget
{
    QString address;   // numeric IPv4
    int port = 502;
    int timeoutMs = 1000;
};

struct ProbeRunResult
{
    QList<ProbeRowResult> rows;   // one per job reached, in job order
    ProbeSummary summary;
    QString connectError;         // set when the run ended because no connection could be made
};

class ProbeRunner
{
public:
    struct Callbacks
    {
        std::function<void(const FrameLogEntry &)> onFrame;
        // After each job; `done` jobs of `total` are finished.
        std::function<void(const ProbeRowResult &, int done, int total)> onRow;
    };

    explicit ProbeRunner(ProbeTarget target);
    ~ProbeRunner();

    ProbeRunResult run(const QList<ProbeJob> &jobs, const Callbacks &callbacks = {});
    // Ends the run: the row under way ends as stopped, later rows are not read.
    void stop();

private:
    ProbeTarget m_target;
    std::atomic<bool> m_stop {false};
    std::mutex m_clientMutex;
    ModbusClient *m_client = nullptr;   // while run() is under way
};

// The command-line tool's and the window's address rule: numeric IPv4 only, never a name lookup.
bool isProbeAddress(const QString &text);
