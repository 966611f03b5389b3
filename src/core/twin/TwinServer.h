#pragma once
// The gateway twin on the network: a Modbus TCP server that answers each request as the gateway
// would with the configuration's bank files (TwinModel), asking the serial side (TwinSlaves) where
// the gateway asks its serial slaves. One thread serves every client, as the gateway's one serial
// line does: requests of several clients are taken in turn, one at a time.

#include "TwinModel.h"
#include "TwinSlaves.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// Everything about one request.
struct TwinEvent
{
    QByteArray tcpRequest;        // the frame received
    TwinRequest request;
    TwinRoute route;
    QByteArray serialRequest;     // the PDU asked of the serial slave; empty when none
    SerialReply serial;
    QByteArray tcpAnswer;         // the frame sent; empty when the gateway stays silent
    double milliseconds = 0;
};

// The answer frame to one Modbus TCP request frame (header and PDU), asking `serial` where the
// gateway would; empty when the gateway sends nothing back. `event` gets the details.
QByteArray twinAnswer(const TwinModel &model, TwinSerialSide &serial, const QByteArray &frame, TwinEvent *event);

// What the client got: answered, an exception (code and meaning), or nothing.
QString twinOutcomeText(const TwinEvent &event);
// One line about an event for a terminal, and the same as one JSON object.
QString twinEventLine(const TwinModel &model, const TwinEvent &event);
QByteArray twinEventJson(const TwinEvent &event);

struct TwinRowCounters
{
    int requests = 0;
    int exceptions = 0;
    int timeouts = 0;
};

class TwinServer
{
public:
    TwinServer(TwinModel model, TwinSerialSide &serial);
    ~TwinServer();
    TwinServer(const TwinServer &) = delete;
    TwinServer &operator=(const TwinServer &) = delete;

    // Listens on `address` (a numeric IPv4 or IPv6 address) and `port` (0: one the system picks).
    bool listen(const QString &address, int port, QString *error);
    int port() const { return m_port; }

    // Serves until stop(); `onEvent` hears of every request answered (on the serving thread).
    void serve(const std::function<void(const TwinEvent &)> &onEvent);
    // Ends serve() within a tenth of a second; from any thread (and from a signal handler).
    void stop() { m_stop.store(true); }

    // Per translate-table row (0: requests no row answered). Read after serve() returned, or on
    // the serving thread.
    const QHash<int, TwinRowCounters> &rowCounters() const { return m_counters; }
    int requestsAnswered() const { return m_requests; }

    // Clients at most at once; further connections are closed at once.
    static constexpr int kMaxClients = 32;

private:
    struct Client;
    void acceptClients();
    bool readClient(Client &client);
    bool flushClient(Client &client);
    void closeClient(Client &client);

    TwinModel m_model;
    TwinSerialSide &m_serial;
    std::atomic<bool> m_stop {false};
    qintptr m_listen = -1;
    int m_port = 0;
    std::vector<std::unique_ptr<Client>> m_clients;
    QHash<int, TwinRowCounters> m_counters;
    int m_requests = 0;
};
