/*
 * Tallies probe results per translate-table row and per serial slave, turns the round-trip times
 * into percentile figures, and reports them as text, as JSON or as a comparison of two runs. add
 * files each row result under both its row and its slave and records which slave the row belongs
 * to. healthFigures turns a list of times into nearest-rank percentiles. recommendedTimeoutMs
 * derives a time-out from the slave with the highest p99. compareLinkHealth works only on two
 * objects in the shape toJson writes, matching them row by row.
 */
#include "LinkHealth.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

QJsonObject countsJson(const HealthCounts &c)
{
    const HealthFigures f = healthFigures(c.ms);
    QJsonObject exceptions;
    for (auto it = c.exceptions.cbegin(); it != c.exceptions.cend(); ++it)
        exceptions.insert(QString::number(it.key(), 16).rightJustified(2, QLatin1Char('0')).toUpper(), it.value());
    return {{QStringLiteral("reads"), c.reads},
            {QStringLiteral("answered"), c.answered},
            {QStringLiteral("timeouts"), c.timeouts},
            {QStringLiteral("lost"), c.lost},
            {QStringLiteral("exceptions"), exceptions},
            {QStringLiteral("p50"), f.p50},
            {QStringLiteral("p95"), f.p95},
            {QStringLiteral("p99"), f.p99},
            {QStringLiteral("max"), f.max}};
}

QString figuresText(const HealthCounts &c)
{
    const HealthFigures f = healthFigures(c.ms);
    QStringList exceptions;
    for (auto it = c.exceptions.cbegin(); it != c.exceptions.cend(); ++it)
        exceptions << QStringLiteral("%1×%2").arg(it.value()).arg(it.key(), 2, 16, QLatin1Char('0'));
    // A slave that never answered has no times to show.
    const auto time = [&c](double ms) { return c.ms.empty() ? QStringLiteral("-") : QString::number(ms, 'f', 1); };
    return QStringLiteral("reads %1  answered %2  time-outs %3  exceptions %4  p50 %5  p95 %6  p99 %7  max %8 ms")
        .arg(c.reads)
        .arg(c.answered)
        .arg(c.timeouts)
        .arg(exceptions.isEmpty() ? QStringLiteral("0") : exceptions.join(QLatin1Char(' ')))
        .arg(time(f.p50), time(f.p95), time(f.p99), time(f.max));
}

} // namespace

int HealthCounts::failures() const
{
    // Everything read but not answered: exceptions, time-outs and the ones counted as lost.
    return reads - answered;
}

HealthFigures healthFigures(std::vector<double> ms)
{
    HealthFigures f;
    if (ms.empty())
        return f;
    // The vector is taken by value, so sorting here leaves the caller's times in their order.
    std::sort(ms.begin(), ms.end());
    auto rank = [&ms](double p) {
        const size_t n = ms.size();
        // Nearest rank with a 1-based index ceil(p·n) clamped to 1..n: with 10 times, p50 picks
        // the 5th smallest and p95 gives ceil(9.5) = 10, the largest.
        const size_t index = size_t(std::ceil(p * double(n)));
        return ms[std::clamp<size_t>(index, 1, n) - 1];
    };
    f.p50 = rank(0.50);
    f.p95 = rank(0.95);
    f.p99 = rank(0.99);
    f.max = ms.back();
    return f;
}

void LinkHealth::add(const ProbeRowResult &result, int slave)
{
    const int row = result.job.row;
    m_rowSlave.insert(row, slave);
    // One result counts twice, for its row and for its slave; operator[] creates either entry the
    // first time it is seen.
    for (HealthCounts *c : {&m_rows[row], &m_slaves[slave]}) {
        ++c->reads;
        switch (result.outcome) {
        case ProbeOutcome::Answered:
            ++c->answered;
            c->ms.push_back(result.roundTripMs);
            break;
        case ProbeOutcome::Exception:
            ++c->exceptions[result.exceptionCode];
            // 0A and 0B are the gateway's own word that the slave did not answer in its time-out: the time
            // measured is the gateway's, not the slave's.
            if (result.exceptionCode != 0x0A && result.exceptionCode != 0x0B)
                c->ms.push_back(result.roundTripMs);
            break;
        case ProbeOutcome::Timeout:
            ++c->timeouts;
            break;
        // NotRead, BadAnswer, ConnectionLost and Stopped all land here as lost.
        default:
            ++c->lost;
            break;
        }
    }
}

