/*
 * Tests the rules the update workflow depends on: the address parser, the XML document handed to
 * the external updater, the serial updater's command line, serial port listing, the ICMP echo
 * client, the connection check built on it, and which files of a send count as bank files. The
 * four check boxes travel as one int whose bits 0 to 3 are firmware, read firmware, configuration
 * and read configuration; goldenInputs, the data tables and SerialUpdateOptions all decode it the
 * same way. Expected updater documents are read from fixture files with @SITE@ replaced.
 * expectedDocument derives any box choice by pruning the full document. ScriptedPinger replays a
 * scripted series of answers so the connection check's counting and stopping rules can be driven
 * exactly, both blocking and on the event loop.
 */
#include "DeviceKindCodes.h"
#include "IcmpEcho.h"
#include "SendService.h"
#include "SerialUpdate.h"
#include "TestSupport.h"
#include "UComon.h"
#include "UpdateTestSupport.h"
#include "UpdaterDocument.h"
#include "XmlDocs.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#undef EnumPorts
#else
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace {

// The updater documents under fixtures/update were written by hand from the
// updater's description, for these inputs. The site name is a build option, so
// they say @SITE@.
UpdaterInputs goldenInputs(int boxes)
{
    UpdaterInputs in;
    // The blanks and leading zeros are kept, so the golden documents pin down exactly how the
    // writer carries a typed address.
    in.deviceAddress = QStringLiteral(" 192.168.002. 7");   // exactly as typed
    // Each box is one bit of boxes. For example, boxes = 5 (1|4) sets firmware and configuration
    // and clears both read-backs. A nonzero mask such as boxes & 2 == 2 converts to true.
    in.firmware = boxes & 1;
    in.readFirmware = boxes & 2;
    in.configuration = boxes & 4;
    in.readConfiguration = boxes & 8;
    // Native separators give backslashes on Windows, which match the golden text once
    // goldenDocument has rewritten the Ope_FileName paths there.
    in.masterFolder = QDir::toNativeSeparators(QStringLiteral("/opt/Quiltor Program/MASTER"));
    in.configFolder = QDir::toNativeSeparators(QStringLiteral("/srv/PROJECTS/Plant A"));
    return in;
}

QByteArray goldenDocument(const QString &name)
{
    // QUILTOR_FIXTURES is a string literal joined at compile time with the folder name. The file
    // is read as UTF-8 so the placeholder can be replaced as text.
    QString text = QString::fromUtf8(readFile(QStringLiteral(QUILTOR_FIXTURES "/update/") + name));
    text.replace(QStringLiteral("@SITE@"), makerSite());
#ifdef Q_OS_WIN
    // Windows paths, and the K bank by the name the updater has always been given there.
    static const QRegularExpression fileName(QStringLiteral("<Ope_FileName>([^<]*)</Ope_FileName>"));
    // Iterates over every Ope_FileName element in the document; captured(1) is the text between
    // the tags.
    QRegularExpressionMatchIterator it = fileName.globalMatch(text);
    // The replacements go into a copy, so the iterator keeps scanning the text as it was read.
    QString native = text;
    while (it.hasNext()) {
        const QString path = it.next().captured(1);
        // QString::replace changes every occurrence of the path anywhere in the document, not only
        // inside this element. A later match of the same path then finds nothing left to convert.
        native.replace(path, QDir::toNativeSeparators(path));
    }
    // The replacement is case-sensitive, so only the lower-case bank_k.bin spelling is renamed.
    text = native.replace(QStringLiteral("bank_k.bin"), QStringLiteral("bank_K.bin"));
#endif
    // Returned as UTF-8 bytes, the same form readFile gives for the written document.
    return text.toUtf8();
}

QString goldenName(UpdaterForm form)
{
    // Both names are the documents holding every operation; expectedDocument removes the
    // operations a box choice does not ask for.
    return form == UpdaterForm::WiFi ? QStringLiteral("wifi-firmware-and-configuration.xml")
                                     : QStringLiteral("plain-firmware-and-configuration.xml");
}

// Any choice of boxes, from the document with every operation: an operation stays when
// its box asks for it, its read-back follows its box, and a firmware write leaves the
// device in its boot mode exactly when configuration writes follow.
QDomDocument expectedDocument(UpdaterForm form, const UpdaterInputs &in)
{
    // Only the parsed doc of the LoadedDocument is used; it is edited in place and returned.
    const LoadedDocument golden = parseXmlDocument(goldenDocument(goldenName(form)));
    QList<QDomElement> operations;
    // The list from elementsByTagName is live, so the elements are copied into a plain list first.
    // Removing them while indexing the live list would skip entries.
    const QDomNodeList found = golden.doc.elementsByTagName(QStringLiteral("Operation"));
    for (int i = 0; i < found.size(); ++i)
        operations << found.at(i).toElement();
    for (QDomElement op : operations) {
        // An Ope_Bank_Type of 1 is treated as a firmware operation; any other value counts as
        // configuration.
        const bool firmware = op.firstChildElement(QStringLiteral("Ope_Bank_Type")).text() == QLatin1String("1");
        if (!(firmware ? in.firmware : in.configuration)) {
            // QDomElement is a handle into golden.doc, so removing it through its parent takes it
            // out of the returned document.
            op.parentNode().removeChild(op);
            continue;
        }
        const bool readBack = firmware ? in.readFirmware : in.readConfiguration;
        // Rewrites the text node inside Ope_Read_Back. For example, boxes 1|4 gives 0 to the
        // firmware operation because bit 1 is clear.
        op.firstChildElement(QStringLiteral("Ope_Read_Back")).firstChild().setNodeValue(readBack ? "1" : "0");
        // Ope_GoToApp_After becomes 1 only when no configuration follows. Boxes 1 gives 1, and
        // boxes 1|4 gives 0.
        if (firmware)
            op.firstChildElement(QStringLiteral("Ope_GoToApp_After")).firstChild().setNodeValue(in.configuration ? "0" : "1");
    }
    // The edits made through the op handles live in this shared document, so returning it carries
    // them out.
    return golden.doc;
}

} // namespace

