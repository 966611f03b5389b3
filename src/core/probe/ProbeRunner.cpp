#include "ProbeRunner.h"

#include "IcmpEcho.h"
#include "ModbusClient.h"
#include "ULanguage.h"

#include <QElapsedTimer>

namespace {

FrameLogEntry logEntry(FrameLogEntry::Kind kind, int row)
{
    FrameLogEntry e;
    e.kind = kind;
    e.when = QDateTime::currentDateTimeUtc();
    e.row = row;
    return e;
}

} // namespace

bool isProbeAddress(const QString &text)
{
    quint32 address = 0;
    return parseNumericIPv4(text, &address);
}

ProbeRunner::ProbeRunner(ProbeTarget target)
    : m_target(std::move(target))
{
}

ProbeRunner::~ProbeRunner() = default;

void ProbeRunner::stop()
{
    m_stop = true;
    std::lock_guard lock(m_clientMutex);
    if (m_client)
        m_client->interrupt();
}

ProbeRunResult ProbeRunner::run(const QList<ProbeJob> &jobs, const Callbacks &callbacks)
{
    ProbeRunResult result;
    result.rows.reserve(jobs.size());
    QElapsedTimer clock;
    clock.start();
    ModbusClient client(m_target.address, m_target.port, m_target.timeoutMs);
    {
        std::lock_guard lock(m_clientMutex);
        m_client = &client;
        if (m_stop)
            client.interrupt();
    }
    const auto emitFrame = [&callbacks](const FrameLogEntry &e) {
        if (callbacks.onFrame)
            callbacks.onFrame(e);
    };
    const auto note = [&emitFrame](int row, const QString &text) {
        FrameLogEntry e = logEntry(FrameLogEntry::Kind::Note, row);
        e.note = text;
        emitFrame(e);
    };
    const QString where = QStringLiteral("%1:%2").arg(m_target.address).arg(m_target.port);

    for (qsizetype i = 0; i < jobs.size() && !m_stop; ++i) {
        const ProbeJob &job = jobs.at(i);
        ProbeRowResult row;
        row.job = job;
        if (!job.notReadReason.isEmpty()) {
            row.outcome = ProbeOutcome::NotRead;
            row.detail = job.notReadReason;
        } else {
            if (!client.isConnected()) {
                QString error;
                if (!client.connectToGateway(&error)) {
                    if (!m_stop) {
                        result.connectError = Str(StringId::CouldNotConnect).arg(where, error);
                        note(0, result.connectError);
                    }
                    break;
                }
                note(0, Str(StringId::Connected).arg(where));
            }
            // Each request of the row in turn; the first that does not bring values decides the row.
            row.outcome = ProbeOutcome::Answered;
            for (const ProbeRequest &request : job.requests) {
                FrameLogEntry sent = logEntry(FrameLogEntry::Kind::Request, job.row);
                const ModbusExchange ex = client.exchange(request);
                if (!ex.request.isEmpty()) {
                    sent.frame = ex.request;
                    emitFrame(sent);
                }
                for (const QByteArray &late : ex.ignored) {
                    FrameLogEntry e = logEntry(FrameLogEntry::Kind::Answer, job.row);
                    e.frame = late;
                    e.note = Str(StringId::AnswerEarlierRequestSet);
                    emitFrame(e);
                }
                if (ex.ignoredCount > ex.ignored.size())
                    note(job.row, Str(StringId::MoreAnswersOtherRequests).arg(ex.ignoredCount - ex.ignored.size()));
                row.roundTripMs += ex.roundTripMs;
                if (ex.status == ModbusExchange::Status::Answer) {
                    FrameLogEntry e = logEntry(FrameLogEntry::Kind::Answer, job.row);
                    e.frame = ex.answer;
                    e.roundTripMs = ex.roundTripMs;
                    emitFrame(e);
                    if (ex.check.kind == AnswerCheck::Kind::Values) {
                        row.values += ex.check.values;
                        continue;
                    }
                    if (ex.check.kind == AnswerCheck::Kind::Exception) {
                        row.outcome = ProbeOutcome::Exception;
                        row.exceptionCode = ex.check.exceptionCode;
                    } else {
                        row.outcome = ProbeOutcome::BadAnswer;
                        note(job.row, Str(StringId::AnswerDoesNotFit));
                    }
                } else if (ex.status == ModbusExchange::Status::Timeout) {
                    row.outcome = ProbeOutcome::Timeout;
                    row.roundTripMs += m_target.timeoutMs;
                    note(job.row, Str(StringId::NoAnswerWithinMs).arg(m_target.timeoutMs));
                } else if (ex.status == ModbusExchange::Status::ConnectionLost) {
                    row.outcome = ProbeOutcome::ConnectionLost;
                    row.detail = ex.error;
                    note(job.row, Str(StringId::ConnectionLost) + (ex.error.isEmpty() ? QString() : QStringLiteral(": ") + ex.error));
                } else {
                    row.outcome = ProbeOutcome::Stopped;
                    note(job.row, Str(StringId::StoppedUser));
                }
                row.values.clear();
                break;
            }
        }
        result.rows.append(row);
        if (callbacks.onRow)
            callbacks.onRow(row, int(i + 1), int(jobs.size()));
    }

    {
        std::lock_guard lock(m_clientMutex);
        m_client = nullptr;
    }
    if (client.isConnected()) {
        client.disconnect();
        note(0, Str(StringId::ConnectionClosed));
    }
    result.summary = summarize(result.rows, int(jobs.size()), clock.elapsed(), m_stop);
    return result;
}
