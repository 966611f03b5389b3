/*
 * Builds and checks Modbus TCP frames for probing a gateway and turns results into text.
 * loadProbeConfiguration reads the gateway's address, port and serial timeout from its parameters.
 * In NAT mode it turns each used var.xml row into a ProbeJob, whose range splitRange cuts into
 * requests of at most one read's points. requestFrame and writeRequestFrame build frames;
 * checkAnswer and checkWriteAnswer accept an answer only when header, unit, function and lengths
 * fit the request sent.
 */
#include "GatewayProbe.h"

#include "Configuration.h"
#include "ParGenDocument.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"
#include "WholeNumber.h"
#include "IcmpEcho.h"

#include <QDir>

namespace {

constexpr int kMbapLength = 7;   // transaction, protocol, length, unit

quint16 word(const QByteArray &bytes, int at)
{
    // Modbus words are big-endian: bytes 0x01 0x2C read as 300.
    return quint16((quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1)));
}

void appendWord(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

// A frame: the MBAP header (transaction, protocol 0, length), the unit, the PDU.
QByteArray frameOf(quint16 transaction, quint8 unit, const QByteArray &pdu)
{
    QByteArray frame;
    frame.reserve(kMbapLength + pdu.size());
    appendWord(frame, transaction);
    appendWord(frame, 0);
    // The length field counts the unit byte and the PDU: a 5-byte read PDU gives 6.
    appendWord(frame, quint16(pdu.size() + 1));
    frame.append(char(unit));
    frame.append(pdu);
    return frame;
}

// What every answer shares: its header, its unit, and an exception in place of the function. True
// when the frame goes on as an answer of `function` (`check` still Malformed); false when `check`
// is all there is to say.
bool answerOfFunction(const QByteArray &frame, quint16 transaction, quint8 unit, quint8 function, AnswerCheck &check)
{
    // Nine bytes is the least an answer can be: seven of header, the function and one byte more.
    if (frame.size() < kMbapLength + 2)
        return false;
    // A frame of another transaction is reported as OtherTransaction, not Malformed.
    if (word(frame, 0) != transaction) {
        check.kind = AnswerCheck::Kind::OtherTransaction;
        return false;
    }
    // The protocol must be 0, the length field must equal the bytes after it (frame size minus 6),
    // and the unit must match; otherwise the check stays Malformed.
    if (word(frame, 2) != 0 || word(frame, 4) != frame.size() - 6 || quint8(frame.at(6)) != unit)
        return false;
    const quint8 answered = quint8(frame.at(7));
    // An exception answer carries the function with the high bit set, 0x83 for 3, and counts only
    // when exactly nine bytes long, the last being its code.
    if (answered == (function | 0x80)) {
        if (frame.size() == kMbapLength + 2) {
            check.kind = AnswerCheck::Kind::Exception;
            check.exceptionCode = quint8(frame.at(8));
        }
        return false;
    }
    // True only for the function asked; the caller sets check.kind once the data fits.
    return answered == function;
}

} // namespace

bool isBitFunction(int function)
{
    return function == ReadCoils || function == ReadDiscreteInputs;
}

int maxPointsPerRead(int function)
{
    // Coil and discrete-input reads take the bit limit, every other function the register limit.
    return isBitFunction(function) ? kMaxReadBits : kMaxReadRegisters;
}

bool isWriteFunction(int function)
{
    return function == WriteSingleCoil || function == WriteSingleRegister || function == WriteMultipleCoils
        || function == WriteMultipleRegisters;
}

int readFunctionOf(int writeFunction)
{
    // Functions other than the four writes give 0.
    switch (writeFunction) {
    case WriteSingleCoil:
    case WriteMultipleCoils: return ReadCoils;
    case WriteSingleRegister:
    case WriteMultipleRegisters: return ReadHoldingRegisters;
    default: return 0;
    }
}

int writeFunctionFor(int readFunction, int count)
{
    switch (readFunction) {
    // One point uses the single write, more the multiple write; any other read function gives 0.
    case ReadCoils: return count == 1 ? WriteSingleCoil : WriteMultipleCoils;
    case ReadHoldingRegisters: return count == 1 ? WriteSingleRegister : WriteMultipleRegisters;
    default: return 0;
    }
}

