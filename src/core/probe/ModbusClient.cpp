#include "ModbusClient.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <sys/select.h>
#include <sys/socket.h>
#endif

#include <modbus.h>

#include <QElapsedTimer>

#include <algorithm>

#include <cerrno>
#include <cstring>

// libmodbus connects. The request is written here, so that each carries a transaction number of its
// own (libmodbus's raw requests all carry 0) and the log shows the very bytes that went out; the
// answer is read here too, against one deadline per request (libmodbus times each byte anew, so a
// trickle of bytes outlasts any time-out and a pause between two bytes ends the wait early). Answers
// are matched to their request by the transaction number, and a late answer to an earlier request
// is set aside instead of being taken for the current one.

struct ModbusClient::Context
{
    modbus_t *ctx = nullptr;
};

namespace {

#ifdef _WIN32
int lastSocketError()
{
    return WSAGetLastError();
}
bool wouldBlock(int error)
{
    return error == WSAEWOULDBLOCK;
}
constexpr int kShutdownBoth = SD_BOTH;
constexpr int kNoSignal = 0;
#else
int lastSocketError()
{
    return errno;
}
bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}
constexpr int kShutdownBoth = SHUT_RDWR;
constexpr int kNoSignal = MSG_NOSIGNAL;
#endif

QString systemError(int error)
{
    return QString::fromLocal8Bit(modbus_strerror(error));
}

void setTimeout(modbus_t *ctx, qint64 microseconds)
{
    microseconds = std::max<qint64>(microseconds, 1);
    modbus_set_response_timeout(ctx, uint32_t(microseconds / 1000000), uint32_t(microseconds % 1000000));
}

} // namespace

ModbusClient::ModbusClient(const QString &address, int port, int timeoutMs)
    : m_ctx(std::make_unique<Context>())
    , m_address(address)
    , m_port(port)
    , m_timeoutMs(std::max(1, timeoutMs))
{
}

ModbusClient::~ModbusClient()
{
    disconnect();
}

bool ModbusClient::connectToGateway(QString *error)
{
    disconnect();
    if (m_interrupted) {
        if (error)
            error->clear();
        return false;
    }
    modbus_t *ctx = modbus_new_tcp(m_address.toLatin1().constData(), m_port);
    if (!ctx) {
        if (error)
            *error = systemError(errno);
        return false;
    }
    modbus_set_error_recovery(ctx, MODBUS_ERROR_RECOVERY_NONE);
    setTimeout(ctx, qint64(m_timeoutMs) * 1000);   // also the limit of the connect
    if (modbus_connect(ctx) == -1) {
        if (error)
            *error = systemError(errno);
        modbus_free(ctx);
        return false;
    }
    std::lock_guard lock(m_socketMutex);
    m_ctx->ctx = ctx;
    m_socket = modbus_get_socket(ctx);
    m_reader.reset();
    if (m_interrupted)   // stopped while connecting
        ::shutdown(m_socket, kShutdownBoth);
    return true;
}

bool ModbusClient::isConnected() const
{
    std::lock_guard lock(m_socketMutex);
    return m_ctx->ctx != nullptr;
}

void ModbusClient::disconnect()
{
    std::lock_guard lock(m_socketMutex);
    if (!m_ctx->ctx)
        return;
    modbus_close(m_ctx->ctx);
    modbus_free(m_ctx->ctx);
    m_ctx->ctx = nullptr;
    m_socket = -1;
    m_reader.reset();
}

void ModbusClient::interrupt()
{
    m_interrupted = true;
    std::lock_guard lock(m_socketMutex);
    // A blocked wait on the socket returns at once; the socket stays open until disconnect().
    if (m_socket != -1)
        ::shutdown(m_socket, kShutdownBoth);
}

ModbusExchange ModbusClient::exchange(const ProbeRequest &request)
{
    return transact([&request](quint16 transaction) { return requestFrame(transaction, request); },
                    [&request](const QByteArray &answer, quint16 transaction) {
                        return checkAnswer(answer, transaction, request);
                    });
}

ModbusExchange ModbusClient::write(const WriteRequest &request)
{
    return transact([&request](quint16 transaction) { return writeRequestFrame(transaction, request); },
                    [&request](const QByteArray &answer, quint16 transaction) {
                        return checkWriteAnswer(answer, transaction, request);
                    });
}

