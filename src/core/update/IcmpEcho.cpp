/*
 * Sends ICMP echo requests over IPv4 and runs the connection check built on them. IcmpEchoClient
 * opens its socket or Windows ICMP handle on the first echo and keeps it until it is destroyed. On
 * other systems it builds each echo packet itself and sorts the incoming packets down to the
 * answer to its own request. ConnectionCheckSteps holds the counting and stopping rules, and both
 * runConnectionCheck and ConnectionCheck drive it in the same order: nextData, echo, take, a
 * pause, then over. ConnectionCheck runs each echo on a short-lived thread and carries on from
 * that thread's finished signal.
 */
#include "IcmpEcho.h"

#include "StringTable.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <icmpapi.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

bool parseNumericIPv4(const QString &text, quint32 *address)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 value = 0;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        int octet = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            octet = octet * 10 + (c.unicode() - '0');
        }
        if (octet > 255)
            return false;
        value = (value << 8) | quint32(octet);
    }
    if (address)
        *address = value;
    return true;
}

// The identifier is drawn from 1 to 0xFFFE, so it is never zero; on a raw socket it tells this
// client's answers apart from other ICMP traffic.
IcmpEchoClient::IcmpEchoClient(SocketKind kind)
    : m_wanted(kind)
    , m_identifier(quint16(QRandomGenerator::global()->bounded(1, 0xFFFF)))
{
}

#ifdef Q_OS_WIN

IcmpEchoClient::~IcmpEchoClient()
{
    if (m_handle)
        IcmpCloseHandle(m_handle);
}

// A handle once opened is reused by every later request. The helper API is reported as Datagram
// because no raw socket is involved, and a failed open leaves the handle null so the next echo
// tries again.
bool IcmpEchoClient::open(QString *error)
{
    if (m_handle)
        return true;
    HANDLE h = IcmpCreateFile();
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        *error = Str(StringId::ICMPServiceCouldNot).arg(e);
        return false;
    }
    m_handle = h;
    m_inUse = SocketKind::Datagram;
    return true;
}

EchoResult IcmpEchoClient::echo(quint32 address, const QByteArray &data, int timeoutMs)
{
    EchoResult r;
    if (!open(&r.error))
        return r;
    QByteArray reply(int(sizeof(ICMP_ECHO_REPLY)) + data.size() + 8 + 64, '\0');
    // A modifiable copy, because the API takes the request data through a non-const pointer.
    QByteArray request = data;
    // The API wants the address in network byte order, hence htonl on the host-order argument.
    const DWORD n = IcmpSendEcho(m_handle, htonl(address), request.data(), WORD(request.size()), nullptr,
                                 reply.data(), DWORD(reply.size()), DWORD(timeoutMs));
    if (n == 0) {
        const DWORD e = GetLastError();
        // Only the API's own time-out counts as NoAnswer; any other error code ends as Failed,
        // with the code in the message.
        if (e == IP_REQ_TIMED_OUT) {
            r.status = EchoResult::Status::NoAnswer;
            return r;
        }
        r.error = Str(StringId::EchoRequestFailedError).arg(e);
        return r;
    }
    const auto *echoReply = reinterpret_cast<const ICMP_ECHO_REPLY *>(reply.constData());
    // A reply that came back with a non-success status, such as an unreachable host, is treated as
    // no answer rather than as a client failure.
    if (echoReply->Status != IP_SUCCESS) {
        r.status = EchoResult::Status::NoAnswer;
        return r;
    }
    r.status = EchoResult::Status::Answered;
    r.bytes = echoReply->DataSize;
    return r;
}

#else

IcmpEchoClient::~IcmpEchoClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Automatic tries the datagram socket first and falls back to a raw socket; Datagram or Raw tries
// only that kind. Each refusal adds its reason, so a failed Automatic open reports both, joined by
// "; ". A failed open leaves m_fd negative, so the next echo tries again.
bool IcmpEchoClient::open(QString *error)
{
    if (m_fd >= 0)
        return true;
    QStringList reasons;
    if (m_wanted != SocketKind::Raw) {
        // Allowed to unprivileged users only where net.ipv4.ping_group_range includes their group.
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd >= 0) {
            m_inUse = SocketKind::Datagram;
            return true;
        }
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        reasons << Str(StringId::ICMPDatagramSocket).arg(why);
    }
    if (m_wanted != SocketKind::Datagram) {
        m_fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd >= 0) {
            m_inUse = SocketKind::Raw;
            return true;
        }
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        reasons << Str(StringId::RawICMPSocket).arg(why);
    }
    *error = reasons.join(QStringLiteral("; "));
    return false;
}

