// Reading a 2000-row translate table through a gateway, against the tests' stand-in gateway on
// loopback; and the floor under it: the same 2000 requests as bare round trips on one connection.
#include "GatewayProbe.h"
#include "LinkHealth.h"
#include "ModbusEmulator.h"
#include "ProbeRunner.h"

#include <modbus.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 2000;
constexpr int kPoints = 10;

QList<ProbeJob> tableJobs()
{
    QList<ProbeJob> jobs;
    for (int r = 1; r <= kRows; ++r) {
        ProbeJob job = singleRequestJob(1 + (r - 1) % 4, 1 + r % 247, r * kPoints, kPoints);
        job.row = r;
        jobs.append(job);
    }
    return jobs;
}

} // namespace

static void BM_Probe2000Rows(benchmark::State &state)
{
    ModbusEmulator gateway;
    const QList<ProbeJob> jobs = tableJobs();
    qsizetype text = 0;
    for (auto _ : state) {
        ProbeRunner runner({gateway.address(), gateway.port(), 1000});
        ProbeRunner::Callbacks callbacks;
        // What the command-line tool does with each row: its outcome and values as text.
        callbacks.onRow = [&text](const ProbeRowResult &r, int, int) {
            text += outcomeText(r, 1000).size() + formatValues(r.values, isBitFunction(r.job.function), false).size();
        };
        const ProbeRunResult result = runner.run(jobs, callbacks);
        if (result.summary.answered != kRows)
            state.SkipWithError("not every row answered");
    }
    benchmark::DoNotOptimize(text);
    state.counters["per_row"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate
                                                              | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Probe2000Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The floors: `rounds` times the table's requests as bare loopback round trips on one connection,
// nothing else.
static void bareRoundTrips(benchmark::State &state, int rounds)
{
    ModbusEmulator gateway;
    for (auto _ : state) {
        modbus_t *ctx = modbus_new_tcp("127.0.0.1", gateway.port());
        if (!ctx || modbus_connect(ctx) == -1) {
            state.SkipWithError("no connection");
            break;
        }
        uint16_t values[kPoints];
        for (int round = 0; round < rounds; ++round) {
            for (int r = 1; r <= kRows; ++r) {
                modbus_set_slave(ctx, 1 + r % 247);
                if (modbus_read_registers(ctx, r * kPoints, kPoints, values) != kPoints)
                    state.SkipWithError("no answer");
            }
        }
        modbus_close(ctx);
        modbus_free(ctx);
    }
}

static void BM_LoopbackRoundTrips2000(benchmark::State &state)
{
    bareRoundTrips(state, 1);
    state.counters["per_row"] = benchmark::Counter(kRows, benchmark::Counter::kIsIterationInvariantRate
                                                              | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoopbackRoundTrips2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// Link health: ten rounds of the 2000 rows on one connection, every result gathered into the
// statistics, against the same 20 000 requests as bare round trips.
static void BM_LinkHealth10Rounds2000Rows(benchmark::State &state)
{
    ModbusEmulator gateway;
    const QList<ProbeJob> jobs = tableJobs();
    size_t samples = 0;
    for (auto _ : state) {
        LinkHealth health;
        ProbeRunner runner({gateway.address(), gateway.port(), 1000});
        runner.setKeepOpen(true);
        ProbeRunner::Callbacks callbacks;
        callbacks.onRow = [&health](const ProbeRowResult &r, int, int) { health.add(r, 1 + r.job.row % 32); };
        for (int round = 0; round < 10; ++round)
            runner.run(jobs, callbacks);
        runner.close();
        samples = 0;
        for (const HealthCounts &c : health.rows())
            samples += c.ms.size();
        benchmark::DoNotOptimize(health.recommendedTimeoutMs());
    }
    // What the statistics keep: two samples per request (per row and per slave), nothing else grows.
    state.counters["sample_bytes"] = double(samples * 2 * sizeof(double));
    state.counters["per_request"] = benchmark::Counter(10 * kRows, benchmark::Counter::kIsIterationInvariantRate
                                                                       | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LinkHealth10Rounds2000Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// The floor: 20 000 bare round trips on one connection.
static void BM_LoopbackRoundTrips10x2000(benchmark::State &state)
{
    bareRoundTrips(state, 10);
    state.counters["per_request"] = benchmark::Counter(10 * kRows, benchmark::Counter::kIsIterationInvariantRate
                                                                       | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoopbackRoundTrips10x2000)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