Status checkWriteRequest(int function, int address, int count)
{
    // Checks run in order and the first failure is returned: no values, then the count the
    // function allows, then the address range. An empty Status means the write can go.
    if (count < 1)
        return fail(StringId::TypeValuesToWrite);
    if (function == WriteSingleCoil || function == WriteSingleRegister) {
        if (count != 1)
            return fail(StringId::WritesOnePoint, function, count);
    } else {
        const int most = function == WriteMultipleCoils ? kMaxWriteCoils : kMaxWriteRegisters;
        if (count > most)
            return fail(StringId::WritesAtMostPoints, function, most, count);
    }
    // The range must end by address 65535: address 65530 with 6 points passes, with 7 it fails.
    if (address < 0 || address + count > 65536)
        return fail(StringId::RangeRunsPastAddress);
    return {};
}

QList<ProbeRequest> splitRange(int unit, int function, int address, int count)
{
    QList<ProbeRequest> requests;
    // A count below 1, a range past 65535 or a unit outside 0..255 gives no requests.
    if (count < 1 || address < 0 || address + count > 65536 || unit < 0 || unit > 255)
        return requests;
    const int limit = maxPointsPerRead(function);
    // With limit L, count 2L+1 from address A gives requests of L points at A and A+L, then one of
    // 1 point at A+2L.
    for (int at = address; at < address + count; at += limit) {
        ProbeRequest r;
        r.unit = quint8(unit);
        r.function = quint8(function);
        r.address = quint16(at);
        r.count = quint16(std::min(limit, address + count - at));
        requests.append(r);
    }
    return requests;
}

ProbeJob singleRequestJob(int function, int unit, int address, int count)
{
    ProbeJob job;
    job.unit = unit;
    job.function = function;
    job.address = address;
    job.count = count;
    job.requests = splitRange(unit, function, address, count);
    // An empty list means splitRange refused the range.
    if (job.requests.isEmpty())
        job.notReadReason = Str(StringId::RangeRunsPastAddress);
    return job;
}

QList<ProbeJob> translateTableJobs(const TranslateTable &table)
{
    QList<ProbeJob> jobs;
    const int used = table.usedRows();
    jobs.reserve(used);
    // Rows are numbered from 1, and every one of the first usedRows rows gives a job, failing or
    // not.
    for (int r = 1; r <= used; ++r) {
        const TranslateRow &row = table.row(r);
        ProbeJob job;
        job.row = r;
        job.mnemonic = row.cell(ColMnemonic);
        job.unit = translateCellNumber(row.cell(ColSlaveIdTcp).trimmed());
        job.address = translateCellNumber(row.cell(ColAddressTcp).trimmed());
        job.count = translateCellNumber(row.cell(ColNPoint).trimmed());
        job.serialUnit = translateCellNumber(row.cell(ColSlaveId).trimmed());
        job.serialAddress = translateCellNumber(row.cell(ColAddress).trimmed());
        // A failing row gets no requests: its function is its data type's code, or -1 when the
        // type cell is blank, and notReadReason carries the row's failure message.
        if (const int failure = checkTranslateRow(row)) {
            const QString type = row.cell(ColDataType).trimmed();
            job.function = type.isEmpty() ? -1 : dataTypeCode(type).toInt();
            job.notReadReason = rowFailureMessage({r, failure});
        } else {
            job.function = dataTypeCode(row.cell(ColDataType)).toInt();
            job.requests = splitRange(job.unit, job.function, job.address, job.count);
            if (job.requests.isEmpty())
                job.notReadReason = Str(StringId::RangeRunsPastAddress);
        }
        jobs.append(job);
    }
    return jobs;
}

