/*
 * Runs the gateway twin as a non-blocking Modbus TCP server on one thread. serve() loops on
 * select(): it accepts clients, reads their bytes into queued frames and writes back queued answer
 * bytes. It then takes at most one frame from each client and turns it into an answer with
 * twinAnswer, which reads the request, routes it through TwinModel and asks the serial side. The
 * answer is counted per translate-table row. listen() must succeed before serve(), since serve()
 * always selects on the listening socket.
 */
#include "TwinServer.h"

#include "GatewayProbe.h"
#include "ModbusFrameReader.h"
#include "ULanguage.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

namespace {

#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
void closeSocket(Socket s) { ::closesocket(s); }
int socketError() { return WSAGetLastError(); }
bool wouldBlock(int e) { return e == WSAEWOULDBLOCK; }
void makeNonBlocking(Socket s)
{
    u_long on = 1;
    ::ioctlsocket(s, FIONBIO, &on);
}
// MSG_NOSIGNAL keeps send() to a peer that has closed from raising SIGPIPE on POSIX; Windows has
// no such signal.
constexpr int kNoSignal = 0;
// The TwinServer constructor holds one of these in a function-local static, so Winsock 2.2 starts
// once per process, before any socket call.
struct WinsockUp
{
    WinsockUp()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
};
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
void closeSocket(Socket s) { ::close(s); }
int socketError() { return errno; }
bool wouldBlock(int e) { return e == EAGAIN || e == EWOULDBLOCK; }
void makeNonBlocking(Socket s) { ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL, 0) | O_NONBLOCK); }
constexpr int kNoSignal = MSG_NOSIGNAL;
#endif

// Frames a client may have waiting; past this its socket is not read until they are answered.
constexpr size_t kMaxQueuedFrames = 256;
// Answers a client leaves unread; past this it is let go (a client that never reads).
constexpr qsizetype kMaxUnsentBytes = 64 * 1024;

} // namespace

// Bytes go through reader into whole frames, and frames wait in arrival order until serve()
// answers them. Answer bytes the socket did not take wait in unsent. closed only marks the client;
// serve() erases it after its loops, so nothing is erased while iterating.
struct TwinServer::Client
{
    Socket socket = kNoSocket;
    ModbusFrameReader reader;
    std::deque<QByteArray> frames;
    QByteArray unsent;
    bool closed = false;
};

