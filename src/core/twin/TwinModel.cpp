/*
 * Models the gateway's request handling for the twin. A TwinModel, built either from inspected
 * bank files or from the editor's table, holds the switched-off functions, the NAT setting and the
 * translate rows. A request PDU is validated by readTwinRequest, then routeTwinRequest finds its
 * serial slave and address. serialRequestPdu, gatewayOwnAnswer or exceptionPdu then build the
 * outgoing PDU, and describeTwinRoute explains the outcome. Rows use the table's data type codes
 * 1..4, which objectClassOf matches to functions.
 */
#include "TwinModel.h"

#include "BankInspect.h"
#include "EnabledFunctions.h"
#include "GatewayProbe.h"
#include "TranslateTable.h"
#include "ULanguage.h"

namespace {

// Fields are big-endian, as in Modbus: bytes 0x01 0x2C give 300. The caller checks that the PDU is
// long enough.
quint16 word(const QByteArray &pdu, int at)
{
    return quint16((quint8(pdu[at]) << 8) | quint8(pdu[at + 1]));
}

void putWord(QByteArray &pdu, int at, quint16 value)
{
    pdu[at] = char(value >> 8);
    pdu[at + 1] = char(value & 0xFF);
}

// Modbus limits of one request.
constexpr int kMaxReadBitsPerRequest = 2000;
constexpr int kMaxReadRegistersPerRequest = 125;
constexpr int kMaxWriteBitsPerRequest = 1968;
constexpr int kMaxWriteRegistersPerRequest = 123;
constexpr int kMaxReadWriteReadRegisters = 125;
constexpr int kMaxReadWriteWriteRegisters = 121;

// Example: address 65500 with count 100 ends at 65599, past 65535, which gives exception 2.
bool rangeFits(int address, int count)
{
    return address + count - 1 <= 0xFFFF;
}

} // namespace

bool gatewayAcceptsFunction(int function)
{
    switch (function) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 15: case 16: case 17: case 23:
        return true;
    default:
        return false;
    }
}

// Maps a function to the table's data type code, so NAT routing only matches rows of that type.
// Functions 7, 17 and any other codes give 0, which no row holds.
int objectClassOf(int function)
{
    switch (function) {
    case 1: case 5: case 15: return 1;   // Coil Status
    case 2: return 2;                    // Input Status
    case 3: case 6: case 16: case 23: return 3;   // Holding Register
    case 4: return 4;                    // Input Register
    default: return 0;
    }
}

// The device record is the first file holding option_flags, disabled_functions and time_out_ms.
// The entry table is the first file whose first entry names its TCP device, or an empty bank2
// file, and failing both the record's own entries. Fields absent from the record keep TwinModel's
// defaults, and entries with a type outside 1..4 or no points are left out.
Result<TwinModel> twinModelFromBankFiles(const QList<BankInspection> &files, const QString &configName)
{
    const BankInspection *record = nullptr;
    const BankInspection *entries = nullptr;
    for (const BankInspection &f : files) {
        if (!record && f.field(QStringLiteral("option_flags")) && f.field(QStringLiteral("disabled_functions"))
            && f.field(QStringLiteral("time_out_ms")))
            record = &f;
        // The entry table names the TCP device of each entry (bank_A's older entries do not).
        if (!entries && !f.entries.empty() && f.entries.front().tcpDevice >= 0)
            entries = &f;
        if (!entries && f.entries.empty() && f.kind.startsWith(QLatin1String("bank2")))
            entries = &f;   // an empty table
    }
    if (!record)
        return fail(StringId::TwinNoDeviceRecord, configName);

    TwinModel m;
    const quint32 options = record->field(QStringLiteral("option_flags"))->number;
    m.natMode = options & 0x02;
    m.frameOnTimeout = options & 0x04;
    m.disabledFunctions = record->field(QStringLiteral("disabled_functions"))->number;
    m.timeoutMs = int(record->field(QStringLiteral("time_out_ms"))->number);
    if (const InspectedField *idle = record->field(QStringLiteral("idle_time_ms")))
        m.idleMs = int(idle->number);
    if (const InspectedField *port = record->field(QStringLiteral("tcp_port")))
        m.port = int(port->number);
    if (const InspectedField *ip = record->field(QStringLiteral("ip_address")))
        m.ipAddress = ip->value;
    // bank_k holds its entries beside the record.
    if (!entries && !record->entries.empty())
        entries = record;
    if (entries) {
        for (const InspectedEntry &e : entries->entries) {
            if (e.dataType < 1 || e.dataType > 4 || e.points <= 0)
                continue;   // an unused entry
            m.rows.push_back({e.index, e.dataType, e.tcpDevice, e.tcpAddress, e.rtuDevice, e.rtuAddress, e.points});
        }
    }
    return m;
}

