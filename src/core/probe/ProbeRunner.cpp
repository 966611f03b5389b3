/*
 * Reads the jobs in order over one ModbusClient. run() connects before the first row that is read
 * and sends each row's requests through exchange(). exchange() logs every frame through onFrame
 * and turns each exchange's status into the row's outcome, and run() then reports the row through
 * onRow; write() does the same for one request. finish() closes the connection unless it is kept
 * open and the runner was not stopped.
 */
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

// The parsed value is dropped; only whether parseNumericIPv4 accepts the text counts.
bool isProbeAddress(const QString &text)
{
    quint32 address = 0;
    return parseNumericIPv4(text, &address);
}

// m_client reads m_target's fields after the move, which works because m_target is declared before
// m_client and so is initialized first.
ProbeRunner::ProbeRunner(ProbeTarget target)
    : m_target(std::move(target))
    , m_client(std::make_unique<ModbusClient>(m_target.address, m_target.port, m_target.timeoutMs))
{
}

ProbeRunner::~ProbeRunner() = default;

void ProbeRunner::stop()
{
    // The flag is set first, so the run loop and connect() see the stop before the interrupted
    // call returns.
    m_stop = true;
    m_client->interrupt();
}

namespace {

void emitFrame(const ProbeRunner::Callbacks &callbacks, const FrameLogEntry &e)
{
    if (callbacks.onFrame)
        callbacks.onFrame(e);
}

void note(const ProbeRunner::Callbacks &callbacks, int row, const QString &text)
{
    FrameLogEntry e = logEntry(FrameLogEntry::Kind::Note, row);
    e.note = text;
    emitFrame(callbacks, e);
}

} // namespace

bool ProbeRunner::connect(ProbeRowResult *row, QString *connectError, const Callbacks &callbacks)
{
    // A connection kept open from an earlier run is reused, with no new note.
    if (m_client->isConnected())
        return true;
    const QString where = QStringLiteral("%1:%2").arg(m_target.address).arg(m_target.port);
    QString error;
    if (!m_client->connectToGateway(&error)) {
        // A failed connect after stop() ends the row as Stopped, with no error text and
        // connectError left empty.
        if (!m_stop) {
            *connectError = Str(StringId::CouldNotConnect).arg(where, error);
            note(callbacks, 0, *connectError);
            row->outcome = ProbeOutcome::NotRead;
            row->detail = *connectError;
        } else {
            row->outcome = ProbeOutcome::Stopped;
        }
        return false;
    }
    note(callbacks, 0, Str(StringId::Connected).arg(where));
    return true;
}

// One request and its answer, logged, counted, and told in `row`: the outcome stays Answered
// while the answer fits.
ModbusExchange ProbeRunner::exchange(const std::function<ModbusExchange()> &send, ProbeRowResult *row,
                                     const Callbacks &callbacks)
{
    const int rowNumber = row->job.row;
    // Created before send(), so the request's entry carries the time it went out.
    FrameLogEntry sent = logEntry(FrameLogEntry::Kind::Request, rowNumber);
    const ModbusExchange ex = send();
    // An empty request means the client refused before building a frame, because it was stopped or
    // not connected.
    if (!ex.request.isEmpty()) {
        sent.frame = ex.request;
        emitFrame(callbacks, sent);
        ++row->traffic.requests;
    }
    for (const QByteArray &late : ex.ignored) {
        FrameLogEntry e = logEntry(FrameLogEntry::Kind::Answer, rowNumber);
        e.frame = late;
        e.note = Str(StringId::AnswerEarlierRequestSet);
        emitFrame(callbacks, e);
    }
    if (ex.ignoredCount > ex.ignored.size())
        note(callbacks, rowNumber, Str(StringId::MoreAnswersOtherRequests).arg(ex.ignoredCount - ex.ignored.size()));
    // Round trips add up over a row's requests. A time-out brings no measured time, so the
    // configured time-out is added below instead.
    row->roundTripMs += ex.roundTripMs;
    if (ex.status == ModbusExchange::Status::Answer) {
        FrameLogEntry e = logEntry(FrameLogEntry::Kind::Answer, rowNumber);
        e.frame = ex.answer;
        e.roundTripMs = ex.roundTripMs;
        emitFrame(callbacks, e);
        if (ex.check.kind == AnswerCheck::Kind::Values) {
            ++row->traffic.answers;
            return ex;
        }
        if (ex.check.kind == AnswerCheck::Kind::Exception) {
            ++row->traffic.exceptions;
            row->outcome = ProbeOutcome::Exception;
            row->exceptionCode = ex.check.exceptionCode;
        } else {
            // Any other check kind, malformed included, makes the row a bad answer.
            row->outcome = ProbeOutcome::BadAnswer;
            note(callbacks, rowNumber, Str(StringId::AnswerDoesNotFit));
        }
    } else if (ex.status == ModbusExchange::Status::Timeout) {
        ++row->traffic.timeouts;
        row->outcome = ProbeOutcome::Timeout;
        row->roundTripMs += m_target.timeoutMs;
        note(callbacks, rowNumber, Str(StringId::NoAnswerWithinMs).arg(m_target.timeoutMs));
    } else if (ex.status == ModbusExchange::Status::ConnectionLost) {
        row->outcome = ProbeOutcome::ConnectionLost;
        row->detail = ex.error;
        note(callbacks, rowNumber,
             Str(StringId::ConnectionLost) + (ex.error.isEmpty() ? QString() : QStringLiteral(": ") + ex.error));
    } else {
        // Only Interrupted is left here: the run was stopped.
        row->outcome = ProbeOutcome::Stopped;
        note(callbacks, rowNumber, Str(StringId::StoppedUser));
    }
    return ex;
}