ProbeConfiguration loadProbeConfiguration(const QString &configFolder)
{
    ProbeConfiguration c;
    const Configuration configuration = Configuration::load(configFolder);
    const ParameterSet parameters = parametersOf(configuration).values;
    c.natMode = configuration.natMode();
    int port = 0;
    // The port is taken only as a whole number from 1 to 65535; otherwise c.port keeps its
    // default.
    if (parseWholeNumber(parameters.text(Par::TCP_PORT).trimmed(), &port) && port >= 1 && port <= 65535)
        c.port = port;
    QStringList octets;
    for (Par::Id id : {Par::TCP_IP1, Par::TCP_IP2, Par::TCP_IP3, Par::TCP_IP4})
        octets << parameters.text(id).trimmed();
    const QString address = octets.join(QLatin1Char('.'));
    quint32 numeric = 0;
    // The four boxes, joined with dots, are kept only when they parse as a numeric IPv4 address.
    if (parseNumericIPv4(address, &numeric))
        c.address = address;
    c.serialTimeoutMs = translateCellNumber(parameters.text(Par::TIME_OUT));
    // Outside NAT mode var.xml is not read and jobs stays empty.
    if (!c.natMode)
        return c;
    const QString varFile = joinPath(configFolder, QStringLiteral("var.xml"));
    const TranslateTableLoad load = loadTranslateTable(varFile);
    if (load.failed()) {
        // Not the editor's wording: nothing here shows the table empty or replaces the file.
        c.tableError = Str(StringId::FileCannotReadReason).arg(QDir::toNativeSeparators(varFile), load.error);
        return c;
    }
    // On success jobs mirror the table row by row.
    c.jobs = translateTableJobs(load.table);
    return c;
}

SerialTarget serialTargetOf(const ProbeConfiguration &config, const WriteRequest &request)
{
    SerialTarget target;
    const int first = request.address;
    // end is one past the last point written: address 104 with three values gives 107.
    const int end = first + int(request.values.size());
    // Outside NAT mode a write goes to the same unit and address on the serial side.
    if (!config.natMode) {
        target.kind = SerialTarget::Kind::SameAddress;
        target.slave = request.unit;
        target.address = first;
        return target;
    }
    const int function = readFunctionOf(request.function);
    // The first readable job with the same unit, the matching read function and a range holding
    // the whole write is taken: a job at 100 of 10 points at serial address 2000 maps a write at
    // 104 to 2004. With none, target is returned as constructed.
    for (const ProbeJob &job : config.jobs) {
        if (!job.notReadReason.isEmpty() || job.unit != request.unit || job.function != function
            || first < job.address || end > job.address + job.count)
            continue;
        target.kind = SerialTarget::Kind::TableRow;
        target.row = job.row;
        target.slave = job.serialUnit;
        target.address = job.serialAddress + (first - job.address);
        return target;
    }
    return target;
}

TrafficCounters &TrafficCounters::operator+=(const TrafficCounters &other)
{
    requests += other.requests;
    answers += other.answers;
    exceptions += other.exceptions;
    timeouts += other.timeouts;
    return *this;
}

QString trafficText(const TrafficCounters &c)
{
    return Str(StringId::TrafficCounters).arg(c.requests).arg(c.answers).arg(c.exceptions).arg(c.timeouts);
}

QString exceptionMeaning(int code)
{
    switch (code) {
    case 0x01: return Str(StringId::IllegalFunction);
    case 0x02: return Str(StringId::IllegalDataAddress);
    case 0x03: return Str(StringId::IllegalDataValue);
    case 0x04: return Str(StringId::ServerDeviceFailure);
    case 0x05: return Str(StringId::Acknowledge);
    case 0x06: return Str(StringId::ServerDeviceBusy);
    case 0x07: return Str(StringId::NegativeAcknowledge);
    case 0x08: return Str(StringId::MemoryParityError);
    case 0x0A: return Str(StringId::GatewayPathUnavailable);
    case 0x0B: return Str(StringId::GatewayTargetDeviceFailed);
    default: return Str(StringId::UnknownException);
    }
}

QString exceptionText(int code)
{
    // The code shows as two uppercase hex digits: 10 gives 0A.
    const QString hex = QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    return Str(StringId::Exception).arg(hex, exceptionMeaning(code));
}

