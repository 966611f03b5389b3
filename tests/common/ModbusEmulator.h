#pragma once
// A stand-in gateway for tests and benchmarks: a Modbus TCP server on 127.0.0.1 at a port the
// system picks, serving from its own thread. Every unit answers from one table whose values follow
// from the address (registerValue, bitValue) unless the test gives the unit another behaviour;
// writes (functions 5, 6, 15, 16) change that table and are answered as a server does. It
// listens on loopback only, whatever the test asks.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class ModbusEmulator
{
public:
    enum class Behaviour {
        Answer,      // values from the table (exception 02 past address 65535, as any server)
        Exception,   // an exception with the unit's code (0x0B unless told)
        Silent,      // reads the request and never answers
        Close,       // closes the connection on the request
    };

    ModbusEmulator();
    ~ModbusEmulator();
    ModbusEmulator(const ModbusEmulator &) = delete;
    ModbusEmulator &operator=(const ModbusEmulator &) = delete;

    bool listening() const;
    QString address() const { return QStringLiteral("127.0.0.1"); }
    int port() const;

    void setUnit(int unit, Behaviour behaviour, int exceptionCode = 0x0B);

    // Changes one holding register of the table (a value that moves while it is watched).
    void setHoldingRegister(int address, quint16 value);
    // What the table holds now, writes included.
    quint16 holdingRegister(int address) const;
    quint8 coil(int address) const;

    // While held, requests are taken in and recorded but answered only after release.
    void hold();
    void release();

    // Every request frame received, in order, and the number of connections accepted.
    QList<QByteArray> received() const;
    int connections() const;

    // The table's values.
    static quint16 registerValue(int function, int address);
    static quint8 bitValue(int function, int address);

private:
    struct State;
    std::unique_ptr<State> m;
};