// A Qt Test case. Each slot that has a _data twin runs once per row its twin adds, with the
// columns fetched by name.
class TestUpdateRules : public QObject
{
    Q_OBJECT
private slots:
    void validIp_data();
    void validIp();
    void updaterDocumentGolden_data();
    void updaterDocumentGolden();
    void updaterDocument_data();
    void updaterDocument();
    void updaterDocumentFile();
    void deviceKindCodes();
    void version893Wifi_data();
    void version893Wifi();
    void serialCommandLine_data();
    void serialCommandLine();
    void portListerWithPseudoTerminal();
    void comPortProbe();
    void echoLoopback_data();
    void echoLoopback();
    void connectionCheckRules_data();
    void connectionCheckRules();
    void nonNumericHostSendsNothing_data();
    void nonNumericHostSendsNothing();
    void bankFilesOfASend_data();
    void bankFilesOfASend();
};

void TestUpdateRules::validIp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("default") << "192.168.2.205" << true << QStringList {"192", "168", "2", "205"};
    // Blanks at the ends and around dots are dropped from the parts, while a blank inside a part
    // makes the address invalid (see "blank inside a part").
    QTest::newRow("blanks at ends and around dots")
        << "  10 . 0 .  7 .1  " << true << QStringList {"10", "0", "7", "1"};
    // Leading zeros are accepted and the parts are kept exactly as typed, not turned into numbers.
    QTest::newRow("leading zeros") << "010.000.2.09" << true << QStringList {"010", "000", "2", "09"};
    // The parts are filled even when the address is refused. Missing parts stay empty, and the
    // fourth part takes everything after the third dot, as in "4.5" for five parts.
    QTest::newRow("three parts") << "192.168.2" << false << QStringList {"192", "168", "", ""};
    QTest::newRow("five parts") << "1.2.3.4.5" << false << QStringList {"1", "2", "3", "4.5"};
    QTest::newRow("part above 255") << "1.2.256.4" << false << QStringList {"1", "2", "256", "4"};
    QTest::newRow("negative") << "1.2.-3.4" << false << QStringList {"1", "2", "-3", "4"};
    QTest::newRow("letters") << "1.b.3.4" << false << QStringList {"1", "b", "3", "4"};
    QTest::newRow("empty part") << "1..3.4" << false << QStringList {"1", "", "3", "4"};
    QTest::newRow("blank inside a part") << "1.2 2.3.4" << false << QStringList {"1", "2 2", "3", "4"};
    QTest::newRow("empty") << "" << false << QStringList {"", "", "", ""};
}

void TestUpdateRules::validIp()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QStringList, parts);
    QString p1, p2, p3, p4;
    // Both the verdict and the four out-parameters are checked, so the split is pinned down even
    // for invalid text.
    QCOMPARE(Valid_IP(text, p1, p2, p3, p4), valid);
    QCOMPARE((QStringList {p1, p2, p3, p4}), parts);
}