namespace {

// Sums big-endian 16-bit words, pads an odd last byte with a zero low byte, folds the carries back
// in and complements the result. For the bytes 08 00 00 00 00 01 00 01 the sum is 0x0802 and the
// result is 0xF7FD.
quint16 internetChecksum(const QByteArray &bytes)
{
    quint32 sum = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i + 1 < n; i += 2)
        sum += quint32(p[i] << 8 | p[i + 1]);
    if (n % 2)
        sum += quint32(p[n - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

} // namespace

EchoResult IcmpEchoClient::echo(quint32 address, const QByteArray &data, int timeoutMs)
{
    EchoResult r;
    if (!open(&r.error))
        return r;

    // The first request uses sequence 1, and the count wraps from 0xFFFF to 0. The sequence
    // matches an answer to this request rather than to an earlier one that arrived late.
    const quint16 sequence = ++m_sequence;
    // The header holds type, code 0, a checksum that stays 0 until computed below, then identifier
    // and sequence in big-endian order.
    QByteArray packet(8, '\0');
    packet[0] = char(8);   // echo request
    packet[4] = char(m_identifier >> 8);
    packet[5] = char(m_identifier & 0xFF);
    packet[6] = char(sequence >> 8);
    packet[7] = char(sequence & 0xFF);
    packet += data;
    // The checksum covers header and data and must be taken while its own field is still zero, so
    // it comes after the data is appended and before bytes 2 and 3 are written.
    const quint16 sum = internetChecksum(packet);
    packet[2] = char(sum >> 8);
    packet[3] = char(sum & 0xFF);

    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    if (::sendto(m_fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                 sizeof to)
        < 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        r.error = Str(StringId::EchoRequestCouldNot).arg(why);
        return r;
    }

    QElapsedTimer clock;
    clock.start();
    unsigned char buffer[1500];
    for (;;) {
        // Time left is recomputed from one clock on every round, so interrupted polls and skipped
        // packets never stretch the total wait past timeoutMs.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            r.status = EchoResult::Status::NoAnswer;
            return r;
        }
        pollfd pfd {m_fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, int(left));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            r.error = Str(StringId::WaitingAnswerFailed).arg(why);
            return r;
        }
        // A poll that timed out loops back and ends at the check above as NoAnswer.
        if (ready == 0)
            continue;
        sockaddr_in from {};
        socklen_t fromLength = sizeof from;
        const ssize_t got = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from),
                                       &fromLength);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            r.error = Str(StringId::AnswerCouldNotRead).arg(why);
            return r;
        }
        // Packets from other hosts are skipped and the wait goes on.
        if (from.sin_addr.s_addr != to.sin_addr.s_addr)
            continue;
        const unsigned char *icmp = buffer;
        ssize_t length = got;
        // A raw socket (and some systems' datagram sockets) hand over the IP header too.
        if (length > 0 && (buffer[0] >> 4) == 4 && m_inUse == SocketKind::Raw) {
            // The low nibble counts 32-bit words, so 0x45 gives a 20-byte header; a packet shorter
            // than its header is skipped.
            const int headerLength = (buffer[0] & 0x0F) * 4;
            if (length < headerLength)
                continue;
            icmp += headerLength;
            length -= headerLength;
        }
        // Type 0 with code 0 is an echo reply; anything else, such as destination-unreachable, is
        // skipped.
        if (length < 8 || icmp[0] != 0 || icmp[1] != 0)   // echo replies only
            continue;
        const quint16 replySequence = quint16(icmp[6] << 8 | icmp[7]);
        if (replySequence != sequence)
            continue;
        // The kernel sets the identifier of a datagram socket itself and delivers only its own answers.
        if (m_inUse == SocketKind::Raw && quint16(icmp[4] << 8 | icmp[5]) != m_identifier)
            continue;
        r.status = EchoResult::Status::Answered;
        // Counts only the data after the 8-byte ICMP header.
        r.bytes = int(length - 8);
        return r;
    }
}

#endif

// The rules of the check, one request at a time, whichever way it is run.
struct ConnectionCheckSteps
{
    // The budget clock starts at construction, so the first request already counts against
    // budgetMs.
    explicit ConnectionCheckSteps(const ConnectionCheckTiming &t)
        : timing(t)
    {
        start.start();
    }

    // The data of the next request: a 4-byte attempt number, then the fixed text.
    QByteArray nextData()
    {
        // Attempts count from 1 and are written big-endian, so attempt 258 gives 00 00 01 02. With
        // the 24-character tail, each request carries 28 data bytes.
        ++result.attempts;
        QByteArray data(4, '\0');
        data[0] = char(result.attempts >> 24);
        data[1] = char(result.attempts >> 16);
        data[2] = char(result.attempts >> 8);
        data[3] = char(result.attempts);
        return data + kEchoDataTail;
    }

    // False when the client failed: the check ends at once.
    bool take(const EchoResult &reply)
    {
        // A client failure ends the check as Failed and keeps the client's text; NoAnswer is not a
        // failure.
        if (reply.status == EchoResult::Status::Failed) {
            result.outcome = ConnectionCheckResult::Outcome::Failed;
            result.error = reply.error;
            return false;
        }
        // An answer without data counts as unanswered, the same as a time-out.
        ping = (reply.status == EchoResult::Status::Answered && reply.bytes > 0) ? 1 : 2;
        if (ping == 1) {
            ++successes;
            ++result.answered;
        }
        return true;
    }