int LinkHealth::recommendedTimeoutMs(int *slowestSlave) const
{
    double slowest = -1;
    int which = 0;
    HealthFigures figures;
    for (auto it = m_slaves.cbegin(); it != m_slaves.cend(); ++it) {
        const HealthFigures f = healthFigures(it.value().ms);
        // Slaves with no times are skipped; on equal p99 the first one met stays.
        if (!it.value().ms.empty() && f.p99 > slowest) {
            slowest = f.p99;
            which = it.key();
            figures = f;
        }
    }
    // Nothing timed anywhere: 0, and *slowestSlave is left as the caller set it.
    if (slowest < 0)
        return 0;
    if (slowestSlave)
        *slowestSlave = which;
    // The larger of p99 times the margin and the slowest answer plus 20 ms, rounded up to tens: a
    // need of 93.4 ms gives ceil(9.34) = 10, so 100 ms.
    const double needed = std::max(figures.p99 * kTimeoutMargin, figures.max + 20.0);
    return int(std::ceil(needed / 10.0)) * 10;
}

QJsonObject LinkHealth::toJson() const
{
    QJsonArray rows;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        QJsonObject o = countsJson(it.value());
        o.insert(QStringLiteral("row"), it.key());
        // Each row in m_rows got there through add, which also recorded its slave.
        o.insert(QStringLiteral("slave"), m_rowSlave.value(it.key()));
        rows.append(o);
    }
    QJsonArray slaves;
    for (auto it = m_slaves.cbegin(); it != m_slaves.cend(); ++it) {
        QJsonObject o = countsJson(it.value());
        o.insert(QStringLiteral("slave"), it.key());
        slaves.append(o);
    }
    return {{QStringLiteral("rows"), rows},
            {QStringLiteral("slaves"), slaves},
            {QStringLiteral("recommendedTimeoutMs"), recommendedTimeoutMs()}};
}

QStringList describeLinkHealth(const LinkHealth &health, int configuredTimeoutMs)
{
    QStringList lines;
    for (auto it = health.rows().cbegin(); it != health.rows().cend(); ++it)
        lines << QStringLiteral("row %1 (slave %2)").arg(it.key()).arg(health.rowSlave(it.key())).leftJustified(18)
                     + figuresText(it.value());
    for (auto it = health.slaves().cbegin(); it != health.slaves().cend(); ++it)
        lines << QStringLiteral("slave %1").arg(it.key()).leftJustified(18) + figuresText(it.value());
    int slowest = 0;
    const int recommended = health.recommendedTimeoutMs(&slowest);
    // 0 means no slave has a usable time, so no recommendation line is written.
    if (recommended > 0)
        lines << QStringLiteral("Recommended Modbus master TimeOut: %1 ms (slave %2's p99 × %3, at least its slowest "
                                "answer + 20 ms); configured: %4 ms")
                     .arg(recommended)
                     .arg(slowest)
                     .arg(kTimeoutMargin)
                     .arg(configuredTimeoutMs);
    return lines;
}

QStringList compareLinkHealth(const QJsonObject &before, const QJsonObject &after)
{
    auto byRow = [](const QJsonObject &run) {
        QMap<int, QJsonObject> rows;
        for (const QJsonValue &v : run.value(QStringLiteral("rows")).toArray()) {
            const QJsonObject o = v.toObject();
            // Entries without a numeric "row" are dropped, so malformed input gives fewer lines
            // rather than an error.
            if (o.value(QStringLiteral("row")).isDouble())
                rows.insert(o.value(QStringLiteral("row")).toInt(), o);
        }
        return rows;
    };
    const QMap<int, QJsonObject> old = byRow(before);
    const QMap<int, QJsonObject> now = byRow(after);
    QStringList lines;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // Only rows present in both runs are compared; new or vanished rows give nothing.
        if (!old.contains(it.key()))
            continue;
        const QJsonObject &a = old[it.key()];
        const QJsonObject &b = it.value();
        const auto failures = [](const QJsonObject &o) {
            return o.value(QStringLiteral("reads")).toInt() - o.value(QStringLiteral("answered")).toInt();
        };
        const double p95a = a.value(QStringLiteral("p95")).toDouble();
        const double p95b = b.value(QStringLiteral("p95")).toDouble();
        // Failures as HealthCounts::failures counts them, rebuilt from the stored reads and
        // answered.
        if (failures(a) == 0 && failures(b) > 0)
            lines << QStringLiteral("row %1: started failing (%2 of %3 reads)")
                         .arg(it.key())
                         .arg(failures(b))
                         .arg(b.value(QStringLiteral("reads")).toInt());
        else if (failures(a) > 0 && failures(b) == 0)
            lines << QStringLiteral("row %1: recovered (every read answered)").arg(it.key());
        // Slower needs both a rise over 20% and over 10 ms: p95 50 → 65 ms is reported, 5 → 8 ms
        // is not; a missing p95 reads as 0.
        if (p95b > p95a * 1.2 && p95b - p95a > 10.0)
            lines << QStringLiteral("row %1: slower, p95 %2 → %3 ms").arg(it.key()).arg(p95a, 0, 'f', 1).arg(p95b, 0, 'f', 1);
    }
    return lines;
}