void TestUpdateRules::updaterDocumentGolden_data()
{
    QTest::addColumn<QString>("golden");
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("boxes");   // bit 0 firmware, 1 read firmware, 2 configuration, 3 read configuration
    // These rows use their own fixture files rather than ones derived by expectedDocument, so a
    // box choice's whole text is fixed by hand.
    QTest::newRow("plain, both, firmware read back") << "plain-firmware-and-configuration.xml" << 0 << (1 | 2 | 4);
    QTest::newRow("plain, firmware only") << "plain-firmware-only.xml" << 0 << (1 | 8);
    QTest::newRow("wifi, both, configuration read back") << "wifi-firmware-and-configuration.xml" << 1 << (1 | 4 | 8);
}

// The file the updater reads, byte for byte: it is another program's input.
void TestUpdateRules::updaterDocumentGolden()
{
    QFETCH(QString, golden);
    QFETCH(int, form);
    QFETCH(int, boxes);
    QTemporaryDir dir;
    // The document goes into a fresh temporary folder under the name updaterDocumentPath gives,
    // which updaterDocumentFile checks.
    const QString path = updaterDocumentPath(dir.path());
    QString error;
    QVERIFY(writeUpdaterDocument(path, form ? UpdaterForm::WiFi : UpdaterForm::Plain, goldenInputs(boxes), &error));
    const QByteArray written = readFile(path);
    const QByteArray expected = goldenDocument(golden);
    // Comparing lists of lines is as strict as comparing the bytes, but a failure shows the first
    // line that differs.
    QCOMPARE(QString::fromUtf8(written).split(QLatin1Char('\n')), QString::fromUtf8(expected).split(QLatin1Char('\n')));
}

void TestUpdateRules::updaterDocument_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("boxes");   // bit 0 firmware, 1 read firmware, 2 configuration, 3 read configuration
    // Two forms times sixteen box choices make 32 rows. For example, form 1 with boxes 5 is named
    // "wifi FW1 FR0 PW1 PR0".
    for (int form = 0; form < 2; ++form)
        for (int boxes = 0; boxes < 16; ++boxes)
            QTest::addRow("%s FW%d FR%d PW%d PR%d", form ? "wifi" : "plain", boxes & 1, (boxes >> 1) & 1,
                          (boxes >> 2) & 1, (boxes >> 3) & 1)
                << form << boxes;
}

void TestUpdateRules::updaterDocument()
{
    QFETCH(int, form);
    QFETCH(int, boxes);
    const UpdaterInputs in = goldenInputs(boxes);
    const UpdaterForm f = form ? UpdaterForm::WiFi : UpdaterForm::Plain;
    // The document is built in memory without writing a file. flattenDocument turns both sides
    // into comparable text.
    const QDomDocument doc = buildUpdaterDocument(f, in);
    QCOMPARE(flattenDocument(doc), flattenDocument(expectedDocument(f, in)));
    // The root element must carry no attributes at all.
    QCOMPARE(doc.documentElement().attributes().count(), 0);
    if (!in.firmware && !in.configuration) {
        // Nothing chosen: the sections are still written, empty.
        QVERIFY(doc.elementsByTagName(QStringLiteral("Operation")).isEmpty());
        // The plain form keeps two Operations sections and the Wi-Fi form one, even when both are
        // empty.
        QCOMPARE(doc.elementsByTagName(QStringLiteral("Operations")).size(), form ? 1 : 2);
    }
}

void TestUpdateRules::updaterDocumentFile()
{
    QTemporaryDir dir;
    const QString path = updaterDocumentPath(dir.path());
    // The folder, the platform's separator and the fixed file name, with nothing else added.
    QCOMPARE(path, dir.path() + QDir::separator() + QStringLiteral("Ethernet_Update.xml"));
    const UpdaterInputs in = goldenInputs(1 | 4);
    QString error;

    // A document that cannot be written says why and leaves the earlier one as it was.
    const QString blocked = dir.filePath(QStringLiteral("file-not-folder"));
    // A regular file stands where the document's folder should be, so the write below cannot
    // create its file.
    QVERIFY(writeFile(blocked, "x"));
    QVERIFY(!writeUpdaterDocument(blocked + QStringLiteral("/Ethernet_Update.xml"), UpdaterForm::WiFi, in, &error));
    QVERIFY(!error.isEmpty());
    // A non-empty folder takes the document's own name, so the write must fail without disturbing
    // what is inside.
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("taken"))));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("taken/Ethernet_Update.xml/keep")), "keep"));
    QVERIFY(!writeUpdaterDocument(dir.filePath(QStringLiteral("taken/Ethernet_Update.xml")), UpdaterForm::WiFi, in,
                                  &error));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("taken/Ethernet_Update.xml/keep"))), QByteArray("keep"));
}

