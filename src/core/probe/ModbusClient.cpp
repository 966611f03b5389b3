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

#include <cerrno>
#include <cstring>

// libmodbus connects, times the waits and cuts the byte stream into answers. The request itself is
// written here, so that each carries a transaction number of its own (libmodbus's raw requests all
// carry 0) and the log shows the very bytes that went out; answers are then matched to their
// request by that number, and a late answer to an earlier request is set aside instead of being
// taken for the current one.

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

bool isGarbled(int error)
{
    return error == EMBBADDATA || error == EMBMDATA || error == EMBBADCRC || error == EMBBADEXC || error == EMBUNKEXC
        || error == EMBBADSLAVE;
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
    ex.request = requestFrame(transaction, request);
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

    uint8_t buffer[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
        const qint64 leftNs = limitNs - clock.nsecsElapsed();
        if (leftNs <= 0) {
            ex.status = ModbusExchange::Status::Timeout;
            return ex;
        }
        setTimeout(ctx, leftNs / 1000);
        const int n = modbus_receive_confirmation(ctx, buffer);
        if (n < 0) {
            const int error = errno;
            if (m_interrupted) {
                ex.status = ModbusExchange::Status::Interrupted;
            } else if (error == ETIMEDOUT) {
                ex.status = ModbusExchange::Status::Timeout;
                modbus_flush(ctx);   // a part of an answer must not open the next one
            } else if (isGarbled(error)) {
                // Bytes that no answer can be made of: the stream is out of step from here on.
                ex.status = ModbusExchange::Status::Answer;
                ex.roundTripMs = clock.nsecsElapsed() / 1e6;
                ex.check.kind = AnswerCheck::Kind::Malformed;
                disconnect();
            } else {
                ex.status = ModbusExchange::Status::ConnectionLost;
                ex.error = systemError(error);
                disconnect();
            }
            return ex;
        }
        const QByteArray answer(reinterpret_cast<const char *>(buffer), n);
        AnswerCheck check = checkAnswer(answer, transaction, request);
        if (check.kind == AnswerCheck::Kind::OtherTransaction) {
            ex.ignored.append(answer);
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
}
