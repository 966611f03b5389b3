#pragma once
// A Modbus TCP client connection for reading a gateway back. Its calls block, so callers other
// than the command-line tool run it off the GUI thread; interrupt() may be called from any thread
// and ends a pending call at once.

#include "GatewayProbe.h"
#include "ModbusFrameReader.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// Answers to other requests kept per exchange for the log; a flood of them is counted, not kept.
inline constexpr int kKeptIgnoredFrames = 8;

struct ModbusExchange
{
    enum class Status { Answer, Timeout, ConnectionLost, Interrupted };
    Status status = Status::Timeout;
    QByteArray request;             // the frame sent (empty when sending failed at once)
    QByteArray answer;              // the frame received, when Status::Answer
    QList<QByteArray> ignored;      // the first answers to other requests that arrived meanwhile
    int ignoredCount = 0;           // all of them; only kKeptIgnoredFrames are kept
    AnswerCheck check;              // Status::Answer: what it says
    double roundTripMs = 0;
    QString error;                  // ConnectionLost: the system's reason
};

class ModbusClient
{
public:
    // `address` must be a numeric IPv4 address; it is never looked up as a host name.
    ModbusClient(const QString &address, int port, int timeoutMs);
    ~ModbusClient();
    ModbusClient(const ModbusClient &) = delete;
    ModbusClient &operator=(const ModbusClient &) = delete;

    bool connectToGateway(QString *error);
    bool isConnected() const;
    void disconnect();

    // Sends one request and waits for its answer until the time-out, which bounds the whole answer
    // however slowly its bytes come. Answers to other requests (a gateway that answered after their
    // time-out) are set aside and the wait goes on.
    ModbusExchange exchange(const ProbeRequest &request);
    // The same for a write (the request must have passed checkWriteRequest).
    ModbusExchange write(const WriteRequest &request);

    // Ends a pending connect or exchange and every later one (thread-safe).
    void interrupt();
    bool interrupted() const { return m_interrupted.load(); }

private:
    using AnswerChecker = std::function<AnswerCheck(const QByteArray &answer, quint16 transaction)>;
    ModbusExchange transact(const std::function<QByteArray(quint16 transaction)> &frame, const AnswerChecker &check);

    struct Context;
    std::unique_ptr<Context> m_ctx;
    QString m_address;
    int m_port = 502;
    int m_timeoutMs = 1000;
    quint16 m_transaction = 0;
    std::atomic<bool> m_interrupted {false};
    mutable std::mutex m_socketMutex;   // guards the socket against interrupt() from another thread
    int m_socket = -1;
    ModbusFrameReader m_reader;         // persists across requests: a late answer's rest is read as such
};