void TestUpdateRules::deviceKindCodes()
{
    // The codes the devices in the field hold: changing one is a deliberate act.
    QCOMPARE(DeviceKindCodes::kPlainAccepted[0], QStringLiteral("0x93"));
    // These are exact string comparisons, so spelling and case matter too.
    QCOMPARE(DeviceKindCodes::kPlainAccepted[1], QStringLiteral("0x193"));
    QCOMPARE(DeviceKindCodes::kWiFiAccepted, QStringLiteral("0x1A3"));
    QCOMPARE(DeviceKindCodes::kKList, QStringLiteral("0x93, 0x94, 0x95"));
    QCOMPARE(DeviceKindCodes::kK64List, QStringLiteral("0x193, 0x194, 0x195"));
}

void TestUpdateRules::version893Wifi_data()
{
    QTest::addColumn<QByteArray>("document");   // empty: no file
    QTest::addColumn<int>("expected");
    QTest::newRow("no document") << QByteArray() << 0;
    // Wraps the given elements in the General_Parameter root that readConfigurationFlags expects.
    const auto doc = [](const char *inner) {
        return QByteArray("<General_Parameter>") + inner + "</General_Parameter>";
    };
    QTest::newRow("plain") << doc("<Device_Select>0</Device_Select>") << 0;
    QTest::newRow("wifi") << doc("<MODE>1</MODE><Device_Select>1</Device_Select>") << 1;
    // The bank build's rule: 2 and above build the Wi-Fi gateway, so the main window names it.
    QTest::newRow("two") << doc("<Device_Select>2</Device_Select>") << 1;
    QTest::newRow("three") << doc("<Device_Select>3</Device_Select>") << 1;
    // A leading blank yields 0, so the value is not trimmed before it is read as a number; a word
    // yields 0 as well.
    QTest::newRow("blank before") << doc("<Device_Select> 1</Device_Select>") << 0;
    QTest::newRow("word") << doc("<Device_Select>one</Device_Select>") << 0;
    QTest::newRow("no element") << doc("<MODE>1</MODE>") << 0;
    // The root is never closed, so the document cannot be parsed and the flag falls back to 0.
    QTest::newRow("malformed") << QByteArray("<General_Parameter><Device_Select>1</Device_Select>") << 0;
    // Device_Select under a root other than General_Parameter is not read.
    QTest::newRow("another root") << QByteArray("<P><Device_Select>1</Device_Select></P>") << 0;
}

// The main window's Version_893Wifi of a parameter document. (The updater's document no
// longer follows it: its form comes from the bank files just built.)
void TestUpdateRules::version893Wifi()
{
    QFETCH(QByteArray, document);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    // An empty row writes no file, so readConfigurationFlags meets a missing path and must give 0.
    if (!document.isEmpty())
        QVERIFY(writeFile(path, document));
    QCOMPARE(readConfigurationFlags(path).version893Wifi, expected);
}

void TestUpdateRules::serialCommandLine_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("tokens");
    // Indexed by the boxes value. Each token is followed by a blank, in the order FW FR PW PR, and
    // a cleared box gives NO in its place. For example, boxes 5 gives "FW NO PW NO ".
    const char *names[16] = {"NO NO NO NO ", "FW NO NO NO ", "NO FR NO NO ", "FW FR NO NO ",
                             "NO NO PW NO ", "FW NO PW NO ", "NO FR PW NO ", "FW FR PW NO ",
                             "NO NO NO PR ", "FW NO NO PR ", "NO FR NO PR ", "FW FR NO PR ",
                             "NO NO PW PR ", "FW NO PW PR ", "NO FR PW PR ", "FW FR PW PR "};
    for (int boxes = 0; boxes < 16; ++boxes)
        QTest::addRow("COM3 %s", names[boxes]) << QStringLiteral("\\\\.\\COM3") << boxes << QString::fromLatin1(names[boxes]);
    QTest::newRow("port above 9") << QStringLiteral("\\\\.\\COM15") << 15 << QStringLiteral("FW FR PW PR ");
    QTest::newRow("device path") << QStringLiteral("/dev/ttyUSB12") << 1 << QStringLiteral("FW NO NO NO ");
}