// The unit is byte 6 of the MBAP header (transaction id, protocol id, length, unit). An accepted
// function that the model switches off gets 01 before its PDU is read. unit and function are set
// after reading, so the event carries them even when reading failed.
QByteArray twinAnswer(const TwinModel &model, TwinSerialSide &serial, const QByteArray &frame, TwinEvent *event)
{
    QElapsedTimer clock;
    clock.start();
    TwinEvent e;
    e.tcpRequest = frame;
    const quint8 unit = quint8(frame.at(6));
    const QByteArray pdu = frame.mid(ModbusFrameReader::kHeaderLength);
    const int function = pdu.isEmpty() ? 0 : quint8(pdu[0]);

    QByteArray answer;
    const bool switchedOff = gatewayAcceptsFunction(function) && (model.disabledFunctions & (1u << function));
    int code = switchedOff ? 1 : readTwinRequest(unit, pdu, &e.request);
    e.request.unit = unit;
    e.request.function = quint8(function);
    if (!code) {
        e.route = routeTwinRequest(model, e.request);
        code = e.route.exception;
    } else {
        e.route.exception = code;
    }
    if (code) {
        answer = exceptionPdu(function, code);
    } else if (e.route.gatewayItself) {
        answer = gatewayOwnAnswer(e.request);
    } else {
        e.serialRequest = serialRequestPdu(pdu, e.request, e.route);
        e.serial = serial.exchange(e.route.slave, e.serialRequest, model.timeoutMs);
        // Anything but an answer (late, silent or corrupted) becomes exception 0x0B when
        // frameOnTimeout is set. Otherwise the answer stays empty and the client gets nothing.
        if (e.serial.kind == SerialReply::Kind::Answer) {
            answer = e.serial.pdu;   // values, an echo, or the slave's own exception, passed on as it came
            // A write's echo names the address the client asked for, not the serial one.
            const int echoed = quint8(answer.at(0));
            // Example: a client writes function 6 to address 100 and the row maps it to serial
            // address 4100. The slave echoes 4100 in bytes 1 and 2, and these are overwritten with
            // 00 64. Exception answers (0x85 and the like) are not in the list and keep their
            // bytes.
            if ((echoed == 5 || echoed == 6 || echoed == 15 || echoed == 16) && answer.size() >= 3) {
                answer[1] = char(e.request.address >> 8);
                answer[2] = char(e.request.address & 0xFF);
            }
        }
        else if (model.frameOnTimeout)
            answer = exceptionPdu(function, 0x0B);
    }
    // The frame repeats the request's transaction id, sets protocol id 0 and gives a length
    // counting the unit byte plus the PDU: a 5-byte PDU gives 00 06.
    if (!answer.isEmpty()) {
        const int length = int(answer.size()) + 1;
        e.tcpAnswer = frame.left(2);
        e.tcpAnswer.append('\0').append('\0');
        e.tcpAnswer.append(char(length >> 8)).append(char(length & 0xFF));
        e.tcpAnswer.append(char(unit));
        e.tcpAnswer.append(answer);
    }
    e.milliseconds = double(clock.nsecsElapsed()) / 1e6;
    if (event)
        *event = e;
    return e.tcpAnswer;
}

// Byte 7 of an answer frame is its function code; its high bit 0x80 marks an exception, whose code
// is byte 8.
QString twinOutcomeText(const TwinEvent &e)
{
    if (e.tcpAnswer.isEmpty())
        return Str(StringId::TwinGatewaySilent);
    if (quint8(e.tcpAnswer.at(7)) & 0x80)
        return exceptionText(quint8(e.tcpAnswer.at(8)));
    return Str(StringId::AnsweredWord);
}

// The serial part appears only when a serial request was made; the slave prints as two hex digits,
// slave 10 as 0a.
QString twinEventLine(const TwinModel &model, const TwinEvent &e)
{
    const QString outcome = twinOutcomeText(e);
    QString line = QStringLiteral("TCP [%1] -> %2").arg(hexBytes(e.tcpRequest), describeTwinRoute(model, e.request, e.route));
    if (!e.serialRequest.isEmpty())
        line += QStringLiteral(" serial [%1 %2] -> %3")
                    .arg(e.route.slave, 2, 16, QLatin1Char('0'))
                    .arg(hexBytes(e.serialRequest))
                    .arg(e.serial.kind == SerialReply::Kind::Answer ? QStringLiteral("[%1]").arg(hexBytes(e.serial.pdu))
                                                                     : Str(StringId::SerialTimeoutWord));
    line += QStringLiteral(" => %1").arg(outcome);
    if (!e.tcpAnswer.isEmpty())
        line += QStringLiteral(" [%1]").arg(hexBytes(e.tcpAnswer));
    return line;
}

