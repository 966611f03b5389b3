#pragma once
// The gateway twin's model: what the bank files tell a gateway (its mode, translate entries, the
// functions switched off, the serial master's time-outs) and the rules by which the gateway turns a
// Modbus TCP request into a serial request or an answer of its own. Everything here works on bytes
// and values; the server (TwinServer) and `quiltor-cli route` share it.

#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

struct BankInspection;
class EnabledFunctions;
class TranslateTable;

struct TwinRow
{
    int row = 0;          // 1-based, in table order
    int dataType = 0;     // 1 Coil Status, 2 Input Status, 3 Holding Register, 4 Input Register
    int unit = 0;         // Slave ID TCP
    int tcpAddress = 0;
    int slave = 0;        // Slave ID on the serial line
    int serialAddress = 0;
    int points = 0;       // NPoint
};

struct TwinModel
{
    bool natMode = true;
    std::vector<TwinRow> rows;
    quint32 disabledFunctions = 0;   // bit n: function n switched off
    int timeoutMs = 1000;            // the serial master's TimeOut
    int idleMs = 0;                  // the serial master's idle time between two requests
    bool frameOnTimeout = true;      // false: "No TCP Frame on RTU TimeOut"
    int port = 502;
    QString ipAddress;               // the gateway's own address, as the bank files hold it
};

// The model of the bank files of one set (bank1 or bank_k or the Wi-Fi record, and the entry
// table), decoded as `inspect` decodes them. Fails when the set holds no device record.
Result<TwinModel> twinModelFromBankFiles(const QList<BankInspection> &files, const QString &configName);

// A NAT Mode model of a table being edited and the functions as saved: the rows up to the end of
// the table that pass the editor's checks, as the bank files would hold them.
TwinModel twinModelOfTable(const TranslateTable &table, const EnabledFunctions &functions);

// The eleven function codes the gateway accepts.
bool gatewayAcceptsFunction(int function);

// A request as the gateway reads it from a Modbus TCP PDU.
struct TwinRequest
{
    quint8 unit = 0;
    quint8 function = 0;
    quint16 address = 0;        // the (read) range
    quint16 count = 0;
    quint16 writeAddress = 0;   // function 23: the range written
    quint16 writeCount = 0;
};

// Reads a request PDU (function code first). 0 when it reads, else the exception code the gateway
// answers with: 01 for a function it does not accept, 03 for a PDU that does not fit its function.
int readTwinRequest(quint8 unit, const QByteArray &pdu, TwinRequest *request);

// Where a request goes.
struct TwinRoute
{
    int exception = 0;          // the gateway answers with this exception itself
    bool gatewayItself = false; // functions 7 and 17: the gateway answers from its own identity
    int row = 0;                // NAT Mode: the row that answers (1-based)
    int slave = 0;              // the serial slave asked
    quint16 serialAddress = 0;
    quint16 serialWriteAddress = 0;   // function 23
};

// The twin's rules. Functions switched off or not accepted: exception 01. Functions 7 and 17: the
// gateway itself. NAT Mode: the first row in table order whose data type is the function's object
// class, whose Slave ID TCP is the unit and whose range holds the whole request (for function 23,
// both ranges); its serial slave at Address + (address - Address TCP); no such row: exception 02.
// Routing Mode: the unit's serial slave, addresses unchanged.
TwinRoute routeTwinRequest(const TwinModel &model, const TwinRequest &request);

// The object class (data type code 1..4) a function reads or writes; 0 for others.
int objectClassOf(int function);

// The request PDU as the serial slave gets it: the same function and quantities, the addresses of
// the route.
QByteArray serialRequestPdu(const QByteArray &tcpPdu, const TwinRequest &request, const TwinRoute &route);

// The gateway's own answer to functions 7 (Read Status: status byte 0) and 17 (Report Slave ID:
// the unit as slave id, run indicator on, then "VU42893 twin").
QByteArray gatewayOwnAnswer(const TwinRequest &request);

QByteArray exceptionPdu(int function, int code);

// What happens to a request, in the user's language (one line).
QString describeTwinRoute(const TwinModel &model, const TwinRequest &request, const TwinRoute &route);
