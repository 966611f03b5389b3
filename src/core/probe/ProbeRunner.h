#pragma once
// Reads a list of jobs through one gateway connection, in order, reporting each row and every
// frame as it goes, and sends the user's writes. Blocking: the window runs it on a worker thread,
// the command-line tool on its own. stop() may be called from any thread; the other calls come one
// at a time.

#include "GatewayProbe.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class ModbusClient;
struct ModbusExchange;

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

    // A watch that reads again and again keeps its connection from one run to the next, until
    // close(); by default each run closes it at its end.
    void setKeepOpen(bool keep) { m_keepOpen = keep; }

    ProbeRunResult run(const QList<ProbeJob> &jobs, const Callbacks &callbacks = {});
    // Sends one write (it must have passed checkWriteRequest) and reports it as a row of its own:
    // Answered when the gateway confirmed it. `row` is the table row it aims at, or 0.
    ProbeRowResult write(const WriteRequest &request, int row, const Callbacks &callbacks = {});
    // Closes a connection kept open.
    void close(const Callbacks &callbacks = {});
    // Ends the run: the row under way ends as stopped, later rows are not read. For good: the
    // runner sends nothing more.
    void stop();

private:
    bool connect(ProbeRowResult *row, QString *connectError, const Callbacks &callbacks);
    ModbusExchange exchange(const std::function<ModbusExchange()> &send, ProbeRowResult *row, const Callbacks &callbacks);
    void finish(const Callbacks &callbacks);

    ProbeTarget m_target;
    bool m_keepOpen = false;
    std::atomic<bool> m_stop {false};
    std::unique_ptr<ModbusClient> m_client;
};

// The command-line tool's and the window's address rule: numeric IPv4 only, never a name lookup.
bool isProbeAddress(const QString &text);