// serial_answer is null when the slave gave no answer and tcp_answer is null when the gateway
// stayed silent; the serial fields exist only when a serial request was made.
QByteArray twinEventJson(const TwinEvent &e)
{
    QJsonObject o;
    o.insert(QLatin1String("tcp_request"), QString::fromLatin1(e.tcpRequest.toHex()));
    o.insert(QLatin1String("unit"), e.request.unit);
    o.insert(QLatin1String("function"), e.request.function);
    o.insert(QLatin1String("address"), e.request.address);
    o.insert(QLatin1String("count"), e.request.count);
    o.insert(QLatin1String("row"), e.route.row);
    o.insert(QLatin1String("exception"), e.route.exception);
    o.insert(QLatin1String("gateway_itself"), e.route.gatewayItself);
    if (!e.serialRequest.isEmpty()) {
        o.insert(QLatin1String("slave"), e.route.slave);
        o.insert(QLatin1String("serial_request"), QString::fromLatin1(e.serialRequest.toHex()));
        o.insert(QLatin1String("serial_answer"), e.serial.kind == SerialReply::Kind::Answer
                                                     ? QJsonValue(QString::fromLatin1(e.serial.pdu.toHex()))
                                                     : QJsonValue());
    }
    o.insert(QLatin1String("tcp_answer"), e.tcpAnswer.isEmpty() ? QJsonValue() : QJsonValue(QString::fromLatin1(e.tcpAnswer.toHex())));
    o.insert(QLatin1String("ms"), e.milliseconds);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// serial is held by reference and must outlive the server.
TwinServer::TwinServer(TwinModel model, TwinSerialSide &serial)
    : m_model(std::move(model))
    , m_serial(serial)
{
#ifdef _WIN32
    static WinsockUp up;
#endif
}

TwinServer::~TwinServer()
{
    for (auto &c : m_clients)
        closeClient(*c);
    if (m_listen != -1)
        closeSocket(Socket(m_listen));
}

// Only the first address found is used. AI_NUMERICHOST and AI_NUMERICSERV rule out name lookup, so
// a host name fails here. On every failure the address list and socket are released.
bool TwinServer::listen(const QString &address, int port, QString *error)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    addrinfo *found = nullptr;
    const QByteArray node = address.toLatin1();
    const QByteArray service = QByteArray::number(port);
    if (::getaddrinfo(node.constData(), service.constData(), &hints, &found) != 0 || !found) {
        *error = QStringLiteral("\"%1\" is no numeric IPv4 or IPv6 address").arg(address);
        return false;
    }
    const Socket s = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (s == kNoSocket) {
        *error = qt_error_string(socketError());
        ::freeaddrinfo(found);
        return false;
    }
#ifndef _WIN32
    // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
    const int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#endif
    if (::bind(s, found->ai_addr, socklen_t(found->ai_addrlen)) != 0 || ::listen(s, 16) != 0) {
        *error = qt_error_string(socketError());
        ::freeaddrinfo(found);
        closeSocket(s);
        return false;
    }
    ::freeaddrinfo(found);
    // Non-blocking, so acceptClients() can call accept() until it would block.
    makeNonBlocking(s);
    // Reading back the bound address gives the port the system chose when port was 0.
    sockaddr_storage bound {};
    socklen_t length = sizeof bound;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&bound), &length);
    m_port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6 *>(&bound)->sin6_port)
                                         : ntohs(reinterpret_cast<sockaddr_in *>(&bound)->sin_port);
    m_listen = qintptr(s);
    return true;
}

// Accepts until accept() fails. Past kMaxClients a connection is accepted and closed at once.
void TwinServer::acceptClients()
{
    for (;;) {
        const Socket s = ::accept(Socket(m_listen), nullptr, nullptr);
        if (s == kNoSocket)
            return;
        if (m_clients.size() >= size_t(kMaxClients)) {
            closeSocket(s);
            continue;
        }
        makeNonBlocking(s);
        auto c = std::make_unique<Client>();
        c->socket = s;
        m_clients.push_back(std::move(c));
    }
}

// False means the client must be closed: end of stream, a receive error other than would-block, a
// garbled length, or a nonzero protocol id. Every frame of one receive is queued, so a queue can
// pass kMaxQueuedFrames; that limit only keeps serve() from selecting the socket for reading.
bool TwinServer::readClient(Client &c)
{
    char buffer[4096];
    const auto n = ::recv(c.socket, buffer, int(sizeof buffer), 0);
    if (n == 0)
        return false;   // the client closed
    if (n < 0)
        return wouldBlock(socketError());
    qsizetype at = 0;
    while (at < n) {
        at += c.reader.feed(buffer + at, n - at);
        if (c.reader.garbled())
            return false;   // a length no frame can have: the stream cannot be followed any more
        if (c.reader.hasFrame()) {
            QByteArray frame = c.reader.takeFrame();
            if (frame.at(2) != 0 || frame.at(3) != 0)
                return false;   // not Modbus (protocol identifier other than 0)
            c.frames.push_back(std::move(frame));
        }
    }
    return true;
}