ModbusExchange ModbusClient::transact(const std::function<QByteArray(quint16)> &frame, const AnswerChecker &checkFrame)
{
    ModbusExchange ex;
    if (m_interrupted) {
        ex.status = ModbusExchange::Status::Interrupted;
        return ex;
    }
    modbus_t *ctx = m_ctx->ctx;
    if (!ctx) {
        ex.status = ModbusExchange::Status::ConnectionLost;
        ex.error = systemError(ENOTCONN);
        return ex;
    }

    const quint16 transaction = ++m_transaction;
    ex.request = frame(transaction);
    const qint64 limitNs = qint64(m_timeoutMs) * 1000000;
    QElapsedTimer clock;
    clock.start();

    // Send the whole frame; the socket does not block, so wait for room if the system has none.
    qsizetype sent = 0;
    while (sent < ex.request.size()) {
        const auto n = ::send(m_socket, ex.request.constData() + sent, int(ex.request.size() - sent), kNoSignal);
        if (n > 0) {
            sent += n;
            continue;
        }
        const int error = lastSocketError();
        if (n < 0 && wouldBlock(error) && clock.nsecsElapsed() < limitNs) {
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(m_socket, &writable);
            timeval tv {0, 10000};
            ::select(m_socket + 1, nullptr, &writable, nullptr, &tv);
            continue;
        }
        ex.status = m_interrupted ? ModbusExchange::Status::Interrupted
                  : n < 0 && wouldBlock(error) ? ModbusExchange::Status::Timeout
                                               : ModbusExchange::Status::ConnectionLost;
#ifdef _WIN32
        ex.error = qt_error_string(error);   // a socket error code, not errno
#else
        ex.error = systemError(error);
#endif
        disconnect();
        return ex;
    }

    // One deadline for the whole answer, however its bytes trickle in; frames of other transactions
    // are counted, and only the first few kept for the log.
    for (;;) {
        if (m_reader.hasFrame()) {
            const QByteArray answer = m_reader.takeFrame();
            AnswerCheck check = checkFrame(answer, transaction);
            if (check.kind == AnswerCheck::Kind::OtherTransaction) {
                if (ex.ignored.size() < kKeptIgnoredFrames)
                    ex.ignored.append(answer);
                ++ex.ignoredCount;
                continue;
            }
            ex.roundTripMs = clock.nsecsElapsed() / 1e6;
            ex.status = ModbusExchange::Status::Answer;
            ex.answer = answer;
            ex.check = std::move(check);
            if (ex.check.kind == AnswerCheck::Kind::Malformed)
                disconnect();
            return ex;
        }
        if (m_reader.garbled()) {
            // A header no frame can have: the stream is out of step from here on.
            ex.status = ModbusExchange::Status::Answer;
            ex.roundTripMs = clock.nsecsElapsed() / 1e6;
            ex.check.kind = AnswerCheck::Kind::Malformed;
            disconnect();
            return ex;
        }
        const qint64 leftNs = limitNs - clock.nsecsElapsed();
        if (leftNs <= 0) {
            // A part of an answer stays with the reader: it ends as a frame of another
            // transaction, so it cannot open the next answer.
            ex.status = ModbusExchange::Status::Timeout;
            return ex;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_socket, &readable);
        const qint64 leftUs = std::max<qint64>(leftNs / 1000, 1);
        timeval tv {long(leftUs / 1000000), long(leftUs % 1000000)};
        const int ready = ::select(m_socket + 1, &readable, nullptr, nullptr, &tv);
        if (m_interrupted) {
            ex.status = ModbusExchange::Status::Interrupted;
            return ex;
        }
        if (ready == 0)
            continue;
        int error = 0;
        if (ready > 0) {
            char bytes[ModbusFrameReader::kMaxFrameLength];
            const auto n = ::recv(m_socket, bytes, m_reader.wanted(), 0);
            if (n > 0) {
                m_reader.feed(bytes, n);
                continue;
            }
            error = n == 0 ? ECONNRESET : lastSocketError();
            if (n < 0 && (wouldBlock(error) || error == EINTR))
                continue;
        } else {
            error = lastSocketError();
            if (error == EINTR)
                continue;
        }
        ex.status = ModbusExchange::Status::ConnectionLost;
#ifdef _WIN32
        ex.error = error == ECONNRESET ? systemError(error) : qt_error_string(error);
#else
        ex.error = systemError(error);
#endif
        disconnect();
        return ex;
    }
}