QString outcomeText(const ProbeRowResult &result, int timeoutMs)
{
    switch (result.outcome) {
    case ProbeOutcome::Answered: return Str(StringId::Answered);
    case ProbeOutcome::Exception: return exceptionText(result.exceptionCode);
    case ProbeOutcome::Timeout: return Str(StringId::NoAnswerWithinMs).arg(timeoutMs);
    case ProbeOutcome::ConnectionLost:
        // Connection lost and not read add their detail after a colon when there is one.
        return result.detail.isEmpty() ? Str(StringId::ConnectionLost) : Str(StringId::ConnectionLost) + QStringLiteral(": ") + result.detail;
    case ProbeOutcome::BadAnswer: return Str(StringId::AnswerDoesNotFit);
    case ProbeOutcome::NotRead:
        return result.detail.isEmpty() ? Str(StringId::NotRead) : Str(StringId::NotRead) + QStringLiteral(": ") + result.detail;
    case ProbeOutcome::Stopped: return Str(StringId::Stopped);
    }
    return QString();
}

QString outcomeKey(ProbeOutcome outcome)
{
    switch (outcome) {
    case ProbeOutcome::Answered: return QStringLiteral("answered");
    case ProbeOutcome::Exception: return QStringLiteral("exception");
    case ProbeOutcome::Timeout: return QStringLiteral("timeout");
    case ProbeOutcome::ConnectionLost: return QStringLiteral("connection-lost");
    case ProbeOutcome::BadAnswer: return QStringLiteral("bad-answer");
    case ProbeOutcome::NotRead: return QStringLiteral("not-read");
    case ProbeOutcome::Stopped: return QStringLiteral("stopped");
    }
    return QString();
}

