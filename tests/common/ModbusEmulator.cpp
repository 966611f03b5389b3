/*
 * Runs a Modbus TCP server for tests on its own thread, built on libmodbus. The constructor fills
 * a 65536-point table for each of the four kinds from registerValue and bitValue, listens on
 * loopback, learns the port the system chose and starts serve. serve waits on the listening socket
 * and every client with select, records each frame, and answers it through answer or, while held,
 * defers it until release. The test thread and the server thread share the table, unit behaviours,
 * received frames, connection count and held flag under one mutex. The client list and deferred
 * frames belong to the server thread alone.
 */
#include "ModbusEmulator.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <modbus.h>

#include <QHash>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

void closeSocket(int fd)
{
#ifdef _WIN32
    closesocket(fd);
#else
    ::close(fd);
#endif
}

// Every address a 16-bit field can name, so an address masked with 0xFFFF always falls inside the
// table.
constexpr int kPoints = 65536;

} // namespace

struct ModbusEmulator::State
{
    modbus_t *ctx = nullptr;
    modbus_mapping_t *map = nullptr;
    int listenFd = -1;
    int port = 0;
    std::thread thread;
    std::atomic<bool> quit {false};

    mutable std::mutex mutex;   // guards what the test reads and sets
    QList<QByteArray> received;
    int connections = 0;
    QHash<int, std::pair<Behaviour, int>> units;
    bool held = false;

    // Owned by the server thread.
    std::vector<int> clients;
    // A frame taken in while held, kept with the socket it came on so that answer can reply on
    // that socket later.
    struct Deferred
    {
        int fd;
        QByteArray request;
    };
    std::vector<Deferred> deferred;

    void serve();
    void answer(int fd, const QByteArray &request);
    // Removing the socket from clients stops serve selecting on it, and makes answer ignore any
    // deferred frame still waiting for it.
    void drop(int fd)
    {
        closeSocket(fd);
        clients.erase(std::remove(clients.begin(), clients.end(), fd), clients.end());
    }
};

// For example, address 5 gives 5 for function 3 and quint16(~5) = 65530 for function 4.
quint16 ModbusEmulator::registerValue(int function, int address)
{
    // Holding registers hold their own address; input registers its complement.
    return function == 4 ? quint16(~address) : quint16(address);
}

// For example, address 3 gives 1 for both functions, and address 4 gives 0 for both.
quint8 ModbusEmulator::bitValue(int function, int address)
{
    // Irregular patterns, so that a bit read from the wrong place or in the wrong order shows.
    return function == 2 ? quint8((address * 7) % 5 < 2) : quint8(address % 3 == 0);
}

ModbusEmulator::ModbusEmulator()
    : m(std::make_unique<State>())
{
    m->ctx = modbus_new_tcp("127.0.0.1", 0);   // loopback only; the system picks the port
    m->map = modbus_mapping_new(kPoints, kPoints, kPoints, kPoints);
    // On failure port stays 0, so listening() reports false and no thread starts.
    if (!m->ctx || !m->map)
        return;
    for (int a = 0; a < kPoints; ++a) {
        m->map->tab_bits[a] = bitValue(1, a);
        m->map->tab_input_bits[a] = bitValue(2, a);
        m->map->tab_registers[a] = registerValue(3, a);
        m->map->tab_input_registers[a] = registerValue(4, a);
    }
    m->listenFd = modbus_tcp_listen(m->ctx, 16);
    if (m->listenFd < 0)
        return;
    sockaddr_in bound {};
    socklen_t length = sizeof bound;
    // Port 0 was asked for, so only getsockname tells which port was bound; if it fails, port
    // stays 0.
    if (getsockname(m->listenFd, reinterpret_cast<sockaddr *>(&bound), &length) == 0)
        m->port = ntohs(bound.sin_port);
    // The raw State pointer stays valid because the destructor joins this thread before m is
    // freed.
    m->thread = std::thread([state = m.get()] { state->serve(); });
}

ModbusEmulator::~ModbusEmulator()
{
    // serve checks quit at least once per 10 ms select timeout, so the join returns promptly.
    m->quit = true;
    if (m->thread.joinable())
        m->thread.join();
    for (int fd : m->clients)
        closeSocket(fd);
    if (m->listenFd >= 0)
        closeSocket(m->listenFd);
    if (m->ctx) {
        modbus_set_socket(m->ctx, -1);
        modbus_free(m->ctx);
    }
    if (m->map)
        modbus_mapping_free(m->map);
}

bool ModbusEmulator::listening() const
{
    return m->port != 0;
}