void TestUpdateRules::serialCommandLine()
{
    QFETCH(QString, port);
    QFETCH(int, boxes);
    QFETCH(QString, tokens);
    // Bits 0 to 3 are passed to the options' four fields in that order.
    const SerialUpdateOptions o {bool(boxes & 1), bool(boxes & 2), bool(boxes & 4), bool(boxes & 8)};
    const QString sep = QDir::separator();
    const QString master = sep + QStringLiteral("Program Files") + sep + QStringLiteral("Quiltor") + sep + "MASTER";
    // A folder name with blanks and double quotes. The expected line at the next check wraps each
    // path in double quotes as it is, inner quotes included.
    const QString config = sep + QStringLiteral("Plants") + sep + QStringLiteral("Line 2 \"east\"");
    const QString line = ::serialCommandLine(port, o, master, config);
    // Expected form: the port, a blank, the four tokens, the quoted master folder, a blank, and
    // the quoted configuration folder followed by bin and a trailing separator.
    QCOMPARE(line, port + " " + tokens + "\"" + master + "\" \"" + config + sep + "bin" + sep + "\"");
    // The twelve characters after the port and its blank are the four three-character tokens.
    QCOMPARE(line.mid(port.size() + 1, 12), tokens);

    QStringList expectedArgs {port};
    // The argument-list form splits the tokens into separate arguments and adds no quotes; the bin
    // folder keeps its trailing separator.
    expectedArgs << tokens.split(QLatin1Char(' '), Qt::SkipEmptyParts) << master << config + sep + "bin" + sep;
    QCOMPARE(serialCommandArguments(port, o, master, config), expectedArgs);
}

