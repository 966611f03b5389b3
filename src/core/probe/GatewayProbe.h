#pragma once
// Reading a gateway back through Modbus TCP: what is asked (one request per range, within the
// protocol's limits), what came back (values, an exception, silence, a lost connection), the
// frames on the wire, and the words for all of it.

#include "Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>

class TranslateTable;

// The read functions, one per data type of the translate table (DATA_TYPE is the function code).
enum ModbusReadFunction : quint8 {
    ReadCoils = 1,
    ReadDiscreteInputs = 2,
    ReadHoldingRegisters = 3,
    ReadInputRegisters = 4,
};
bool isBitFunction(int function);

// Most points one read may ask for.
inline constexpr int kMaxReadRegisters = 125;
inline constexpr int kMaxReadBits = 2000;
int maxPointsPerRead(int function);

// One read request as it goes on the wire.
struct ProbeRequest
{
    quint8 unit = 1;
    quint8 function = ReadHoldingRegisters;
    quint16 address = 0;
    quint16 count = 1;
    bool operator==(const ProbeRequest &) const = default;
};

// A range split into requests within the limit of its function, in address order. Empty when the
// range is empty or runs past address 65535 (no request can name it).
QList<ProbeRequest> splitRange(int unit, int function, int address, int count);

// The write functions.
enum ModbusWriteFunction : quint8 {
    WriteSingleCoil = 5,
    WriteSingleRegister = 6,
    WriteMultipleCoils = 15,
    WriteMultipleRegisters = 16,
};
bool isWriteFunction(int function);

// Most points one write may carry.
inline constexpr int kMaxWriteCoils = 1968;
inline constexpr int kMaxWriteRegisters = 123;

// The read function of the points a write function changes: coils (1) or holding registers (3).
int readFunctionOf(int writeFunction);
// The write function for `count` points of the kind `readFunction` reads: 5 or 15 for coils, 6 or
// 16 for holding registers (16 as well for one register of a wider value); 0 for inputs, which no
// function writes.
int writeFunctionFor(int readFunction, int count);

// One write as it goes on the wire: coils (0 or 1 each) or registers from `address` on.
struct WriteRequest
{
    quint8 unit = 1;
    quint8 function = WriteSingleRegister;
    quint16 address = 0;
    QVector<quint16> values;
    bool operator==(const WriteRequest &) const = default;
};

// Whether the write can go out: as many points as its function carries at a time, none past
// address 65535.
Status checkWriteRequest(int function, int address, int count);

// One thing to read: a translate-table row (row >= 1) or a single request of the user's (row 0).
struct ProbeJob
{
    int row = 0;
    int unit = 1;
    int function = ReadHoldingRegisters;   // a write function for a write of the user's
    int address = 0;
    int count = 1;
    int serialUnit = -1;      // a table row: the serial slave and address its first point goes to
    int serialAddress = -1;
    QString mnemonic;
    QString notReadReason;   // set when the job cannot be sent (the row fails its checks, say)
    QList<ProbeRequest> requests;
};

// A single request; a range past 65535 or outside the limits gets its reason.
ProbeJob singleRequestJob(int function, int unit, int address, int count);

// What a configuration gives the probe: its translate table when it is in NAT Mode (in Routing Mode
// the gateway has none), the Modbus TCP port and address it sets.
struct ProbeConfiguration
{
    bool natMode = false;
    QString tableError;      // var.xml exists but could not be read whole: which file and why
    QList<ProbeJob> jobs;    // NAT Mode: the rows up to the end of the table
    int port = 502;          // TCP_PORT; 502 when it is no port number
    QString address;         // TCP_IP1..4 as a dotted address; empty when it is none
    int serialTimeoutMs = 0; // TIME_OUT, the serial master's time-out; -1 when it is no number
};
ProbeConfiguration loadProbeConfiguration(const QString &configFolder);

// Where the gateway takes a write on its serial line: the table row that covers every address of
// it (NAT Mode), the same unit and address (Routing Mode), or nowhere it knows of.
struct SerialTarget
{
    enum class Kind { TableRow, SameAddress, Uncovered };
    Kind kind = Kind::Uncovered;
    int row = 0;
    int slave = 0;
    int address = 0;
};
SerialTarget serialTargetOf(const ProbeConfiguration &config, const WriteRequest &request);

