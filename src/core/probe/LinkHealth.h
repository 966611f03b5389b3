#pragma once
// Link health: every row read in several rounds, the outcomes and response times gathered per row
// and per serial slave, percentiles of the times, and the serial master time-out they recommend.
// Two saved runs compared: what got slower, what started failing, what recovered.

#include "GatewayProbe.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <vector>

struct HealthCounts
{
    int reads = 0;
    int answered = 0;
    int timeouts = 0;
    int lost = 0;                   // connection lost, bad answers, not read
    QMap<int, int> exceptions;      // by code
    std::vector<double> ms;         // response times of the reads the slave answered (values or its own exception)

    int failures() const;           // all but answered
};

struct HealthFigures
{
    double p50 = 0;
    double p95 = 0;
    double p99 = 0;
    double max = 0;
};
// Nearest-rank percentiles; all 0 without samples.
HealthFigures healthFigures(std::vector<double> ms);

// The margin put on the slowest slave's p99 for the recommended time-out.
inline constexpr double kTimeoutMargin = 1.5;

class LinkHealth
{
public:
    // One row's result of one round; `slave` is the row's serial slave (Slave ID).
    void add(const ProbeRowResult &result, int slave);

    const QMap<int, HealthCounts> &rows() const { return m_rows; }
    const QMap<int, HealthCounts> &slaves() const { return m_slaves; }
    int rowSlave(int row) const { return m_rowSlave.value(row); }

    // The serial master TimeOut the measured times call for: the slowest slave's p99 × kTimeoutMargin,
    // never below its slowest answer plus 20 ms, rounded up to 10 ms; 0 without answers.
    int recommendedTimeoutMs(int *slowestSlave = nullptr) const;

    // Everything, for a saved run: {"rows": [...], "slaves": [...], "recommendedTimeoutMs": n}.
    QJsonObject toJson() const;

private:
    QMap<int, HealthCounts> m_rows;
    QMap<int, HealthCounts> m_slaves;
    QMap<int, int> m_rowSlave;
};

// Lines for a reader: per row, per slave, the recommendation beside the configured time-out.
QStringList describeLinkHealth(const LinkHealth &health, int configuredTimeoutMs);

// What changed from one saved run (toJson) to another, one line per row that got slower (p95 up by
// more than 20 % and 10 ms), started failing or recovered; empty when nothing did. The runs are read
// from files the user names: anything not a run is skipped.
QStringList compareLinkHealth(const QJsonObject &before, const QJsonObject &after);