// Each switched-off function sets bit code(r) of disabledFunctions, so code 3 sets 0x08. Only rows
// up to the table's end that pass checkTranslateRow become model rows, and they keep their grid
// numbers. Settings the table does not hold stay at TwinModel's defaults.
TwinModel twinModelOfTable(const TranslateTable &table, const EnabledFunctions &functions)
{
    TwinModel m;
    for (int r = 1; r <= EnabledFunctions::kCount; ++r)
        if (!functions.row(r).enabled)
            m.disabledFunctions |= 1u << EnabledFunctions::code(r);
    const int used = table.usedRows();
    for (int r = 1; r <= used; ++r) {
        const TranslateRow &row = table.row(r);
        if (checkTranslateRow(row) != 0)
            continue;
        m.rows.push_back({r, dataTypeNumber(row.cell(ColDataType)), translateCellNumber(row.cell(ColSlaveIdTcp)),
                          translateCellNumber(row.cell(ColAddressTcp)), translateCellNumber(row.cell(ColSlaveId)),
                          translateCellNumber(row.cell(ColAddress)), translateCellNumber(row.cell(ColNPoint))});
    }
    return m;
}

// Returns the Modbus exception code the request earns: 1 for an unknown or exception-flagged
// function, 3 for a wrong length, count or coil value, 2 for a range past 65535, and 0 when it
// parses. `r` is reset first, so on failure it holds only what was read so far.
int readTwinRequest(quint8 unit, const QByteArray &pdu, TwinRequest *r)
{
    *r = TwinRequest();
    r->unit = unit;
    if (pdu.isEmpty())
        return 3;
    r->function = quint8(pdu[0]);
    if (!gatewayAcceptsFunction(r->function & 0x7F) || (r->function & 0x80))
        return 1;
    const int size = int(pdu.size());
    switch (r->function) {
    case 1: case 2: case 3: case 4: {
        if (size != 5)
            return 3;
        r->address = word(pdu, 1);
        r->count = word(pdu, 3);
        const int most = r->function <= 2 ? kMaxReadBitsPerRequest : kMaxReadRegistersPerRequest;
        if (r->count < 1 || r->count > most)
            return 3;
        return rangeFits(r->address, r->count) ? 0 : 2;
    }
    case 5: case 6:
        if (size != 5)
            return 3;
        r->address = word(pdu, 1);
        r->count = 1;
        if (r->function == 5 && word(pdu, 3) != 0xFF00 && word(pdu, 3) != 0x0000)
            return 3;
        return 0;
    case 15: case 16: {
        if (size < 6)
            return 3;
        r->address = word(pdu, 1);
        r->count = word(pdu, 3);
        const int bytes = quint8(pdu[5]);
        const bool bits = r->function == 15;
        const int most = bits ? kMaxWriteBitsPerRequest : kMaxWriteRegistersPerRequest;
        // The byte count must match the quantity exactly: 10 coils need (10 + 7) / 8 = 2 bytes and
        // a PDU of 8 bytes, while 3 registers need 6 bytes and a PDU of 12.
        const int needed = bits ? (r->count + 7) / 8 : r->count * 2;
        if (r->count < 1 || r->count > most || bytes != needed || size != 6 + bytes)
            return 3;
        return rangeFits(r->address, r->count) ? 0 : 2;
    }
    case 23: {
        if (size < 10)
            return 3;
        r->address = word(pdu, 1);
        r->count = word(pdu, 3);
        r->writeAddress = word(pdu, 5);
        r->writeCount = word(pdu, 7);
        const int bytes = quint8(pdu[9]);
        if (r->count < 1 || r->count > kMaxReadWriteReadRegisters || r->writeCount < 1
            || r->writeCount > kMaxReadWriteWriteRegisters || bytes != r->writeCount * 2 || size != 10 + bytes)
            return 3;
        return rangeFits(r->address, r->count) && rangeFits(r->writeAddress, r->writeCount) ? 0 : 2;
    }
    case 7: case 17:
        return size == 1 ? 0 : 3;
    }
    return 1;
}