void TestUpdateRules::portListerWithPseudoTerminal()
{
#ifndef Q_OS_LINUX
    QSKIP("the serial device list of /dev is a Linux matter");
#else
    // A pseudo-terminal pair gives a real character device whose slave node can stand at several
    // tty names through links.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        QSKIP("no pseudo-terminal can be created here (posix_openpt/grantpt/unlockpt failed)");
    const QString slave = QString::fromLocal8Bit(::ptsname(master));
    // The slave is held open, as a port another program uses would be.
    const int held = ::open(QFile::encodeName(slave).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(held >= 0);

    QTemporaryDir dev;
    QTemporaryDir ttyClass;
    // All these names link to the same slave. Only some of them follow a recognised tty name
    // pattern.
    for (const char *name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS1", "ttyS0", "ttyS3", "ttyUSBx", "ttyXYZ1"})
        QVERIFY(QFile::link(slave, dev.filePath(QLatin1String(name))));
    // A regular file at a tty name is not a device and must be left out.
    QVERIFY(writeFile(dev.filePath(QStringLiteral("ttyUSB5")), "not a device"));
    // ttyUSB7 is a link to a name that does not exist.
    QVERIFY(QFile::link(dev.filePath(QStringLiteral("gone")), dev.filePath(QStringLiteral("ttyUSB7"))));
    QVERIFY(writeFile(ttyClass.filePath(QStringLiteral("ttyS1/type")), "4\n"));   // a UART
    QVERIFY(writeFile(ttyClass.filePath(QStringLiteral("ttyS0/type")), "0\n"));   // no UART behind the node

    const QList<SerialPortEntry> ports = listSerialDevices(dev.path(), ttyClass.path());
    QStringList names;
    for (const SerialPortEntry &p : ports) {
        names << p.name;
        // Each entry's path is its name inside the listed folder.
        QCOMPARE(p.path, dev.filePath(p.name));
    }
    // ttyUSB5 (a file), ttyUSB7 (dangling), ttyUSBx and ttyXYZ1 (names), ttyS0 (type 0) and ttyS3
    // (no type entry) are all dropped. The rest are sorted by prefix, then by number, so ttyUSB2
    // comes before ttyUSB10.
    QCOMPARE(names, (QStringList {"ttyACM0", "ttyS1", "ttyUSB2", "ttyUSB10"}));

    // The real list of this machine: existing devices, in the same order.
    const QList<SerialPortEntry> real = EnumPorts();
    for (const SerialPortEntry &p : real) {
        QVERIFY(QFileInfo::exists(p.path));
        QCOMPARE(p.path, QStringLiteral("/dev/") + p.name);
    }
    ::close(held);
    ::close(master);
#endif
}

void TestUpdateRules::comPortProbe()
{
#ifndef Q_OS_WIN
    QSKIP("COM ports are probed on Windows; elsewhere the serial devices of /dev are listed");
#else
    const QList<SerialPortEntry> ports = EnumPorts();
    QList<int> numbers;
    for (const SerialPortEntry &p : ports) {
        QVERIFY2(p.name.startsWith(QLatin1String("COM")), qPrintable(p.name));
        QCOMPARE(p.path, QStringLiteral("\\\\.\\") + p.name);
        // mid(3) drops "COM", so COM15 gives 15. is_sorted then checks numeric order rather than
        // text order, which would put COM15 before COM3.
        numbers << p.name.mid(3).toInt();
    }
    QVERIFY(std::is_sorted(numbers.begin(), numbers.end()));

    // The ports the test run provides (scripts/windows maps them in its Wine prefix), as "3,15".
    const QStringList provided =
        qEnvironmentVariable("QUILTOR_TEST_COM_PORTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (provided.isEmpty())
        QSKIP("no COM ports are provided for this run (QUILTOR_TEST_COM_PORTS)");
    for (const QString &n : provided)
        QVERIFY2(numbers.contains(n.toInt()), qPrintable(QStringLiteral("COM%1 not listed").arg(n)));

    // A port that another program holds open is listed all the same.
    const QString held = QStringLiteral("\\\\.\\COM") + provided.first();
    // A share mode of 0 opens the port exclusively, so other opens fail while it is held, yet the
    // listing must still include it.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(held.utf16()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    QVERIFY2(h != INVALID_HANDLE_VALUE, qPrintable(QStringLiteral("cannot open %1: error %2").arg(held).arg(GetLastError())));
    bool listed = false;
    for (const SerialPortEntry &p : EnumPorts())
        listed = listed || p.path == held;
    // The handle is closed before the final check, so a failing QVERIFY2 does not return with the
    // port still open.
    CloseHandle(h);
    QVERIFY2(listed, qPrintable(held));
#endif
}

void TestUpdateRules::echoLoopback_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("automatic") << int(IcmpEchoClient::SocketKind::Automatic);
    QTest::newRow("raw") << int(IcmpEchoClient::SocketKind::Raw);
    QTest::newRow("datagram") << int(IcmpEchoClient::SocketKind::Datagram);
}

void TestUpdateRules::echoLoopback()
{
    QFETCH(int, kind);
    // The row stores the enum as an int; it is cast back here.
    const auto socketKind = IcmpEchoClient::SocketKind(kind);
    // Set only for the run started inside the private network namespace below.
    const bool inOwnNamespace = qEnvironmentVariableIsSet("QUILTOR_TEST_NETNS");
#ifdef Q_OS_WIN
    // The ICMP helper API is the one kind there is; the Linux socket kinds do not apply.
    if (socketKind != IcmpEchoClient::SocketKind::Automatic)
        QSKIP("Windows has one ICMP echo client, the ICMP helper API");
#else
    if (socketKind == IcmpEchoClient::SocketKind::Datagram && !inOwnNamespace) {
        // The datagram socket needs ping_group_range to take our group in; that is changed only in a
        // network namespace of this test's own, where this test runs again.
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        const QString ip = QStandardPaths::findExecutable(QStringLiteral("ip"));
        char ns[128] = {};
        // readlink writes no terminating NUL. The zeroed buffer leaves room for one, and n is
        // passed on as the length at HOST_NS.
        const ssize_t n = ::readlink("/proc/self/ns/net", ns, sizeof ns - 1);
        if (unshare.isEmpty() || ip.isEmpty() || n <= 0)
            QSKIP("unshare, ip or the namespace link is missing: the datagram socket is not tried");
        // Exit 97 means the namespace did not change, 98 means loopback could not be brought up,
        // and 99 means ping_group_range could not be written. Otherwise the script execs its
        // remaining arguments.
        const QString script = QStringLiteral(
            "[ \"$(readlink /proc/self/ns/net)\" != \"$HOST_NS\" ] || exit 97\n"
            "\"$IP\" link set lo up || exit 98\n"
            "echo \"0 2147483647\" > /proc/sys/net/ipv4/ping_group_range || exit 99\n"
            "exec \"$@\"\n");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOST_NS"), QString::fromLatin1(ns, int(n)));
        env.insert(QStringLiteral("IP"), ip);
        env.insert(QStringLiteral("QUILTOR_TEST_NETNS"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        // unshare -n runs sh -c with the script. "sh" becomes $0, and the test binary with the
        // single test function echoLoopback:datagram becomes "$@".
        p.start(unshare, {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                          QStringLiteral("sh"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("echoLoopback:datagram")});
        QVERIFY(p.waitForFinished(60000));
        const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        // Exit codes 97 to 99, or an error printed by unshare, mean no private namespace was
        // available. That is a skip, not a failure.
        if (p.exitCode() >= 97 || output.contains(QLatin1String("unshare:")))
            QSKIP(qPrintable(QStringLiteral("no network namespace of our own (exit %1): %2")
                                 .arg(p.exitCode())
                                 .arg(output.trimmed())));
        QVERIFY2(p.exitCode() == 0, qPrintable(output));
        // A skip inside the inner run would still exit with 0, so its output is searched for SKIP
        // too.
        QVERIFY2(!output.contains(QLatin1String("SKIP")), qPrintable(output));
        // The outer run's verdict is the inner run's; nothing else is tried here.
        return;
    }
#endif

    IcmpEchoClient client(socketKind);
    const EchoResult r = client.echo(0x7F000001, QByteArray(kEchoDataTail), 400);
    // Inside the test's own namespace the socket must open, so a failure there is not skipped.
    if (r.status == EchoResult::Status::Failed && !inOwnNamespace)
        QSKIP(qPrintable(QStringLiteral("no ICMP socket may be opened here: %1").arg(r.error)));
    QCOMPARE(r.status, EchoResult::Status::Answered);
    // sizeof counts the array's terminating NUL, so the bytes echoed are one fewer.
    QCOMPARE(r.bytes, int(sizeof kEchoDataTail) - 1);
    if (socketKind != IcmpEchoClient::SocketKind::Automatic)
        QCOMPARE(client.socketKind(), socketKind);
    // A second request on the same socket gets its own answer.
    QCOMPARE(client.echo(0x7F000001, QByteArray("x") + kEchoDataTail, 400).bytes, int(sizeof kEchoDataTail));

    // The whole check: two answers, found at once.
    if (socketKind == IcmpEchoClient::SocketKind::Automatic) {
        // Only the automatic kind runs the full check against loopback: two requests, both
        // answered.
        const ConnectionCheckResult check = runConnectionCheck(QStringLiteral("127.0.0.1"));
        QCOMPARE(check.outcome, ConnectionCheckResult::Outcome::Found);
        QCOMPARE(check.attempts, 2);
        QCOMPARE(check.answered, 2);
    }
}

namespace {

// Answers by a script: 'a' answered, 's' silent, 'e' answered without data, 'f' failure.
class ScriptedPinger : public Pinger
{
public:
    // The script is kept as given; it is never consumed, only indexed by the call count.
    explicit ScriptedPinger(QByteArray script)
        : m_script(std::move(script))
    {
    }
    EchoResult echo(quint32 address, const QByteArray &data, int) override
    {
        ++calls;
        lastAddress = address;
        lastData = data;
        // Call n uses letter n-1, clamped to the last letter so the last one repeats; an empty
        // script is always silent. For example, "ssa" gives silence on calls 1 and 2 and answers
        // from call 3 onward.
        const char c = m_script.isEmpty() ? 's' : m_script.at(qMin<qsizetype>(calls - 1, m_script.size() - 1));
        EchoResult r;
        if (c == 'a') {
            r.status = EchoResult::Status::Answered;
            // Reports as many bytes as were sent. 'e' leaves bytes at EchoResult's default.
            r.bytes = int(data.size());
        } else if (c == 'e') {
            r.status = EchoResult::Status::Answered;
        } else if (c == 'f') {
            // Only the error text is set; the status keeps EchoResult's default.
            r.error = QStringLiteral("socket refused");
        } else {
            r.status = EchoResult::Status::NoAnswer;
            // Each silent request takes 20 ms, so a silent script uses up the budget after a
            // bounded number of calls.
            QThread::msleep(20);
        }
        return r;
    }
    // Public so each test can read how many requests were made and what the last one carried.
    int calls = 0;
    quint32 lastAddress = 0;
    QByteArray lastData;

private:
    QByteArray m_script;
};

} // namespace

void TestUpdateRules::connectionCheckRules_data()
{
    QTest::addColumn<QByteArray>("script");   // the last letter repeats
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("calls");           // -1: many (until the budget ends)
    QTest::newRow("two answers") << QByteArray("a") << 0 << 2;
    QTest::newRow("silent") << QByteArray("s") << 1 << -1;
    QTest::newRow("answers without data do not count") << QByteArray("e") << 1 << -1;
    // The one answer is followed by endless silence, so two answers never come and the budget runs
    // out.
    QTest::newRow("an answer then silence") << QByteArray("as") << 1 << -1;
    // Calls 1 and 2 are silent and calls 3 and 4 are answered, so the check stops after four
    // calls.
    QTest::newRow("silence then two answers") << QByteArray("ssa") << 0 << 4;
    // Call 2 fails and ends the check at once; that failed request is not heard as a reply.
    QTest::newRow("client failure") << QByteArray("af") << 2 << 2;
}

void TestUpdateRules::connectionCheckRules()
{
    QFETCH(QByteArray, script);
    QFETCH(int, outcome);
    QFETCH(int, calls);
    ConnectionCheckTiming timing;
    timing.budgetMs = 1000;   // room for a busy machine: "many" means more than three

    // The same rules whether the check blocks (command line) or runs on the event loop (windows).
    for (const bool onEventLoop : {false, true}) {
        const char *way = onEventLoop ? "event loop" : "blocking";
        ScriptedPinger pinger(script);
        int replies = 0;
        int loopTurns = 0;
        ConnectionCheckResult r;
        if (onEventLoop) {
            ConnectionCheck check;
            std::optional<ConnectionCheckResult> got;
            // The lambdas capture locals by reference. The check is destroyed at the end of this
            // block, which drops the connections before the locals go.
            connect(&check, &ConnectionCheck::replied, this, [&] { ++replies; });
            connect(&check, &ConnectionCheck::finished, this, [&](const ConnectionCheckResult &res) { got = res; });
            QTimer turn;
            connect(&turn, &QTimer::timeout, this, [&] { ++loopTurns; });
            // A zero-interval timer fires once per event-loop turn, so loopTurns counts the turns.
            turn.start(0);
            check.start(QStringLiteral("127.0.0.1"), &pinger, timing);
            QVERIFY(check.isRunning());
            // Spins the event loop for up to 10 s until finished has delivered a result.
            QTRY_VERIFY_WITH_TIMEOUT(got.has_value(), 10000);
            QVERIFY(!check.isRunning());
            r = *got;
            // The loop kept turning while requests were under way.
            QVERIFY2(loopTurns >= pinger.calls, way);
        } else {
            // The blocking form reports each reply through the callback instead of a signal.
            r = runConnectionCheck(QStringLiteral("127.0.0.1"), &pinger, timing,
                                   [&](const EchoResult &) { ++replies; });
        }
        QVERIFY2(int(r.outcome) == outcome, way);
        if (calls >= 0)
            QVERIFY2(pinger.calls == calls, way);
        else
            QVERIFY2(pinger.calls > 3, way);
        QCOMPARE(pinger.lastAddress, quint32(0x7F000001));
        // The data ends with the alphabet tail and is at most 28 bytes long.
        QVERIFY(pinger.lastData.endsWith("abcdefghijklmnopqrstuvwa"));
        QVERIFY(pinger.lastData.size() <= 28);
        // Every request that was answered or timed out is heard.
        QVERIFY2(replies == (r.outcome == ConnectionCheckResult::Outcome::Failed ? pinger.calls - 1 : pinger.calls), way);
    }
}

void TestUpdateRules::nonNumericHostSendsNothing_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("name") << QStringLiteral("localhost");
    QTest::newRow("letters in a field") << QStringLiteral("192.168.abc.1");
    QTest::newRow("blank in a field") << QStringLiteral("127.0.0. 1");
    QTest::newRow("three fields") << QStringLiteral("127.0.1");
    QTest::newRow("above 255") << QStringLiteral("127.0.0.256");
    QTest::newRow("hexadecimal") << QStringLiteral("0x7f.0.0.1");
    // Four empty fields.
    QTest::newRow("empty fields") << QStringLiteral("...");
}

void TestUpdateRules::nonNumericHostSendsNothing()
{
    QFETCH(QString, host);
    ScriptedPinger pinger("a");
    // The host is refused before any request, so the pinger is never called and an error is given.
    const ConnectionCheckResult r = runConnectionCheck(host, &pinger);
    QCOMPARE(r.outcome, ConnectionCheckResult::Outcome::Failed);
    QCOMPARE(pinger.calls, 0);
    QVERIFY(!r.error.isEmpty());
}

// Which files an updater's instructions name are the configuration's bank files, kept in the
// record of the send: those in its "bin" folder itself, however the path is spelt.
void TestUpdateRules::bankFilesOfASend_data()
{
    QTest::addColumn<QString>("file");   // below the program folder P; the configuration is P/PROJECTS/A
    QTest::addColumn<bool>("bank");
    QTest::newRow("a bank file") << "PROJECTS/A/bin/bank1.bin" << true;
    QTest::newRow("spelt with . and ..") << "PROJECTS/./A/../A/bin/bank2.bin" << true;
    QTest::newRow("firmware image") << "MASTER/Sim42893_K.sim" << false;
    QTest::newRow("a folder named like bin") << "PROJECTS/A/bin2/bank1.bin" << false;
    // A MASTER folder that lies below "bin" (a program folder inside the configuration):
    // a check of the path's start took its firmware images for bank files.
    QTest::newRow("firmware below bin") << "PROJECTS/A/bin/MASTER/Sim42893_K.sim" << false;
}

void TestUpdateRules::bankFilesOfASend()
{
    QFETCH(QString, file);
    QFETCH(bool, bank);
    // cleanPath gives forward slashes; the paths compared are then made native.
    const QString program = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/Quiltor Program");
    const QString config = QDir::toNativeSeparators(program + QStringLiteral("/PROJECTS/A"));
    const QString named = QDir::toNativeSeparators(program + QLatin1Char('/') + file);
    // bankFilesAmong keeps only the names directly in config's bin folder. For example,
    // PROJECTS/./A/../A/bin/bank2.bin resolves to PROJECTS/A/bin/bank2.bin and is kept.
    QCOMPARE(bankFilesAmong({named}, config), bank ? QStringList {named} : QStringList());
}

// Creates the application object and runs every private slot, with each data row in turn.
QTEST_MAIN(TestUpdateRules)
#include "tst_update_rules.moc"
