#pragma once
// The hostile documents of the bad-input sweep, one generator for every reader's test,
// and a byte snapshot of a folder tree to prove that nothing a user owns was touched.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QString>
#include <QtTest>

namespace Sweep {

enum class Doc { ParGen, Var, Functions };
enum class Bad { NotWellFormed, Empty, Binary, Huge, ManyChildren, NonLatin1, RawNul };

inline QString fileName(Doc d)
{
    switch (d) {
    case Doc::ParGen: return QStringLiteral("ParGen.xml");
    case Doc::Var: return QStringLiteral("var.xml");
    case Doc::Functions: return QStringLiteral("EnableFunctions.xml");
    }
    return {};
}

inline const char *caseName(Bad b)
{
    switch (b) {
    case Bad::NotWellFormed: return "not well-formed";
    case Bad::Empty: return "empty";
    case Bad::Binary: return "binary";
    case Bad::Huge: return "50 MB";
    case Bad::ManyChildren: return "30000 children";
    case Bad::NonLatin1: return "outside Latin-1";
    case Bad::RawNul: return "raw NUL";
    }
    return "";
}

// The cases no XML parser may accept, and the one larger than any document may be (it is
// refused unread): they must end in a message naming the file.
inline bool unreadable(Bad b)
{
    return b == Bad::NotWellFormed || b == Bad::Empty || b == Bad::Binary || b == Bad::RawNul || b == Bad::Huge;
}

constexpr qsizetype kHugeSize = 50 * 1024 * 1024;
// Many rows, yet within the size a document may have.
constexpr int kManyChildren = 30000;

// Texts outside Latin-1: Greek, CJK and a character outside the BMP (a surrogate pair).
inline QString nonLatin1Text()
{
    return QString::fromUtf8("Kessel \xCE\xA9 Z\xC3\xBCrich \xE9\x9B\xAA \xF0\x9F\x98\x80");
}

inline QByteArray binaryBytes()
{
    QByteArray b("\x89PNG\r\n\x1a\n", 8);
    QRandomGenerator g(893);
    while (b.size() < 4096)
        b.append(char(g.bounded(256)));
    b[100] = '\0';
    return b;
}

inline QByteArray comment()
{
    return "<!--SW_VERSION = 2.711-->\n";
}

// A good translate-table row (passes every check).
inline QByteArray varRow(int tcpAddress, const QByteArray &mnemonic = "m")
{
    return "<row DATA_TYPE=\"3\" TCP_ADD_DEV=\"1\" TCP_ADDRESS=\"" + QByteArray::number(tcpAddress)
        + "\" RTU_ADD_DEV=\"2\" RTU_ADDRESS=\"7\" N_POINT=\"10\" MNEMONIC=\"" + mnemonic + "\"/>\n";
}

inline QByteArray functionRow(int code, const char *enabled, const QByteArray &mnemonic = QByteArray())
{
    return "<row FunNum=\"" + QByteArray::number(code) + "\" Enabled=\"" + enabled + "\" Mnemonic=\"" + mnemonic
        + "\"/>\n";
}

// The document of `d` for case `b`. The readable cases carry values the tests look for:
// ParGen: MODE 1 and TCP_PORT 1502 (Device_Select 1 and WiFi_SSID for the text case);
// var.xml: rows with TCP_ADDRESS 0, 1, 2...; EnableFunctions.xml: function 5 off.
inline QByteArray document(Doc d, Bad b)
{
    switch (b) {
    case Bad::Empty:
        return QByteArray();
    case Bad::Binary:
        return binaryBytes();
    default:
        break;
    }
    const QByteArray nul("ab\0cd", 5);
    switch (d) {
    case Doc::ParGen: {
        const QByteArray head = "<General_Parameter>\n<TCP_PORT>1502</TCP_PORT>\n";
        const QByteArray tail = "<MODE>1</MODE>\n</General_Parameter>\n" + comment();
        switch (b) {
        case Bad::NotWellFormed: return head + "<MODE>1</General_Parameter>\n";
        case Bad::RawNul: return head + "<WiFi_SSID>" + nul + "</WiFi_SSID>\n" + tail;
        case Bad::NonLatin1:
            return head + "<Device_Select>1</Device_Select>\n<WiFi_SSID>" + nonLatin1Text().toUtf8() + "</WiFi_SSID>\n"
                + tail;
        case Bad::Huge: {
            const QByteArray open = head + "<Eth_Conn_Device_Name>";
            return open + QByteArray(kHugeSize - open.size() - 64, 'Q') + "</Eth_Conn_Device_Name>\n" + tail;
        }
        case Bad::ManyChildren: {
            QByteArray out = head;
            for (int i = 0; i < kManyChildren - 2; ++i)
                out += "<Pad>" + QByteArray::number(i) + "</Pad>\n";
            return out + tail;
        }
        default: break;
        }
        break;
    }
    case Doc::Var: {
        const QByteArray head = "<TCP_TO_RTU>\n" + varRow(0) + varRow(1);
        const QByteArray tail = "</TCP_TO_RTU>\n" + comment();
        switch (b) {
        case Bad::NotWellFormed: return head + "<row DATA_TYPE=\"3\" TCP_ADD_DEV=\"1\"</TCP_TO_RTU>\n";
        case Bad::RawNul: return head + varRow(2, nul) + tail;
        case Bad::NonLatin1: return head + varRow(2, nonLatin1Text().toUtf8()) + tail;
        case Bad::Huge: {
            // The bulk in an attribute no reader knows: a grid cell showing 50 MB of text
            // stalls the editor's painting for tens of seconds, which is a fault of its own.
            const QByteArray row = varRow(2);
            return head + row.left(row.size() - 3) + " Note=\"" + QByteArray(kHugeSize - head.size() - 256, 'Q')
                + "\"/>\n" + tail;
        }
        case Bad::ManyChildren: {
            QByteArray out = "<TCP_TO_RTU>\n";
            for (int i = 0; i < kManyChildren; ++i)
                out += varRow(i % 65536);
            return out + tail;
        }
        default: break;
        }
        break;
    }
    case Doc::Functions: {
        const QByteArray head = "<EnabledFunctions>\n" + functionRow(1, "Y") + functionRow(5, "N");
        const QByteArray tail = "</EnabledFunctions>\n" + comment();
        switch (b) {
        case Bad::NotWellFormed: return head + "<row FunNum=\"3\" Enabled=\"N\"></EnabledFunctions>\n";
        case Bad::RawNul: return head + functionRow(3, "Y", nul) + tail;
        case Bad::NonLatin1: return head + functionRow(3, "Y", nonLatin1Text().toUtf8()) + tail;
        case Bad::Huge: {
            const QByteArray row = functionRow(3, "Y", "Pumps");
            return head + row.left(row.size() - 3) + " Note=\"" + QByteArray(kHugeSize - head.size() - 256, 'Q')
                + "\"/>\n" + tail;
        }
        case Bad::ManyChildren: {
            QByteArray out = "<EnabledFunctions>\n";
            for (int i = 0; i < kManyChildren - 1; ++i)
                out += functionRow(1, "Y");
            return out + functionRow(5, "N") + tail;
        }
        default: break;
        }
        break;
    }
    }
    return QByteArray();
}

// Columns "doc" and "bad", one row per case for the documents in `docs`.
inline void addRows(std::initializer_list<Doc> docs, std::initializer_list<Bad> cases = {
    Bad::NotWellFormed, Bad::Empty, Bad::Binary, Bad::Huge, Bad::ManyChildren, Bad::NonLatin1, Bad::RawNul})
{
    QTest::addColumn<Doc>("doc");
    QTest::addColumn<Bad>("bad");
    for (Doc d : docs) {
        for (Bad b : cases)
            QTest::addRow("%s %s", qPrintable(fileName(d)), caseName(b)) << d << b;
    }
}

// Every file under `root` (relative path -> bytes); folders as "path/".
inline QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            out.insert(base.relativeFilePath(path) + QLatin1Char('/'), QByteArray());
        } else {
            QFile f(path);
            out.insert(base.relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?unreadable"));
        }
    }
    return out;
}

// The names that differ between two snapshots (added, removed or changed).
inline QStringList differences(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList out;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            out << QStringLiteral("removed ") + it.key();
        else if (after.value(it.key()) != it.value())
            out << QStringLiteral("changed ") + it.key();
    }
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key()))
            out << QStringLiteral("added ") + it.key();
    }
    return out;
}

} // namespace Sweep

Q_DECLARE_METATYPE(Sweep::Doc)
Q_DECLARE_METATYPE(Sweep::Bad)