    // Asked after the pause that follows every request; an attempt under way always finishes.
    bool over()
    {
        // The check goes on until two answers have come or the budget has passed. Because over
        // runs only after a request and its pause, the total can exceed budgetMs by one time-out
        // plus one pause. The outcome rests on the last reply alone: Found if it was answered,
        // NotFound otherwise.
        if (successes < 2 && start.elapsed() <= timing.budgetMs)
            return false;
        result.outcome = ping == 1 ? ConnectionCheckResult::Outcome::Found : ConnectionCheckResult::Outcome::NotFound;
        return true;
    }

    ConnectionCheckTiming timing;
    QElapsedTimer start;
    ConnectionCheckResult result;
    int ping = 0;   // 0 none yet, 1 answered with data, 2 no data or no answer
    // Answers with data so far; reaching two ends the check at over.
    int successes = 0;
};

ConnectionCheckResult runConnectionCheck(const QString &host, Pinger *pinger, const ConnectionCheckTiming &timing,
                                         const std::function<void(const EchoResult &)> &onReply)
{
    ConnectionCheckSteps steps(timing);
    quint32 address = 0;
    // An unparsable host returns before any request, with outcome still at its default Failed and
    // attempts at 0.
    if (!parseNumericIPv4(host, &address)) {
        steps.result.error = Str(StringId::NotNumericIPv4Address).arg(host);
        return steps.result;
    }
    // A client made here lives only for this call, so its socket closes on return.
    std::unique_ptr<IcmpEchoClient> own;
    if (!pinger) {
        own = std::make_unique<IcmpEchoClient>();
        pinger = own.get();
    }
    // The do-while always sends at least one request, and onReply never hears a Failed reply. The
    // pause runs before over, so it counts against the budget.
    do {
        const EchoResult reply = pinger->echo(address, steps.nextData(), timing.replyTimeoutMs);
        if (!steps.take(reply))
            break;
        if (onReply)
            onReply(reply);
        QThread::msleep(ulong(timing.stepMs));
    } while (!steps.over());
    return steps.result;
}

ConnectionCheck::ConnectionCheck(QObject *parent)
    : QObject(parent)
{
}

// Disconnects first so the queued finished signal never reaches takeReply on a destroyed object.
// It then waits, because the request thread writes m_reply through this.
ConnectionCheck::~ConnectionCheck()
{
    if (m_request) {
        m_request->disconnect(this);
        m_request->wait();
        delete m_request;
    }
}

// A second start while running returns at once. Each start makes fresh steps, so the counts and
// the budget clock begin anew.
void ConnectionCheck::start(const QString &host, Pinger *pinger, const ConnectionCheckTiming &timing)
{
    if (m_running)
        return;
    m_running = true;
    m_steps = std::make_unique<ConnectionCheckSteps>(timing);
    quint32 address = 0;
    if (!parseNumericIPv4(host, &address)) {
        m_steps->result.error = Str(StringId::NotNumericIPv4Address).arg(host);
        // Queued so that finished comes from the event loop after start has returned, with the
        // default outcome Failed.
        QMetaObject::invokeMethod(this, &ConnectionCheck::finish, Qt::QueuedConnection);
        return;
    }
    // A client made here is kept across checks, so its socket or handle is reused.
    if (!pinger) {
        if (!m_ownPinger)
            m_ownPinger = std::make_unique<IcmpEchoClient>();
        pinger = m_ownPinger.get();
    }
    m_pinger = pinger;
    m_address = address;
    sendNext();
}

void ConnectionCheck::sendNext()
{
    // The request blocks for up to its time-out, so it waits on a thread of its own;
    // its end comes back to this thread as a signal.
    Pinger *pinger = m_pinger;
    const quint32 address = m_address;
    // The worker gets copies of everything it reads and writes only m_reply, which takeReply reads
    // after waiting.
    const QByteArray data = m_steps->nextData();
    const int timeoutMs = m_steps->timing.replyTimeoutMs;
    m_request = QThread::create([this, pinger, address, data, timeoutMs] {
        m_reply = pinger->echo(address, data, timeoutMs);
    });
    // finished is emitted on the worker thread while this object lives on its own thread, so
    // takeReply runs queued on this object's thread.
    connect(m_request, &QThread::finished, this, &ConnectionCheck::takeReply);
    m_request->start();
}

void ConnectionCheck::takeReply()
{
    // The thread may still be ending when finished arrives, so it is waited for before deletion.
    // Clearing m_request leaves the destructor nothing to wait for.
    m_request->wait();
    delete m_request;
    m_request = nullptr;
    // A Failed reply finishes at once, without replied.
    if (!m_steps->take(m_reply)) {
        finish();
        return;
    }
    emit replied(m_reply);
    // The pause is a timer tied to this object, so it is dropped if the check is destroyed during
    // it.
    QTimer::singleShot(m_steps->timing.stepMs, this, [this] {
        if (m_steps->over())
            finish();
        else
            sendNext();
    });
}

void ConnectionCheck::finish()
{
    // Cleared before emitting, so isRunning already reads false in slots of finished.
    m_running = false;
    emit finished(m_steps->result);
}