ProbeRunResult ProbeRunner::run(const QList<ProbeJob> &jobs, const Callbacks &callbacks)
{
    ProbeRunResult result;
    result.rows.reserve(jobs.size());
    QElapsedTimer clock;
    clock.start();

    for (qsizetype i = 0; i < jobs.size() && !m_stop; ++i) {
        const ProbeJob &job = jobs.at(i);
        ProbeRowResult row;
        row.job = job;
        // Jobs with a reason not to be read are reported without touching the connection.
        if (!job.notReadReason.isEmpty()) {
            row.outcome = ProbeOutcome::NotRead;
            row.detail = job.notReadReason;
        } else {
            // A failed connect ends the run before this row is appended, while the summary is
            // still given the full job count.
            if (!connect(&row, &result.connectError, callbacks))
                break;
            // Each request of the row in turn; the first that does not bring values decides the row.
            row.outcome = ProbeOutcome::Answered;
            for (const ProbeRequest &request : job.requests) {
                const ModbusExchange ex = exchange([&] { return m_client->exchange(request); }, &row, callbacks);
                if (row.outcome != ProbeOutcome::Answered) {
                    // Values from the row's earlier requests are dropped, so a row shows values
                    // only when every request brought them.
                    row.values.clear();
                    break;
                }
                row.values += ex.check.values;
            }
        }
        result.rows.append(row);
        if (callbacks.onRow)
            callbacks.onRow(row, int(i + 1), int(jobs.size()));
    }

    finish(callbacks);
    result.summary = summarize(result.rows, int(jobs.size()), clock.elapsed(), m_stop);
    return result;
}

ProbeRowResult ProbeRunner::write(const WriteRequest &request, int row, const Callbacks &callbacks)
{
    ProbeRowResult result;
    // The write is dressed as a job so it is reported like a read row, with the written values as
    // the row's values.
    result.job.row = row;
    result.job.unit = request.unit;
    result.job.function = request.function;
    result.job.address = request.address;
    result.job.count = int(request.values.size());
    result.values = request.values;
    QString connectError;
    // A runner already stopped sends nothing; after a failed connect the row keeps the outcome
    // that connect() set.
    if (m_stop) {
        result.outcome = ProbeOutcome::Stopped;
    } else if (connect(&result, &connectError, callbacks)) {
        result.outcome = ProbeOutcome::Answered;
        exchange([&] { return m_client->write(request); }, &result, callbacks);
    }
    finish(callbacks);
    return result;
}

// A connection that broke or was stopped is closed; one kept open for the next run stays.
void ProbeRunner::finish(const Callbacks &callbacks)
{
    if (m_keepOpen && !m_stop)
        return;
    close(callbacks);
}

void ProbeRunner::close(const Callbacks &callbacks)
{
    // A close is noted only when there was a connection to close.
    if (!m_client->isConnected())
        return;
    m_client->disconnect();
    note(callbacks, 0, Str(StringId::ConnectionClosed));
}
