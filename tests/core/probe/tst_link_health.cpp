// Link health: nearest-rank percentiles, the time-out the slowest slave's times recommend (the
// gateway's own 0B never counted as a slave's time), and the comparison of two saved runs.
#include "LinkHealth.h"

#include <QtTest>

namespace {

ProbeRowResult result(int row, ProbeOutcome outcome, double ms, int exception = 0)
{
    ProbeRowResult r;
    r.job.row = row;
    r.outcome = outcome;
    r.roundTripMs = ms;
    r.exceptionCode = exception;
    return r;
}

} // namespace

class TestLinkHealth : public QObject
{
    Q_OBJECT
private slots:
    void percentiles_data();
    void percentiles();
    void recommendation();
    void compareRuns();
};

void TestLinkHealth::percentiles_data()
{
    QTest::addColumn<QList<double>>("samples");
    QTest::addColumn<QList<double>>("expected");   // p50, p95, p99, max
    QTest::newRow("none") << QList<double> {} << QList<double> {0, 0, 0, 0};
    QTest::newRow("one") << QList<double> {7} << QList<double> {7, 7, 7, 7};
    QList<double> hundred;
    for (int i = 100; i >= 1; --i)
        hundred << i;   // unsorted on purpose
    QTest::newRow("1..100") << hundred << QList<double> {50, 95, 99, 100};
    QTest::newRow("a slow tail") << QList<double> {10, 10, 10, 10, 10, 10, 10, 10, 10, 400} << QList<double> {10, 400, 400, 400};
}

void TestLinkHealth::percentiles()
{
    QFETCH(QList<double>, samples);
    QFETCH(QList<double>, expected);
    const HealthFigures f = healthFigures(std::vector<double>(samples.cbegin(), samples.cend()));
    QCOMPARE((QList<double> {f.p50, f.p95, f.p99, f.max}), expected);
}

void TestLinkHealth::recommendation()
{
    LinkHealth h;
    QCOMPARE(h.recommendedTimeoutMs(), 0);
    for (int i = 0; i < 10; ++i) {
        h.add(result(1, ProbeOutcome::Answered, 20 + i), 2);          // slave 2: 20..29 ms
        h.add(result(2, ProbeOutcome::Answered, 250 + 15 * i), 3);    // slave 3: 250..385 ms
        h.add(result(3, ProbeOutcome::Exception, 1000, 0x0B), 4);     // slave 4: silent behind the gateway
    }
    h.add(result(1, ProbeOutcome::Timeout, 0), 2);
    int slowest = 0;
    QCOMPARE(h.recommendedTimeoutMs(&slowest), 580);   // 385 × 1.5 = 577.5, up to 580; the 0B's 1000 ms not counted
    QCOMPARE(slowest, 3);
    QCOMPARE(h.slaves().value(2).reads, 11);
    QCOMPARE(h.slaves().value(2).timeouts, 1);
    QCOMPARE(h.rows().value(3).exceptions.value(0x0B), 10);
    QVERIFY(h.rows().value(3).ms.empty());
    // A slave whose slowest answer is far above its p99 is given that answer + 20 ms at least.
    LinkHealth spiky;
    for (int i = 0; i < 200; ++i)
        spiky.add(result(1, ProbeOutcome::Answered, i == 0 ? 900 : 10), 1);
    QCOMPARE(spiky.recommendedTimeoutMs(), 920);
}

void TestLinkHealth::compareRuns()
{
    LinkHealth before;
    LinkHealth after;
    for (int i = 0; i < 5; ++i) {
        before.add(result(1, ProbeOutcome::Answered, 100), 2);
        after.add(result(1, ProbeOutcome::Answered, 300), 2);        // slower
        before.add(result(2, ProbeOutcome::Answered, 10), 3);
        after.add(result(2, ProbeOutcome::Timeout, 0), 3);           // started failing
        before.add(result(3, ProbeOutcome::Exception, 5, 2), 4);
        after.add(result(3, ProbeOutcome::Answered, 5), 4);          // recovered
        before.add(result(4, ProbeOutcome::Answered, 10), 5);
        after.add(result(4, ProbeOutcome::Answered, 14), 5);         // within 10 ms: unchanged
    }
    QCOMPARE(compareLinkHealth(before.toJson(), after.toJson()),
             (QStringList {"row 1: slower, p95 100.0 → 300.0 ms", "row 2: started failing (5 of 5 reads)",
                           "row 3: recovered (every read answered)"}));
    QVERIFY(compareLinkHealth(after.toJson(), after.toJson()).isEmpty());
    QVERIFY(compareLinkHealth(QJsonObject(), after.toJson()).isEmpty());   // not a run: nothing to say
}

QTEST_MAIN(TestLinkHealth)
#include "tst_link_health.moc"