int ModbusEmulator::port() const
{
    return m->port;
}

void ModbusEmulator::setUnit(int unit, Behaviour behaviour, int exceptionCode)
{
    std::lock_guard lock(m->mutex);
    m->units.insert(unit, {behaviour, exceptionCode});
}

void ModbusEmulator::setHoldingRegister(int address, quint16 value)
{
    std::lock_guard lock(m->mutex);
    // Masking wraps out-of-range addresses, so 65536 writes address 0 and -1 writes address 65535.
    m->map->tab_registers[address & 0xFFFF] = value;
}

quint16 ModbusEmulator::holdingRegister(int address) const
{
    std::lock_guard lock(m->mutex);
    return m->map->tab_registers[address & 0xFFFF];
}

quint8 ModbusEmulator::coil(int address) const
{
    std::lock_guard lock(m->mutex);
    return m->map->tab_bits[address & 0xFFFF];
}

void ModbusEmulator::hold()
{
    std::lock_guard lock(m->mutex);
    m->held = true;
}

void ModbusEmulator::release()
{
    std::lock_guard lock(m->mutex);
    m->held = false;
}

QList<QByteArray> ModbusEmulator::received() const
{
    std::lock_guard lock(m->mutex);
    return m->received;
}

int ModbusEmulator::connections() const
{
    std::lock_guard lock(m->mutex);
    return m->connections;
}

void ModbusEmulator::State::answer(int fd, const QByteArray &request)
{
    if (std::find(clients.begin(), clients.end(), fd) == clients.end())
        return;   // the client has gone meanwhile
    // Byte 6 of a Modbus TCP frame is the unit identifier, following the transaction, protocol and
    // length fields. A unit never passed to setUnit gets Answer.
    const int unit = quint8(request.at(6));
    std::pair<Behaviour, int> behaviour {Behaviour::Answer, 0};
    {
        std::lock_guard lock(mutex);
        behaviour = units.value(unit, behaviour);
    }
    const auto *bytes = reinterpret_cast<const uint8_t *>(request.constData());
    modbus_set_socket(ctx, fd);
    switch (behaviour.first) {
    case Behaviour::Answer: {
        std::lock_guard lock(mutex);   // the test may change a value meanwhile
        modbus_reply(ctx, bytes, int(request.size()), map);
        break;
    }
    case Behaviour::Exception:
        modbus_reply_exception(ctx, bytes, unsigned(behaviour.second));
        break;
    case Behaviour::Silent:
        break;
    case Behaviour::Close:
        // The frame stays in received even though it is never answered.
        drop(fd);
        break;
    }
}

void ModbusEmulator::State::serve()
{
    while (!quit) {
        bool isHeld = false;
        {
            std::lock_guard lock(mutex);
            isHeld = held;
        }
        // Deferred frames are answered in arrival order at the top of the first loop pass after
        // release.
        if (!isHeld && !deferred.empty()) {
            const std::vector<Deferred> due = std::move(deferred);
            deferred.clear();
            for (const Deferred &d : due)
                answer(d.fd, d.request);
        }

        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listenFd, &readable);
        int highest = listenFd;
        for (int fd : clients) {
            FD_SET(fd, &readable);
            highest = std::max(highest, fd);
        }
        // A 10 ms timeout bounds how long quit and release wait before they are noticed.
        timeval tv {0, 10000};
        if (select(highest + 1, &readable, nullptr, nullptr, &tv) <= 0)
            continue;

        if (FD_ISSET(listenFd, &readable)) {
            const int fd = int(accept(listenFd, nullptr, nullptr));
            if (fd >= 0) {
                int on = 1;
                // Without this, a short reply frame could be held back waiting to be coalesced.
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&on), sizeof on);
                clients.push_back(fd);
                std::lock_guard lock(mutex);
                ++connections;
            }
        }
        // The loop iterates over a copy because drop erases from clients.
        const std::vector<int> ready = clients;
        for (int fd : ready) {
            if (!FD_ISSET(fd, &readable))
                continue;
            uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
            modbus_set_socket(ctx, fd);
            const int length = modbus_receive(ctx, query);
            if (length <= 0) {
                drop(fd);
                continue;
            }
            const QByteArray request(reinterpret_cast<const char *>(query), length);
            {
                std::lock_guard lock(mutex);
                received.append(request);
                // held is read under the same lock that records the frame, so a hold made mid-pass
                // already defers this frame.
                isHeld = held;
            }
            if (isHeld)
                deferred.push_back({fd, request});
            else
                answer(fd, request);
        }
    }
}