// A would-block keeps the client only while at most 64 KiB wait unsent; any other send error
// closes it.
bool TwinServer::flushClient(Client &c)
{
    while (!c.unsent.isEmpty()) {
        const auto n = ::send(c.socket, c.unsent.constData(), int(c.unsent.size()), kNoSignal);
        if (n < 0)
            return wouldBlock(socketError()) && c.unsent.size() <= kMaxUnsentBytes;
        c.unsent.remove(0, n);
    }
    return true;
}

// socket is reset so the destructor does not close it again.
void TwinServer::closeClient(Client &c)
{
    if (c.socket != kNoSocket)
        closeSocket(c.socket);
    c.socket = kNoSocket;
    c.closed = true;
}

// A client holding kMaxQueuedFrames frames is left out of the read set, so its bytes wait in the
// system until its queue shrinks.
void TwinServer::serve(const std::function<void(const TwinEvent &)> &onEvent)
{
    while (!m_stop.load()) {
        fd_set readable;
        fd_set writable;
        FD_ZERO(&readable);
        FD_ZERO(&writable);
        Socket highest = Socket(m_listen);
        FD_SET(Socket(m_listen), &readable);
        bool work = false;
        for (const auto &c : m_clients) {
            if (c->frames.size() < kMaxQueuedFrames)
                FD_SET(c->socket, &readable);
            if (!c->unsent.isEmpty())
                FD_SET(c->socket, &writable);
            work = work || !c->frames.empty();
            highest = std::max(highest, c->socket);
        }
        // With frames waiting, select only polls so answering is not delayed. When idle it waits
        // at most 100 ms, which bounds how long stop() takes to be seen.
        timeval wait {0, work ? 0 : 100000};
        const int ready = ::select(int(highest + 1), &readable, &writable, nullptr, &wait);
        if (ready > 0) {
            if (FD_ISSET(Socket(m_listen), &readable))
                acceptClients();
            for (const auto &c : m_clients) {
                if (c->closed)
                    continue;
                if (FD_ISSET(c->socket, &readable) && !readClient(*c))
                    closeClient(*c);
                else if (FD_ISSET(c->socket, &writable) && !flushClient(*c))
                    closeClient(*c);
            }
        }
        // One request of each client in turn, as the serial line takes them one at a time.
        for (const auto &c : m_clients) {
            // Checking m_stop per client keeps stop() from waiting on the other clients' serial
            // exchanges.
            if (c->closed || c->frames.empty() || m_stop.load())
                continue;
            const QByteArray frame = std::move(c->frames.front());
            c->frames.pop_front();
            TwinEvent event;
            const QByteArray answer = twinAnswer(m_model, m_serial, frame, &event);
            ++m_requests;
            // Row 0 collects Routing Mode requests, the gateway's own answers and requests refused
            // before routing. Exceptions are counted from the frame's function byte, so the
            // slave's own exceptions and 0x0B count too.
            TwinRowCounters &counters = m_counters[event.route.row];
            ++counters.requests;
            if (!event.serialRequest.isEmpty() && event.serial.kind == SerialReply::Kind::Timeout)
                ++counters.timeouts;
            if (!answer.isEmpty() && (quint8(answer.at(7)) & 0x80))
                ++counters.exceptions;
            // What the socket does not take now is written when select reports it writable.
            c->unsent.append(answer);
            if (!flushClient(*c))
                closeClient(*c);
            if (onEvent)
                onEvent(event);
        }
        m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(), [](const auto &c) { return c->closed; }),
                        m_clients.end());
    }
}