// The rows of the table up to its end. A row that fails the editor's checks, or whose range runs
// past address 65535, stays in the list with its reason and is not sent.
QList<ProbeJob> translateTableJobs(const TranslateTable &table);

enum class ProbeOutcome {
    Answered,        // values came back
    Exception,       // a Modbus exception came back
    Timeout,         // no answer within the time-out
    ConnectionLost,  // the gateway closed the connection or it broke
    BadAnswer,       // an answer that does not fit the request
    NotRead,         // not sent: the row cannot be read, or no connection
    Stopped,         // the user stopped the run while this row was under way
};

// Requests on the wire and how they ended, over a watch of any length.
struct TrafficCounters
{
    qint64 requests = 0;
    qint64 answers = 0;      // values, or a write confirmed
    qint64 exceptions = 0;
    qint64 timeouts = 0;
    TrafficCounters &operator+=(const TrafficCounters &other);
    bool operator==(const TrafficCounters &) const = default;
};
// "Requests: 12   Answers: 10   Exceptions: 1   Time-outs: 1"
QString trafficText(const TrafficCounters &counters);

struct ProbeRowResult
{
    ProbeJob job;
    ProbeOutcome outcome = ProbeOutcome::NotRead;
    int exceptionCode = 0;     // Exception
    QVector<quint16> values;   // Answered: one per point (0/1 for bits)
    double roundTripMs = 0;    // sum over the row's requests
    QString detail;            // NotRead, BadAnswer, ConnectionLost: why
    TrafficCounters traffic;   // of the row's requests
};

// Meaning of a Modbus exception code, in the user's language.
QString exceptionMeaning(int code);
// "Exception 0B: Gateway target device failed to respond"
QString exceptionText(int code);
// What a row's result column shows for its outcome.
QString outcomeText(const ProbeRowResult &result, int timeoutMs);
// Key of an outcome in machine-readable output ("answered", "exception", "timeout", ...).
QString outcomeKey(ProbeOutcome outcome);

// The values of a result: decimal, or hexadecimal (0x-prefixed, four digits for registers); bits
// are 0 and 1 either way. Separated by blanks.
QString formatValues(const QVector<quint16> &values, bool bits, bool hexadecimal);

struct ProbeSummary
{
    int rows = 0;
    int answered = 0;
    int exceptions = 0;
    int timeouts = 0;
    int connectionsLost = 0;
    int notRead = 0;   // not sent, bad answers, stopped and never reached
    qint64 elapsedMs = 0;
    bool stopped = false;
    bool allAnswered() const { return rows > 0 && answered == rows; }
};
// Counts `results` out of `rows` jobs; rows without a result count as not read.
ProbeSummary summarize(const QList<ProbeRowResult> &results, int rows, qint64 elapsedMs, bool stopped);
QString summaryText(const ProbeSummary &summary);

// Modbus TCP frames (MBAP header, unit, PDU).
QByteArray requestFrame(quint16 transaction, const ProbeRequest &request);

// What an answer frame says about the request it should answer.
struct AnswerCheck
{
    enum class Kind { Values, Exception, OtherTransaction, Malformed };
    Kind kind = Kind::Malformed;
    int exceptionCode = 0;
    QVector<quint16> values;
    QString problem;   // Malformed: what does not fit
};
AnswerCheck checkAnswer(const QByteArray &frame, quint16 transaction, const ProbeRequest &request);

// A write's frame (the request must have passed checkWriteRequest).
QByteArray writeRequestFrame(quint16 transaction, const WriteRequest &request);
// A write is confirmed by an echo of its address and value (functions 5 and 6) or of its address
// and quantity (15 and 16); Values then holds no values.
AnswerCheck checkWriteAnswer(const QByteArray &frame, quint16 transaction, const WriteRequest &request);

// One line of the traffic log.
struct FrameLogEntry
{
    enum class Kind { Request, Answer, Note };
    Kind kind = Kind::Note;
    QDateTime when;
    int row = 0;               // 0: a single request, or about the connection
    QByteArray frame;          // Request, Answer
    double roundTripMs = -1;   // Answer
    QString note;              // Note
};
// "14:03:07.123  row 12  TX  00 01 00 00 00 06 01 03 00 64 00 0A"
QString frameLogLine(const FrameLogEntry &entry);
// "00 01 00 00 ..."
QString hexBytes(const QByteArray &bytes);