QString formatValues(const QVector<quint16> &values, bool bits, bool hexadecimal)
{
    QString text;
    // The reserve counts each value with its separator: 2 characters for a bit, 7 for 0x and four
    // digits, 6 for up to five decimal digits.
    text.reserve(values.size() * (bits ? 2 : hexadecimal ? 7 : 6));
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            text += QLatin1Char(' ');
        // Bits are always decimal; hexadecimal registers show 0x and four uppercase digits, so 300
        // gives 0x012C.
        if (bits || !hexadecimal)
            text += QString::number(values.at(i));
        else
            text += QStringLiteral("0x") + QStringLiteral("%1").arg(values.at(i), 4, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

ProbeSummary summarize(const QList<ProbeRowResult> &results, int rows, qint64 elapsedMs, bool stopped)
{
    ProbeSummary s;
    s.rows = rows;
    s.elapsedMs = elapsedMs;
    s.stopped = stopped;
    for (const ProbeRowResult &r : results) {
        switch (r.outcome) {
        case ProbeOutcome::Answered: ++s.answered; break;
        case ProbeOutcome::Exception: ++s.exceptions; break;
        case ProbeOutcome::Timeout: ++s.timeouts; break;
        case ProbeOutcome::ConnectionLost: ++s.connectionsLost; break;
        case ProbeOutcome::BadAnswer:
        case ProbeOutcome::NotRead:
        // Bad answers, rows not read and stopped rows all count as not read.
        case ProbeOutcome::Stopped: ++s.notRead; break;
        }
    }
    // Rows without a result count as not read too: 10 rows with 7 results add 3.
    s.notRead += std::max<qsizetype>(0, rows - results.size());
    return s;
}

QString summaryText(const ProbeSummary &s)
{
    QString text = Str(StringId::AnsweredRowsExceptionsTime)
                       .arg(s.answered)
                       .arg(s.rows)
                       .arg(s.exceptions)
                       .arg(s.timeouts)
                       .arg(s.connectionsLost)
                       .arg(s.notRead)
                       .arg(s.elapsedMs);
    if (s.stopped)
        text += QLatin1Char(' ') + Str(StringId::StoppedUser);
    return text;
}

QByteArray requestFrame(quint16 transaction, const ProbeRequest &request)
{
    QByteArray pdu;
    // A read PDU is the function, the start address and the count, five bytes in all.
    pdu.append(char(request.function));
    appendWord(pdu, request.address);
    appendWord(pdu, request.count);
    return frameOf(transaction, request.unit, pdu);
}

AnswerCheck checkAnswer(const QByteArray &frame, quint16 transaction, const ProbeRequest &request)
{
    AnswerCheck check;
    if (!answerOfFunction(frame, transaction, request.unit, request.function, check))
        return check;
    const bool bits = isBitFunction(request.function);
    // Bits come eight to a byte, registers two bytes each: 10 coils expect 2 data bytes, 10
    // registers 20.
    const int expected = bits ? (request.count + 7) / 8 : request.count * 2;
    // Both the byte count at offset 8 and the frame size must match, so extra or missing data
    // leaves the check Malformed.
    if (quint8(frame.at(8)) != expected || frame.size() != kMbapLength + 2 + expected)
        return check;
    const char *data = frame.constData() + kMbapLength + 2;
    check.values.resize(request.count);
    for (int i = 0; i < request.count; ++i) {
        if (bits)
            check.values[i] = (quint8(data[i / 8]) >> (i % 8)) & 1;   // first point in the lowest bit
        else
            check.values[i] = quint16((quint8(data[2 * i]) << 8) | quint8(data[2 * i + 1]));
    }
    check.kind = AnswerCheck::Kind::Values;
    return check;
}

QByteArray writeRequestFrame(quint16 transaction, const WriteRequest &request)
{
    QByteArray pdu;
    pdu.append(char(request.function));
    appendWord(pdu, request.address);
    const qsizetype count = request.values.size();
    switch (request.function) {
    case WriteSingleCoil:
        // A single coil is written as 0xFF00 for on and 0x0000 for off; a missing value counts as
        // off.
        appendWord(pdu, request.values.value(0) ? 0xFF00 : 0x0000);
        break;
    case WriteSingleRegister:
        appendWord(pdu, request.values.value(0));
        break;
    case WriteMultipleCoils: {
        appendWord(pdu, quint16(count));
        // Coils pack eight to a byte: 10 coils give 2 bytes, and coil 9 is bit 1 of the second.
        QByteArray packed((count + 7) / 8, '\0');
        for (qsizetype i = 0; i < count; ++i)
            if (request.values.at(i))
                packed[i / 8] = char(quint8(packed.at(i / 8)) | (1 << (i % 8)));   // first coil in the lowest bit
        pdu.append(char(packed.size()));
        pdu.append(packed);
        break;
    }
    // Any other function is built as a register write: count, byte count, then each value
    // big-endian.
    default:
        appendWord(pdu, quint16(count));
        pdu.append(char(count * 2));
        for (quint16 v : request.values)
            appendWord(pdu, v);
        break;
    }
    return frameOf(transaction, request.unit, pdu);
}

AnswerCheck checkWriteAnswer(const QByteArray &frame, quint16 transaction, const WriteRequest &request)
{
    AnswerCheck check;
    // Every write is answered by its function, its address and a word that repeats the value
    // (5, 6) or the quantity (15, 16).
    if (!answerOfFunction(frame, transaction, request.unit, request.function, check) || frame.size() != kMbapLength + 5)
        return check;
    // The expected echo comes from the frame this request would send: the address and the value or
    // quantity, offsets 8 to 11, must be equal.
    const QByteArray sent = writeRequestFrame(transaction, request);
    if (frame.mid(kMbapLength + 1, 4) != sent.mid(kMbapLength + 1, 4))
        return check;
    check.kind = AnswerCheck::Kind::Values;
    return check;
}

QString hexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString frameLogLine(const FrameLogEntry &entry)
{
    // The time is local, to the millisecond.
    QString line = entry.when.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral("  ");
    // The row column is padded to six characters and left blank for entries without a row.
    line += (entry.row > 0 ? QStringLiteral("#%1").arg(entry.row) : QString()).leftJustified(6);
    switch (entry.kind) {
    case FrameLogEntry::Kind::Request:
        line += QStringLiteral("TX  ") + hexBytes(entry.frame);
        break;
    case FrameLogEntry::Kind::Answer:
        line += QStringLiteral("RX  ") + hexBytes(entry.frame);
        // The round trip is shown with two decimals and left out when negative.
        if (entry.roundTripMs >= 0)
            line += QStringLiteral("  (%1 ms)").arg(entry.roundTripMs, 0, 'f', 2);
        if (!entry.note.isEmpty())
            line += QStringLiteral("  -- ") + entry.note;
        break;
    case FrameLogEntry::Kind::Note:
        line += QStringLiteral("--  ") + entry.note;
        break;
    }
    return line;
}