// Function checks come first, so a switched-off function gets exception 1 in either mode. Without
// NAT, the unit becomes the serial slave and the addresses pass unchanged. With NAT, the first row
// in model order whose type, unit and TCP range hold the whole request wins.
TwinRoute routeTwinRequest(const TwinModel &model, const TwinRequest &request)
{
    TwinRoute route;
    const int function = request.function;
    if (!gatewayAcceptsFunction(function) || (model.disabledFunctions & (1u << function))) {
        route.exception = 1;
        return route;
    }
    if (function == 7 || function == 17) {
        route.gatewayItself = true;
        return route;
    }
    if (!model.natMode) {
        route.slave = request.unit;
        route.serialAddress = request.address;
        route.serialWriteAddress = request.writeAddress;
        return route;
    }
    const int objectClass = objectClassOf(function);
    // Example: a row at TCP address 100 with 10 points holds address 105 with count 5 (105 + 5 <=
    // 110) but not with count 6. If its serial address is 500, the request goes to 505.
    auto holds = [](const TwinRow &row, int address, int count) {
        return address >= row.tcpAddress && address + count <= row.tcpAddress + row.points;
    };
    for (const TwinRow &row : model.rows) {
        if (row.dataType != objectClass || row.unit != request.unit || !holds(row, request.address, request.count))
            continue;
        // For function 23, the write range must lie in the same row as the read range, and it
        // takes the same offset.
        if (function == 23 && !holds(row, request.writeAddress, request.writeCount))
            continue;
        route.row = row.row;
        route.slave = row.slave;
        route.serialAddress = quint16(row.serialAddress + (request.address - row.tcpAddress));
        if (function == 23)
            route.serialWriteAddress = quint16(row.serialAddress + (request.writeAddress - row.tcpAddress));
        return route;
    }
    route.exception = 2;
    return route;
}

// Only the start addresses are rewritten: bytes 1–2, plus bytes 5–6 for function 23. Counts and
// data pass through, so the PDU must be one that readTwinRequest accepted.
QByteArray serialRequestPdu(const QByteArray &tcpPdu, const TwinRequest &request, const TwinRoute &route)
{
    QByteArray pdu = tcpPdu;
    putWord(pdu, 1, route.serialAddress);
    if (request.function == 23)
        putWord(pdu, 5, route.serialWriteAddress);
    return pdu;
}

// Function 7 answers with a zero status byte. Function 17 answers with the byte count, then the
// unit as identifier, then 0xFF, then the name bytes.
QByteArray gatewayOwnAnswer(const TwinRequest &request)
{
    QByteArray pdu;
    pdu.append(char(request.function));
    if (request.function == 7) {
        pdu.append(char(0));
        return pdu;
    }
    const QByteArray name("VU42893 twin");
    pdu.append(char(2 + name.size()));
    pdu.append(char(request.unit));
    pdu.append(char(0xFF));   // running
    pdu.append(name);
    return pdu;
}

QByteArray exceptionPdu(int function, int code)
{
    QByteArray pdu;
    pdu.append(char((function | 0x80) & 0xFF));
    pdu.append(char(code));
    return pdu;
}

// Exception 1 tells a switched-off function apart from one the gateway does not know. Exception 2
// names the data type, or the bare function number when there is none, and shows the inclusive
// range, so address 100 with count 10 shows 100..109.
QString describeTwinRoute(const TwinModel &model, const TwinRequest &request, const TwinRoute &route)
{
    if (route.exception == 1)
        return gatewayAcceptsFunction(request.function) ? Str(StringId::TwinFunctionOff).arg(request.function)
                                                        : Str(StringId::TwinFunctionUnknown).arg(request.function);
    if (route.exception == 2) {
        const QString what = dataTypeText(objectClassOf(request.function));
        return Str(StringId::TwinNoRowHolds)
            .arg(what.isEmpty() ? QString::number(request.function) : what)
            .arg(request.address)
            .arg(int(request.address) + int(request.count) - 1)
            .arg(request.unit);
    }
    if (route.exception == 3)
        return Str(StringId::TwinBadRequest).arg(request.function);
    if (route.gatewayItself)
        return Str(StringId::TwinGatewayAnswers).arg(request.function);
    if (!model.natMode)
        return Str(StringId::TwinRoutingMode).arg(route.slave).arg(request.function).arg(route.serialAddress).arg(request.count);
    return Str(StringId::TwinRowAnswers).arg(route.row).arg(route.slave).arg(request.function).arg(route.serialAddress).arg(request.count);
}
