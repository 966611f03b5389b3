// The gateway twin: 2000 reads answered on loopback, against a bare libmodbus TCP server doing the
// same reads in the same run; and starting to serve a 2000-row configuration (bank files built and
// decoded, the socket listening), against building and writing the bank files alone.
#include "BenchDocuments.h"
#include "SendService.h"
#include "TwinConfiguration.h"
#include "TwinServer.h"
#include "XmlDocs.h"

#include <modbus.h>

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <thread>

namespace {

constexpr int kRows = 2000;
constexpr int kPoints = 10;

QByteArray tableDocument()
{
    QByteArray s = "<TCP_TO_RTU>\n";
    for (int i = 0; i < kRows; ++i)
        s += QStringLiteral("  <row DATA_TYPE=\"3\" TCP_ADD_DEV=\"%1\" TCP_ADDRESS=\"%2\" RTU_ADD_DEV=\"%3\" "
                            "RTU_ADDRESS=\"%4\" N_POINT=\"10\" MNEMONIC=\"Block %5\"/>\n")
                 .arg(1 + i % 247).arg(i * kPoints).arg(1 + i % 200).arg(40000 + i).arg(i).toUtf8();
    return s + "</TCP_TO_RTU>\n<!--SW_VERSION = 2.711-->\n";
}

struct Configuration
{
    QTemporaryDir dir;
    QString folder;
    Configuration()
    {
        folder = dir.filePath(QStringLiteral("Bench"));
        QDir().mkpath(folder);
        QString error;
        saveFileAtomically(QDir(folder).filePath(QStringLiteral("ParGen.xml")), parameterDocument(), &error);   // NAT Mode
        saveFileAtomically(QDir(folder).filePath(QStringLiteral("var.xml")), tableDocument(), &error);
    }
};

// The client's side, the same for both servers: one read per row on one connection.
bool readAll(int port)
{
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", port);
    if (!ctx || modbus_connect(ctx) == -1)
        return false;
    uint16_t values[kPoints];
    bool ok = true;
    for (int i = 0; i < kRows && ok; ++i) {
        modbus_set_slave(ctx, 1 + i % 247);
        ok = modbus_read_registers(ctx, i * kPoints, kPoints, values) == kPoints;
    }
    modbus_close(ctx);
    modbus_free(ctx);
    return ok;
}

} // namespace

static void BM_TwinServes2000Reads(benchmark::State &state)
{
    Configuration config;
    const Result<TwinModel> model = twinModelOfConfiguration(config.folder);
    if (!model || model->rows.size() != size_t(kRows)) {
        state.SkipWithError("no model");
        return;
    }
    SimulatedSlaves slaves;
    TwinServer server(*model, slaves);
    QString error;
    if (!server.listen(QStringLiteral("127.0.0.1"), 0, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::thread serving([&server] { server.serve(nullptr); });
    for (auto _ : state)
        if (!readAll(server.port()))
            state.SkipWithError("a read failed");
    server.stop();
    serving.join();
    state.counters["per_read"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate
                                                               | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TwinServes2000Reads)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// The floor: libmodbus's own TCP server answering the same reads from its register map.
static void BM_BareLibmodbusServer2000Reads(benchmark::State &state)
{
    modbus_t *server = modbus_new_tcp("127.0.0.1", 0);
    const int listening = modbus_tcp_listen(server, 1);
    sockaddr_in bound {};
    socklen_t length = sizeof bound;
    getsockname(listening, reinterpret_cast<sockaddr *>(&bound), &length);
    const int port = ntohs(bound.sin_port);
    modbus_mapping_t *map = modbus_mapping_new(0, 0, 65536, 0);
    std::thread serving([&] {
        for (;;) {
            int s = listening;
            if (modbus_tcp_accept(server, &s) == -1)
                return;
            uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
            for (;;) {
                const int n = modbus_receive(server, query);
                if (n == -1)
                    break;
                if (n > 0)
                    modbus_reply(server, query, n, map);
            }
            modbus_close(server);
            if (map->tab_registers[0] == 0xFFFF)
                return;
        }
    });
    for (auto _ : state)
        if (!readAll(port))
            state.SkipWithError("a read failed");
    // Ends the server: a last connection whose write marks the end.
    modbus_t *last = modbus_new_tcp("127.0.0.1", port);
    modbus_connect(last);
    modbus_write_register(last, 0, 0xFFFF);
    modbus_close(last);
    modbus_free(last);
    serving.join();
    modbus_mapping_free(map);
    ::shutdown(listening, 2);
    modbus_free(server);
    state.counters["per_read"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate
                                                               | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareLibmodbusServer2000Reads)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// Starting to serve: the bank files built and written as `build` does, decoded, the socket listening.
static void BM_TwinStart2000Rows(benchmark::State &state)
{
    Configuration config;
    SimulatedSlaves slaves;
    for (auto _ : state) {
        const Result<BuiltBanks> built = buildBanksUnderLock(config.folder, LockWait());
        if (!built) {
            state.SkipWithError("no build");
            break;
        }
        const Result<TwinModel> model = twinModelOfBankSet(config.folder);
        TwinServer server(*model, slaves);
        QString error;
        if (!model || !server.listen(QStringLiteral("127.0.0.1"), 0, &error))
            state.SkipWithError("no twin");
    }
}
BENCHMARK(BM_TwinStart2000Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// Its floor: the bank files built and written the same way, nothing else.
static void BM_TwinStartFloorBuild(benchmark::State &state)
{
    Configuration config;
    for (auto _ : state)
        if (!buildBanksUnderLock(config.folder, LockWait()))
            state.SkipWithError("no build");
}
BENCHMARK(BM_TwinStartFloorBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);
