#pragma once
// ICMP echo over IPv4 and the connection check of the network update: a device
// counts as found after two answered echo requests.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QThread;
struct ConnectionCheckSteps;

struct EchoResult
{
    enum class Status { Answered, NoAnswer, Failed };
    Status status = Status::Failed;
    int bytes = 0;     // data bytes the answer carried
    QString error;     // when Failed
};

// One echo request and its answer; the check's seam for tests. The windows' check
// calls it from a worker thread, one request at a time.
class Pinger
{
public:
    virtual ~Pinger() = default;
    // `address` in host byte order.
    virtual EchoResult echo(quint32 address, const QByteArray &data, int timeoutMs) = 0;
};

// The system's ICMP echo client. On Linux an unprivileged ICMP datagram socket,
// or a raw socket where the datagram socket is refused; on Windows the ICMP
// helper API.
class IcmpEchoClient : public Pinger
{
public:
    enum class SocketKind { Automatic, Datagram, Raw };
    explicit IcmpEchoClient(SocketKind kind = SocketKind::Automatic);
    ~IcmpEchoClient() override;
    IcmpEchoClient(const IcmpEchoClient &) = delete;
    IcmpEchoClient &operator=(const IcmpEchoClient &) = delete;

    EchoResult echo(quint32 address, const QByteArray &data, int timeoutMs) override;
    // The socket kind in use after the first request (Automatic before).
    SocketKind socketKind() const { return m_inUse; }

private:
    bool open(QString *error);
    SocketKind m_wanted;
    SocketKind m_inUse = SocketKind::Automatic;
    quint16 m_sequence = 0;
    quint16 m_identifier = 0;
#ifdef Q_OS_WIN
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

// Strict dotted-decimal IPv4: four parts of one to three digits, each 0..255.
// Nothing else is accepted, so an address is never looked up as a host name.
bool parseNumericIPv4(const QString &text, quint32 *address);

// The data every request carries: a 4-byte attempt number, then this text.
inline constexpr char kEchoDataTail[] = "abcdefghijklmnopqrstuvwa";

struct ConnectionCheckTiming
{
    int replyTimeoutMs = 400;
    int budgetMs = 10000;
    int stepMs = 10;
};

struct ConnectionCheckResult
{
    enum class Outcome { Found, NotFound, Failed };
    Outcome outcome = Outcome::Failed;
    int attempts = 0;
    int answered = 0;
    QString error;   // when Failed
};

// Runs the check against `host` with `pinger` (a fresh IcmpEchoClient when null),
// blocking; for the command-line tool. `onReply` hears every request's answer.
// Found when the last request was answered after two answers in all; NotFound when
// the time budget ran out with the last request unanswered; Failed when the host
// is not a numeric IPv4 address (no request is sent) or the client failed.
ConnectionCheckResult runConnectionCheck(const QString &host, Pinger *pinger = nullptr,
                                         const ConnectionCheckTiming &timing = {},
                                         const std::function<void(const EchoResult &)> &onReply = {});

// The same check for the windows: each echo request waits on a worker thread and the
// pauses are timers, so the event loop that is running anyway keeps every window
// painted and nothing blocks it.
class ConnectionCheck : public QObject
{
    Q_OBJECT
public:
    explicit ConnectionCheck(QObject *parent = nullptr);
    // Waits for a request under way (at most its time-out) and reports nothing more.
    ~ConnectionCheck() override;

    // Starts a check; `finished` follows once, never from inside this call. `pinger`
    // must outlive the check. Ignored while a check runs.
    void start(const QString &host, Pinger *pinger = nullptr, const ConnectionCheckTiming &timing = {});
    bool isRunning() const { return m_running; }

signals:
    void replied(const EchoResult &reply);   // after every request answered or timed out
    void finished(const ConnectionCheckResult &result);

private:
    void sendNext();
    void takeReply();
    void finish();

    std::unique_ptr<ConnectionCheckSteps> m_steps;
    std::unique_ptr<Pinger> m_ownPinger;
    Pinger *m_pinger = nullptr;
    quint32 m_address = 0;
    QThread *m_request = nullptr;
    EchoResult m_reply;
    bool m_running = false;
};
