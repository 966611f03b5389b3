// The bank files are compared whole against bytes laid out here by hand, field by
// field, so that a wrong offset, width or order in the builder shows up.
#include "Configuration.h"
#include "ImageTestSupport.h"
#include "TestSupport.h"
#include "UComon.h"
#include "USaveBincc.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Little-endian block builder, independent of the code under test.
struct Block
{
    // The bytes of the block, fixed in size by the constructor; every setter below writes into
    // them in place, and the comparisons read `.b` whole.
    QByteArray b;
    // Starts with `n` zero bytes, so any field a test does not set is expected to be zero in the
    // built file.
    explicit Block(int n)
        : b(n, '\0')
    {
    }
    // Keeps only the low 8 bits of `v`; the wider setters are built on this one, so every byte of
    // the block passes through here.
    Block &u8(int at, quint32 v)
    {
        b[at] = char(v & 0xFF);
        return *this;
    }
    // Little-endian: 0x2710 (10000) becomes the bytes 10 27 at `at` and `at`+1.
    Block &u16(int at, quint32 v) { return u8(at, v).u8(at + 1, v >> 8); }
    // Two little-endian halves, low half first: 0x80000 becomes 00 00 08 00.
    Block &u32(int at, quint32 v) { return u16(at, v & 0xFFFF).u16(at + 2, v >> 16); }
    Block &ip(int at, int a, int b2, int c, int d) { return u8(at, a).u8(at + 1, b2).u8(at + 2, c).u8(at + 3, d); }
    // Copies the raw bytes only and adds no terminator; a terminator or padding that a field needs
    // must already be zero in the block.
    Block &text(int at, const QByteArray &s)
    {
        for (int i = 0; i < s.size(); ++i)
            b[at + i] = s[i];
        return *this;
    }
    // Stores the byte sum of 0..2043 at 2044.
    Block &sealed()
    {
        // The sum runs over unsigned bytes and is stored little-endian in the last four bytes of a
        // 2048-byte record; sealing must come after every other field is set, or the stored sum no
        // longer matches.
        quint32 sum = 0;
        for (int i = 0; i < 2044; ++i)
            sum += quint8(b[i]);
        return u32(2044, sum);
    }
    // Reads the 4-byte sum back little-endian, for checking a sealed block against a known total.
    quint32 sumAt2044() const
    {
        return quint8(b[2044]) | quint8(b[2045]) << 8 | quint8(b[2046]) << 16 | quint32(quint8(b[2047])) << 24;
    }
};

// The bank1 record a build writes with no documents, except the table address at 0x708 and the
// sum, which each caller adds because bank1 and bank_ESP32_1 differ there; for example, serial
// speeds of 125000 at 0x000 and 0x004, 8 data bits in the eight bytes from 0x1B4, and ports 10000
// and 10001.
Block defaultBank1()
{
    Block r(2048);
    r.u32(0x000, 125000).u32(0x004, 125000).u32(0x00C, 9600).u16(0x010, 8);
    r.ip(0x028, 192, 168, 2, 205).ip(0x02C, 255, 255, 255, 0).ip(0x030, 255, 255, 255, 255);
    r.u16(0x034, 10000).u16(0x036, 10001).u16(0x038, 10001);
    for (int i = 0; i < 8; ++i)
        r.u8(0x1B4 + i, 8);
    return r;
}

// The 2048-byte head of bank_k without documents: one speed of 250000, two 9600/8-bit serial
// settings at 0x00C and 0x03C, and the same address, mask, gateway and ports as bank1; the table
// address and sum are left to the caller.
Block defaultBankKHead()
{
    Block r(2048);
    r.u32(0x000, 250000).u32(0x00C, 9600).u16(0x010, 8).u32(0x03C, 9600).u16(0x040, 8);
    r.ip(0x028, 192, 168, 2, 205).ip(0x02C, 255, 255, 255, 0).ip(0x030, 255, 255, 255, 255);
    r.u16(0x034, 10000).u16(0x036, 10001).u16(0x038, 10001);
    return r;
}

// The three rows of the fixtures' var.xml in the 8-byte and the 7-byte layouts.
QByteArray fixtureEntries8()
{
    // Three 8-byte entries, 24 bytes, which the plain table pads to 16384 bytes and the Wi-Fi
    // table to 16000.
    return QByteArray::fromHex(QByteArray("030102 0a 6400 9001"
                                          "01f711 c8 ffff 0000"
                                          "0405f7 7f 0201 3412")
                                   .replace(' ', ""));
}
// The same three rows as bank_A stores them, 7 bytes each, with the bytes of each entry in a
// different order from the 8-byte layout.
QByteArray fixtureEntries7()
{
    return QByteArray::fromHex(QByteArray("03 6400 02 9001 0a"
                                          "01 ffff 11 0000 c8"
                                          "04 0201 f7 3412 7f")
                                   .replace(' ', ""));
}

using Elements = QList<QPair<QString, QString>>;

// "A=1;B=x" as element name/text pairs.
Elements parseElements(const QString &description)
{
    // Each part is split at its first '=', so "TIME_OUT=" gives an element with empty text, which
    // the fallback tests rely on; empty parts between two ';' are dropped.
    Elements out;
    for (const QString &part : description.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        out.append({part.left(eq), part.mid(eq + 1)});
    }
    return out;
}

// Element text is HTML-escaped before it goes in, so a value holding '<' or '&' still gives a
// well-formed document; the version comment follows the root element, as in the fixtures.
QByteArray parGenXml(const Elements &elements)
{
    QByteArray s = "<General_Parameter>\n";
    for (const auto &[name, text] : elements)
        s += "  <" + name.toUtf8() + ">" + text.toHtmlEscaped().toUtf8() + "</" + name.toUtf8() + ">\n";
    return s + "</General_Parameter>\n<!--SW_VERSION = 2.711-->\n";
}

// Row i has TCP_ADDRESS i and RTU_ADDRESS i + 1000, so each entry in the built tables can be
// matched back to its row; rowLimit builds its expected entries from the same numbers.
QByteArray varXml(int rows)
{
    QByteArray s = "<TCP_TO_RTU>\n";
    for (int i = 0; i < rows; ++i)
        s += QStringLiteral("<row DATA_TYPE=\"3\" TCP_ADD_DEV=\"1\" TCP_ADDRESS=\"%1\" RTU_ADD_DEV=\"2\" RTU_ADDRESS=\"%2\" "
                            "N_POINT=\"1\" MNEMONIC=\"r\"/>\n")
                 .arg(i)
                 .arg(i + 1000)
                 .toUtf8();
    return s + "</TCP_TO_RTU>\n<!--SW_VERSION = 2.711-->\n";
}

// The elements that bank_A reads without a fallback, so that its block gets filled.
const char *const kStrictBankA = "TCP_IP1=10;TCP_IP2=1;TCP_IP3=2;TCP_IP4=3;TCP_SUB1=255;TCP_SUB2=255;TCP_SUB3=0;"
                                 "TCP_SUB4=0;TCP_GAT1=10;TCP_GAT2=1;TCP_GAT3=0;TCP_GAT4=254;TCP_PORT=502;BAUD=7;"
                                 "PARITY=0;TIME_OUT=1000;MODE=1;SEL_SER=0;";

// The images are built and then written; when the build fails, WriteBankFiles is never called.
// `*error` receives the text even on success, so callers only read it after a failure.
bool buildAndWrite(const QString &folder, QString *error = nullptr)
{
    QString e;
    const std::optional<ConfigurationImages> images = BuildConfigurationImages(folder, &e);
    const bool ok = images && WriteBankFiles(*images, folder, &e);
    if (error)
        *error = e;
    return ok;
}

// Reads `width` bytes little-endian from `at`; a width above 4 would shift past the 32 bits of the
// result, and every field checked here is 1, 2 or 4 bytes.
quint32 fieldAt(const QByteArray &bytes, int at, int width)
{
    quint32 v = 0;
    for (int i = 0; i < width; ++i)
        v |= quint32(quint8(bytes[at + i])) << (8 * i);
    return v;
}

// "file@0x1A8:1=3;..." checked against the built files.
void checkFields(const QMap<QString, QByteArray> &files, const QString &description)
{
    // Each part has the form "file@offset:width=value"; a failed parse or a missing file stops the
    // test with that part named in the message.
    for (const QString &part : description.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString file = part.section(QLatin1Char('@'), 0, 0);
        const QString rest = part.section(QLatin1Char('@'), 1);
        bool ok = false;
        // Base 0 lets the offset be written in hex with "0x", as every row in this file does, or
        // in decimal.
        const int at = rest.section(QLatin1Char(':'), 0, 0).toInt(&ok, 0);
        QVERIFY(ok);
        // The width is parsed without a check, so a malformed width shows up only as a wrong value
        // in the comparison.
        const int width = rest.section(QLatin1Char(':'), 1).section(QLatin1Char('='), 0, 0).toInt();
        const quint32 expected = rest.section(QLatin1Char('='), 1).toUInt(&ok, 0);
        QVERIFY2(ok, qPrintable(part));
        QVERIFY2(files.contains(file), qPrintable(file));
        QVERIFY2(fieldAt(files[file], at, width) == expected,
                 qPrintable(QStringLiteral("%1: got %2").arg(part).arg(fieldAt(files[file], at, width))));
    }
}

} // namespace

// Each test builds into its own subfolder of one temporary folder that lives as long as the test
// object; tests that reuse a name clear the folder first.
class TestImage : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void defaultsWithoutDocuments();
    void plainFixtureWholeFiles();
    void wifiFixtureWholeFiles();
    void plainRecordFields_data();
    void plainRecordFields();
    void wifiRecordFields_data();
    void wifiRecordFields();
    void textFields_data();
    void textFields();
    void bankAStopsAtFirstFailedRead();
    void bankAWithoutParameters();
    void bankAFallbacks();
    void rowLimit_data();
    void rowLimit();
    void disabledFunctionMask_data();
    void disabledFunctionMask();
    void readDeviceVariant_data();
    void readDeviceVariant();
    void deviceSelectTwoWritesOnlyWiFiFiles();
    void rootIsTheDocumentElement();
    void nonElementRow();
    void malformedDocument_data();
    void malformedDocument();
    void malformedLateInLargeTable();
    void unwritableBin();
    void failedWriteKeepsOldFiles();
    void checksumIsPlainByteSum();
    void cliFailures();

private:
    // Holds every configuration folder the tests make; it is removed with the test object, and
    // init only checks that it could be created.
    QTemporaryDir m_dir;
    QString folder(const QString &name) const { return m_dir.filePath(name); }
    QString makeConfig(const QString &name, const QString &parGenSpec, bool wifi, int rows = 0);
};

void TestImage::init()
{
    QVERIFY(m_dir.isValid());
}

// The folder is removed first, so the rows of a data-driven test never see each other's files; the
// configuration always gets a ParGen.xml and never an EnableFunctions.xml.
QString TestImage::makeConfig(const QString &name, const QString &parGenSpec, bool wifi, int rows)
{
    const QString f = folder(name);
    QDir(f).removeRecursively();
    QDir().mkpath(f);
    Elements e = parseElements(parGenSpec);
    // A Wi-Fi configuration is made by putting Device_Select=1 ahead of the test's own elements,
    // so the test's elements need not name the variant.
    if (wifi)
        e.prepend({QStringLiteral("Device_Select"), QStringLiteral("1")});
    writeFile(QDir(f).filePath(QStringLiteral("ParGen.xml")), parGenXml(e));
    // With `rows` at 0 there is no var.xml at all, which makes the table empty rather than holding
    // an empty document.
    if (rows > 0)
        writeFile(QDir(f).filePath(QStringLiteral("var.xml")), varXml(rows));
    return f;
}

void TestImage::defaultsWithoutDocuments()
{
    // The folder has no documents at all, so every field comes from the builder's defaults.
    const QString f = folder(QStringLiteral("empty"));
    QDir().mkpath(f);
    QString error;
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));   // "bin" is created on the way

    const auto files = readBin(f);
    // The plain variant writes six files; readBin's keys come back sorted, which fixes the order
    // compared here.
    QCOMPARE(files.keys(), QStringList({"bank1.bin", "bank2.bin", "bank_A.bin", "bank_ESP32_1.bin",
                                        "bank_ESP32_2.bin", "bank_k.bin"}));

    // Worked sum: the two 125000 speeds give 305 each, 9600 gives 165, the data bits 8, the
    // address 567, the mask 765, the broadcast 1020, the ports 55 + 56 + 56, the eight 8s 64, and
    // 0x80000 gives 8, for 3374.
    const Block bank1 = defaultBank1().u32(0x708, 0x80000).sealed();
    // 3374 is 0x0D2E, which is why the file's last four bytes are 2e 0d 00 00.
    QCOMPARE(bank1.sumAt2044(), 3374u);
    QCOMPARE(files["bank1.bin"].mid(2044), QByteArray::fromHex("2e0d0000"));
    QCOMPARE(files["bank1.bin"], bank1.b);

    // The ESP32 record differs only in its table address: 0x310000 contributes 0x31, 49, in place
    // of 8, so its sum is 3366 + 49 = 3415.
    const Block esp = defaultBank1().u32(0x708, 0x310000).sealed();
    QCOMPARE(esp.sumAt2044(), 3415u);
    QCOMPARE(files["bank_ESP32_1.bin"], esp.b);

    // Worked sum: 250000 gives 355, the two 9600/8 pairs 173 each, addresses 2352, ports 167, and
    // 0x68800 gives 136 + 6, for 3362.
    const Block head = defaultBankKHead().u32(0x238, 0x68800).sealed();
    QCOMPARE(head.sumAt2044(), 3362u);
    // bank_k is its 2048-byte head followed by a 16384-byte table, here empty.
    QCOMPARE(files["bank_k.bin"], head.b + QByteArray(16384, '\0'));

    // With no var.xml the tables are all zeros but keep their full size: 16384 for bank2 and
    // bank_ESP32_2, 16000 for bank_A.
    QCOMPARE(files["bank2.bin"], QByteArray(16384, '\0'));
    QCOMPARE(files["bank_ESP32_2.bin"], QByteArray(16384, '\0'));
    QCOMPARE(files["bank_A.bin"], QByteArray(16000, '\0'));
}

void TestImage::plainFixtureWholeFiles()
{
    const QString f = folder(QStringLiteral("plain"));
    copyFolderFiles(imageFixture(QStringLiteral("plain")), f);
    QString error;
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
    const auto files = readBin(f);

    // Even parity with two stop bits and 8 data bits: the stop bits drop to 0.
    Block head(2048);
    // PARITY 2 becomes 2 at 0x012, and the stop-bit code becomes 0 at 0x014 because this plain
    // fixture uses 8 data bits with parity; the same three settings repeat at 0x03C for the second
    // port.
    head.u32(0x000, 250000).u32(0x00C, 19200).u16(0x010, 8).u16(0x012, 2).u32(0x014, 0);
    head.u32(0x020, 1500).u32(0x024, 20).ip(0x028, 10, 1, 2, 3).ip(0x02C, 255, 255, 0, 0).ip(0x030, 10, 1, 0, 254);
    head.u16(0x034, 2007).u16(0x036, 5020).u16(0x038, 5020).u16(0x03A, 0x2E);
    head.u32(0x03C, 19200).u16(0x040, 8).u16(0x042, 2).u32(0x044, 0).u8(0x061, 0x11).u16(0x068, 0xFADF);
    head.u32(0x234, 3).u32(0x238, 0x68800).u32(0x294, 0x00010008).u32(0x298, 5).sealed();
    // The plain table holds the three fixture rows followed by zeros up to 16384 bytes; bank2,
    // bank_ESP32_2 and the tail of bank_k must all match it.
    QByteArray table = fixtureEntries8() + QByteArray(16384 - 24, '\0');
    QCOMPARE(files["bank_k.bin"], head.b + table);

    Block bank1(2048);
    bank1.u32(0x000, 125000).u32(0x004, 125000).u32(0x00C, 9600).u16(0x010, 8);
    bank1.u32(0x020, 1500).u32(0x024, 20).ip(0x028, 10, 1, 2, 3).ip(0x02C, 255, 255, 0, 0).ip(0x030, 10, 1, 0, 254);
    bank1.u16(0x034, 2007).u16(0x036, 5020).u16(0x038, 5020).u8(0x061, 0x2E).u16(0x068, 0xFADF);
    // The speed slots are 4 bytes each from 0x190, so slot 3 is 0x19C and slot 4 is 0x1A0; the
    // parity and stop bytes from 0x1A8 sit at the same slot positions.
    bank1.u32(0x190 + 12, 19200).u32(0x190 + 16, 19200).u8(0x1A8 + 3, 2).u8(0x1A8 + 4, 2);
    for (int i = 0; i < 8; ++i)
        bank1.u8(0x1B4 + i, 8);
    bank1.u32(0x5F0, 0x11).u32(0x704, 3).u32(0x734, 0x00010008).u32(0x738, 5);
    // The copy is taken before the table address and the sum are set, so each record receives its
    // own address and its own sum.
    Block esp = bank1;
    // The chained calls change `bank1` itself before the comparison; `esp` is unaffected because
    // it was copied first.
    QCOMPARE(files["bank1.bin"], bank1.u32(0x708, 0x80000).sealed().b);
    QCOMPARE(files["bank_ESP32_1.bin"], esp.u32(0x708, 0x310000).sealed().b);
    QCOMPARE(files["bank2.bin"], table);
    QCOMPARE(files["bank_ESP32_2.bin"], table);

    // The 16000-byte bank_A holds the 7-byte entries from 0, then a parameter block from 15000
    // with the address, mask, gateway, port, the two SNMP texts in 14-byte fields, and single-byte
    // and 2-byte settings after them.
    Block bankA(16000);
    bankA.text(0, fixtureEntries7());
    // 5020 at 15012 is the TCP port, which bank1 stores at 0x036 and 0x038.
    bankA.ip(15000, 10, 1, 2, 3).ip(15004, 255, 255, 0, 0).ip(15008, 10, 1, 0, 254).u16(15012, 5020);
    bankA.text(15014, "public").text(15028, "private");
    bankA.u8(15042, 4).u8(15043, 2).u16(15044, 1500).u16(15046, 40001).u8(15048, 1).u16(15049, 3).u8(15051, 1);
    bankA.u8(15055, 1).u8(15056, 1).u8(15057, 0).u8(15058, 1).u8(15059, 1).u8(15060, 1).u8(15061, 1);
    bankA.u8(15062, 0).u8(15063, 1).u16(15064, 20);
    QCOMPARE(files["bank_A.bin"], bankA.b);

    // The two device kinds share everything but the table address and the checksum.
    for (int i = 0; i < 2048; ++i) {
        // Bytes 0x708..0x70B hold the table address, and 2044 onward the sum; every other byte
        // must be the same in the two bank1 records.
        if ((i < 0x708 || i > 0x70B) && i < 2044)
            QCOMPARE(files["bank1.bin"][i], files["bank_ESP32_1.bin"][i]);
    }
    // The table bank_k carries after its head and bank2 are the same bytes.
    QCOMPARE(files["bank_k.bin"].mid(2048), files["bank2.bin"]);
}

void TestImage::wifiFixtureWholeFiles()
{
    const QString f = folder(QStringLiteral("wifi"));
    copyFolderFiles(imageFixture(QStringLiteral("wifi")), f);
    QString error;
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
    const auto files = readBin(f);
    // A Wi-Fi build writes only bank1 and bank2; the other four names are not written.
    QCOMPARE(files.keys(), QStringList({"bank1.bin", "bank2.bin"}));

    // No parity conversion here, stop bits are the code plus one, and neither the
    // function mask (3 and 16 are off in the fixture) nor the plain-only fields are set.
    Block r = defaultBank1();
    // These fields start from the no-document bank1 and overwrite only what the Wi-Fi fixture
    // sets, so any field the loader wrongly fills shows up as a difference.
    r.u32(0x020, 2000).u32(0x024, 30).ip(0x028, 192, 168, 1, 50).ip(0x02C, 255, 255, 255, 0);
    r.ip(0x030, 255, 255, 255, 255).u16(0x036, 502).u16(0x038, 502).u8(0x061, 0x10);
    r.u32(0x190, 57600).u32(0x198, 115200).u8(0x1A8, 3).u8(0x1AE, 2).u8(0x1B4, 7);
    r.text(0x47C, "PlantNet").text(0x49C, "s3cret!");
    r.u16(0x4E8, 0x01).u8(0x4EA, 1).u8(0x4EB, 2).ip(0x4EC, 10, 0, 0, 100).ip(0x4F0, 255, 255, 255, 0);
    r.u32(0x4F4, 3600).u8(0x4F8, 5).u8(0x4F9, 0).u8(0x4FA, 6).u8(0x4FB, 0);
    r.ip(0x4FC, 10, 0, 0, 1).ip(0x500, 255, 255, 255, 0).ip(0x504, 10, 0, 0, 254);
    r.text(0x514, "gw-line-3").ip(0x53C, 9, 9, 9, 9).ip(0x58C, 1, 1, 1, 1);
    r.u32(0x704, 3).u32(0x708, 0x80000).sealed();
    QCOMPARE(files["bank1.bin"], r.b);
    // The Wi-Fi table is 16000 bytes, against the plain 16384, with the same 8-byte entries.
    QCOMPARE(files["bank2.bin"], fixtureEntries8() + QByteArray(16000 - 24, '\0'));
}

void TestImage::plainRecordFields_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<QString>("expected");

    // Speed table: bank1 slots 3 and 4, bank_k 0x00C and 0x03C.
    QTest::newRow("BAUD 3") << "BAUD=3" << "bank1.bin@0x19C:4=9600;bank1.bin@0x1A0:4=9600;bank_k.bin@0x00C:4=9600;bank_k.bin@0x03C:4=9600";
    // BAUD 11 is 1000000 and lands in slot 3 only; BAUD 15 in the next row fills slot 4 instead,
    // so each code has its own slot.
    QTest::newRow("BAUD 11") << "BAUD=11" << "bank1.bin@0x19C:4=1000000;bank_k.bin@0x00C:4=1000000";
    QTest::newRow("BAUD 15") << "BAUD=15" << "bank1.bin@0x1A0:4=12000000;bank_k.bin@0x03C:4=12000000";
    QTest::newRow("BAUD 16") << "BAUD=16" << "bank1.bin@0x19C:4=9600;bank_k.bin@0x00C:4=9600";
    QTest::newRow("BAUD missing") << "MODE=0" << "bank1.bin@0x19C:4=115200;bank_k.bin@0x00C:4=115200";
    // Only the low 8 bits of BAUD are used: 257 & 0xFF is 1, which gives 2400.
    QTest::newRow("BAUD low byte") << "BAUD=257" << "bank1.bin@0x19C:4=2400;bank_k.bin@0x00C:4=2400";
    // Text that is not a number falls back to 115200 like a missing BAUD, while code 16 in the row
    // above gives 9600.
    QTest::newRow("BAUD not a number") << "BAUD=fast" << "bank_k.bin@0x00C:4=115200";

    // Parity, data bits and stop bits.
    QTest::newRow("odd, 2 stop, 8 bits") << "PARITY=3;StopBit_RS485=1;DATABITS=0"
                                         << "bank_k.bin@0x012:2=1;bank_k.bin@0x042:2=1;bank_k.bin@0x014:4=0;"
                                            "bank_k.bin@0x044:4=0;bank_k.bin@0x010:2=8;bank1.bin@0x1AB:1=1;"
                                            "bank1.bin@0x1AC:1=1;bank1.bin@0x1B1:1=0;bank1.bin@0x1B7:1=8";
    // With 7 data bits, stop code 1 becomes 2 despite the parity; in the row above, 8 bits with
    // parity brought it to 0.
    QTest::newRow("odd, 2 stop, 7 bits") << "PARITY=3;StopBit_RS485=1;DATABITS=1"
                                         << "bank_k.bin@0x012:2=1;bank_k.bin@0x014:4=2;bank_k.bin@0x044:4=2;"
                                            "bank_k.bin@0x010:2=7;bank_k.bin@0x040:2=7;bank1.bin@0x1B1:1=2;"
                                            "bank1.bin@0x1B2:1=2;bank1.bin@0x1B7:1=7;bank1.bin@0x1B8:1=7";
    // Without parity, stop code 1 becomes 2 at any data width.
    QTest::newRow("none, 2 stop") << "PARITY=0;StopBit_RS485=1" << "bank_k.bin@0x014:4=2;bank1.bin@0x1B1:1=2";
    QTest::newRow("even") << "PARITY=2" << "bank_k.bin@0x012:2=2;bank1.bin@0x1AB:1=2";
    // PARITY 1 maps to 0 like no parity, which is why the stop bits are not dropped here.
    QTest::newRow("parity 1 is none") << "PARITY=1;StopBit_RS485=1" << "bank_k.bin@0x012:2=0;bank_k.bin@0x014:4=2";
    // A stop code other than 1 is stored unchanged.
    QTest::newRow("stop code kept") << "StopBit_RS485=5" << "bank_k.bin@0x014:4=5;bank1.bin@0x1B1:1=5";

    // Gateway address: kept only when EN_Gateway is the number 1.
    QTest::newRow("EN_Gateway 0") << "EN_Gateway=0;TCP_GAT1=10;TCP_GAT2=0;TCP_GAT3=0;TCP_GAT4=1"
                                  << "bank1.bin@0x030:4=0xFFFFFFFF;bank_k.bin@0x030:4=0xFFFFFFFF";
    QTest::newRow("EN_Gateway 1") << "EN_Gateway=1;TCP_GAT1=10;TCP_GAT2=0;TCP_GAT3=0;TCP_GAT4=1"
                                  << "bank1.bin@0x030:4=0x0100000A;bank_k.bin@0x030:4=0x0100000A";
    // "+1" still reads as the number 1, so the gateway is kept.
    QTest::newRow("EN_Gateway +1") << "EN_Gateway=+1;TCP_GAT1=10;TCP_GAT2=0;TCP_GAT3=0;TCP_GAT4=1"
                                   << "bank1.bin@0x030:4=0x0100000A";
    // A missing switch counts as off, so the gateway becomes 255.255.255.255.
    QTest::newRow("EN_Gateway missing") << "TCP_GAT1=10;TCP_GAT2=0;TCP_GAT3=0;TCP_GAT4=1" << "bank1.bin@0x030:4=0xFFFFFFFF";
    QTest::newRow("gateway fallback") << "EN_Gateway=1" << "bank1.bin@0x030:4=0x0102A8C0;bank_k.bin@0x030:4=0x0102A8C0";

    // Addresses and numbers fall back one by one and keep their low bits.
    QTest::newRow("address fallback") << "TCP_IP1=x;TCP_IP2=300;TCP_IP3=;TCP_IP4=7"
                                      << "bank1.bin@0x028:4=0x07022CC0;bank_k.bin@0x028:4=0x07022CC0";
    QTest::newRow("mask fallback") << "TCP_SUB4=128" << "bank1.bin@0x02C:4=0x80FFFFFF";
    // Ports keep their low 16 bits: 70000 − 65536 = 4464.
    QTest::newRow("port") << "TCP_PORT=70000" << "bank1.bin@0x036:2=4464;bank1.bin@0x038:2=4464;bank_k.bin@0x036:2=4464";
    // " 502" with a leading space still gives 502 at 0x036; 0x034 and 0x068 are checked alongside
    // at 2007 and 0xFADF.
    QTest::newRow("port fallback") << "TCP_PORT= 502" << "bank1.bin@0x036:2=502;bank1.bin@0x034:2=2007;bank1.bin@0x068:2=0xFADF";
    // 100000000 fits in 32 bits and is stored whole.
    QTest::newRow("time-out") << "TIME_OUT=100000000" << "bank1.bin@0x020:4=100000000;bank_k.bin@0x020:4=100000000";
    // An empty TIME_OUT falls back to 1000.
    QTest::newRow("time-out fallback") << "TIME_OUT=" << "bank1.bin@0x020:4=1000";
    // The same value goes to 0x738 in bank1 and to 0x298 in the bank_k head.
    QTest::newRow("time between bytes") << "Time_Between_Byte=9" << "bank1.bin@0x738:4=9;bank_k.bin@0x298:4=9";

    // Idle time after the last byte.
    QTest::newRow("delay enabled") << "Delay_From_Last_Byte=20;Enable_Delay_From_Last_Byte=1" << "bank1.bin@0x024:4=20;bank_k.bin@0x024:4=20";
    // A switch of 0 writes 0 in place of the delay in both records.
    QTest::newRow("delay disabled") << "Delay_From_Last_Byte=20;Enable_Delay_From_Last_Byte=0" << "bank1.bin@0x024:4=0;bank_k.bin@0x024:4=0";
    // An empty switch also writes 0, while a missing one in the next row keeps the delay.
    QTest::newRow("delay switch empty") << "Delay_From_Last_Byte=20;Enable_Delay_From_Last_Byte=" << "bank1.bin@0x024:4=0";
    QTest::newRow("delay switch missing") << "Delay_From_Last_Byte=20" << "bank1.bin@0x024:4=20;bank_k.bin@0x024:4=20";

    // Flags need the exact text "1".
    QTest::newRow("option flags") << "MODE=1;UDP_Port=1;Enable_AA55=1;Cancel_AA55=1"
                                  << "bank1.bin@0x061:1=0x3E;bank_k.bin@0x03A:2=0x3E";
    // "01" and " 1" are not the text "1", and NoFrame_RTU_Timeout adds nothing, so the flag byte
    // stays 0.
    QTest::newRow("no TCP frame") << "NoFrame_RTU_Timeout=1;MODE=01;UDP_Port= 1"
                                  << "bank1.bin@0x061:1=0;bank_k.bin@0x03A:2=0";
    // bank1 keeps these two flags in a 4-byte field at 0x5F0, while bank_k puts them in the single
    // byte at 0x061 that bank1 uses for the option flags.
    QTest::newRow("serial flags") << "SEL_SER=1;Modbus_Filter=1" << "bank1.bin@0x5F0:4=0x11;bank_k.bin@0x061:1=0x11";
    // SEL_SER 2 and "01" both fail the exact "1" test, so nothing is set.
    QTest::newRow("serial flags exact") << "SEL_SER=2;Modbus_Filter=01" << "bank1.bin@0x5F0:4=0;bank_k.bin@0x061:1=0";
}

void TestImage::plainRecordFields()
{
    QFETCH(QString, elements);
    QFETCH(QString, expected);
    const QString f = makeConfig(QStringLiteral("plainfields"), elements, false);
    QString error;
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
    checkFields(readBin(f), expected);
}

void TestImage::wifiRecordFields_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<QString>("expected");

    // In a Wi-Fi build BAUD 11 gives 9600, where the plain table gave 1000000, and it goes to
    // 0x190; 0x198 keeps 115200.
    QTest::newRow("BAUD 11") << "BAUD=11" << "bank1.bin@0x190:4=9600;bank1.bin@0x198:4=115200";
    QTest::newRow("BAUD 10") << "BAUD=10" << "bank1.bin@0x190:4=921600";
    // An empty element list means only Device_Select is present, so these rows check pure Wi-Fi
    // defaults.
    QTest::newRow("BAUD missing") << "" << "bank1.bin@0x190:4=115200;bank1.bin@0x198:4=115200";
    // Wi-Fi stores the parity code as given and the stop code plus one: PARITY 3 stays 3 and stop
    // code 1 becomes 2.
    QTest::newRow("parity unconverted") << "PARITY=3;StopBit_RS485=1;DATABITS=0"
                                        << "bank1.bin@0x1A8:1=3;bank1.bin@0x1AE:1=2;bank1.bin@0x1B4:1=8";
    // DATABITS 1 gives 7 in the first data-bits byte only; the next byte keeps its default 8.
    QTest::newRow("7 data bits") << "DATABITS=1" << "bank1.bin@0x1B4:1=7;bank1.bin@0x1B5:1=8";
    // A missing stop code stores 1, the default code 0 plus one.
    QTest::newRow("stop bits missing") << "" << "bank1.bin@0x1AE:1=1";
    // Plain-only fields keep their defaults.
    QTest::newRow("plain-only fields") << "SEL_SER=1;Modbus_Filter=1;Time_Between_Byte=5;BAUD=4;PARITY=2"
                                       << "bank1.bin@0x5F0:4=0;bank1.bin@0x738:4=0;bank1.bin@0x034:2=10000;"
                                          "bank1.bin@0x068:2=0;bank1.bin@0x19C:4=0;bank1.bin@0x1AB:1=0";
    // Wi-Fi ignores the delay switch and keeps 30.
    QTest::newRow("delay without switch") << "Delay_From_Last_Byte=30;Enable_Delay_From_Last_Byte=0" << "bank1.bin@0x024:4=30";
    // 0x2E here, against 0x3E in the plain row that also sets Enable_AA55.
    QTest::newRow("option flags") << "MODE=1;UDP_Port=1;Cancel_AA55=1" << "bank1.bin@0x061:1=0x2E";

    QTest::newRow("EN_Gateway 0") << "EN_Gateway=0;TCP_GAT1=10;TCP_GAT2=0;TCP_GAT3=0;TCP_GAT4=1" << "bank1.bin@0x030:4=0xFFFFFFFF";
    // For EN_Gateway, "01" reads as the number 1 and keeps the gateway; the Wi-Fi switch in the
    // rows below needs the exact text "1".
    QTest::newRow("EN_Gateway 01 is the number 1") << "EN_Gateway=01;TCP_GAT1=10;TCP_GAT2=0;TCP_GAT3=0;TCP_GAT4=1"
                                                   << "bank1.bin@0x030:4=0x0100000A";
    QTest::newRow("WiFi_EN_Gateway 0") << "WiFi_EN_Gateway=0;WiFi_GAT1=10;WiFi_GAT2=0;WiFi_GAT3=0;WiFi_GAT4=1"
                                       << "bank1.bin@0x504:4=0xFFFFFFFF";
    QTest::newRow("WiFi_EN_Gateway 01 is not the text 1") << "WiFi_EN_Gateway=01;WiFi_GAT1=10;WiFi_GAT2=0;WiFi_GAT3=0;WiFi_GAT4=1"
                                                          << "bank1.bin@0x504:4=0xFFFFFFFF";
    // With the switch on and no parts given, the Wi-Fi gateway falls back to 192.168.0.1.
    QTest::newRow("WiFi_EN_Gateway 1") << "WiFi_EN_Gateway=1" << "bank1.bin@0x504:4=0x0100A8C0";
    QTest::newRow("Wi-Fi address fallbacks") << "WiFi_IP4=7" << "bank1.bin@0x4FC:4=0x0700A8C0;bank1.bin@0x500:4=0x00FFFFFF";

    // Access point and station.
    QTest::newRow("station") << "WiFi_Type=1;WiFi_EN_DHCP=1;WiFi_Secure_Type=2;WiFi_DHCP_First_IP1=10;WiFi_Lease_Time=60;"
                                "WiFi_Max_Client=3;WiFi_Channel=6"
                             << "bank1.bin@0x4EA:1=0;bank1.bin@0x4EB:1=0;bank1.bin@0x4EC:4=0;bank1.bin@0x4F0:4=0;"
                                "bank1.bin@0x4F4:4=0;bank1.bin@0x4F8:1=0;bank1.bin@0x4F9:1=1;bank1.bin@0x4FA:1=0;bank1.bin@0x4FB:1=0";
    QTest::newRow("access point defaults") << "WiFi_Type=0"
                                           << "bank1.bin@0x4EA:1=0;bank1.bin@0x4EC:4=0xC800A8C0;bank1.bin@0x4F0:4=0x00FFFFFF;"
                                              "bank1.bin@0x4F4:4=86400;bank1.bin@0x4F8:1=10;bank1.bin@0x4FA:1=1;bank1.bin@0x4FB:1=0";
    // Channel 0 is stored as 0 with the byte at 0x4FB set to 1, while channel 6 in the next row
    // leaves that byte at 0.
    QTest::newRow("channel 0") << "WiFi_Channel=0" << "bank1.bin@0x4FA:1=0;bank1.bin@0x4FB:1=1";
    QTest::newRow("channel 6") << "WiFi_Channel=6" << "bank1.bin@0x4FA:1=6;bank1.bin@0x4FB:1=0";
    // Zero clients is raised to 1, while text that is not a number falls back to 10.
    QTest::newRow("max client 0") << "WiFi_Max_Client=0" << "bank1.bin@0x4F8:1=1";
    QTest::newRow("max client unreadable") << "WiFi_Max_Client=many" << "bank1.bin@0x4F8:1=10";
    QTest::newRow("DHCP first address") << "WiFi_DHCP_First_IP1=10;WiFi_DHCP_First_IP2=0;WiFi_DHCP_First_IP3=1;WiFi_DHCP_First_IP4=100"
                                        << "bank1.bin@0x4EC:4=0x6401000A";
    // Cable is bit 0 and Wi-Fi bit 1, so both give 3; in the next row "01" fails the exact test
    // and only the Wi-Fi bit, 2, remains.
    QTest::newRow("DHCP flags") << "Eth_Conn_DHCP_Cable=1;Eth_Conn_DHCP_WiFi=1" << "bank1.bin@0x4E8:2=3";
    QTest::newRow("DHCP flags exact") << "Eth_Conn_DHCP_Cable=01;Eth_Conn_DHCP_WiFi=1" << "bank1.bin@0x4E8:2=2";

    // DNS servers only with Enable DNS.
    QTest::newRow("DNS off") << "Eth_Conn_Enable_DNS=0;Eth_Conn_Primary_DNS1=1;Eth_Conn_Primary_DNS2=1;Eth_Conn_Primary_DNS3=1;"
                                "Eth_Conn_Primary_DNS4=1;Eth_Conn_Secondary_DNS1=9"
                             << "bank1.bin@0x58C:4=0;bank1.bin@0x53C:4=0";
    QTest::newRow("DNS on, fallbacks") << "Eth_Conn_Enable_DNS=1" << "bank1.bin@0x58C:4=0x08080808;bank1.bin@0x53C:4=0x04040808";
    QTest::newRow("DNS on") << "Eth_Conn_Enable_DNS=1;Eth_Conn_Primary_DNS4=2;Eth_Conn_Secondary_DNS1=9"
                            << "bank1.bin@0x58C:4=0x02080808;bank1.bin@0x53C:4=0x04040809";
}

void TestImage::wifiRecordFields()
{
    QFETCH(QString, elements);
    QFETCH(QString, expected);
    const QString f = makeConfig(QStringLiteral("wififields"), elements, true);
    QString error;
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
    const auto files = readBin(f);
    QCOMPARE(files.keys(), QStringList({"bank1.bin", "bank2.bin"}));
    checkFields(files, expected);
    // The checksum follows whatever the loader filled.
    Block check(0);
    check.b = files["bank1.bin"];
    QCOMPARE(check.sealed().b, files["bank1.bin"]);
}

void TestImage::textFields_data()
{
    QTest::addColumn<bool>("wifi");
    QTest::addColumn<QString>("elements");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("expected");

    // bank_A's parameter block is written only when its strict elements read, so the SNMP rows
    // start from kStrictBankA.
    const QString strict = QString::fromLatin1(kStrictBankA);
    const QString letters40 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    // The SNMP field is 14 bytes: 13 characters and a NUL are kept, and the 15th byte checked is
    // the first of the private field at 15028, zero here.
    QTest::newRow("SNMP 20 characters") << false << strict + "SNMP_PUBLIC=ABCDEFGHIJKLMNOPQRST" << "bank_A.bin" << 15014
                                        << QByteArray("ABCDEFGHIJKLM\0", 14) + QByteArray("\0", 1);
    QTest::newRow("SNMP private") << false << strict + "SNMP_PRIVATE=priv" << "bank_A.bin" << 15028
                                  << QByteArray("priv\0\0\0\0\0\0\0\0\0\0", 14);
    QTest::newRow("SNMP missing") << false << strict << "bank_A.bin" << 15014 << QByteArray(28, '\0');
    // The device name keeps 31 characters and a NUL, followed by 4 zero bytes that the checked
    // span also covers.
    QTest::newRow("device name 40") << true << "Eth_Conn_Device_Name=" + letters40 << "bank1.bin" << 0x514
                                    << letters40.left(31).toLatin1() + QByteArray(1, '\0') + QByteArray(4, '\0');
    // Each character keeps the low 8 bits of its code: ä is 0xE4, € (U+20AC) gives 0xAC and Ω
    // (U+03A9) gives 0xA9.
    QTest::newRow("low 8 bits") << true << QStringLiteral("Eth_Conn_Device_Name=K\u00e4se\u20ac\u03a9") << "bank1.bin" << 0x514
                                << QByteArray("K\xe4se\xac\xa9\0", 7);
    // Overlong network name and password are cut to their fields; the fields after them keep their values.
    QTest::newRow("SSID 40") << true << "WiFi_SSID=" + letters40 + ";WiFi_PWD=pw" << "bank1.bin" << 0x47C
                             << letters40.left(32).toLatin1() + QByteArray("pw\0", 3);
    QTest::newRow("SSID 32") << true << "WiFi_SSID=" + letters40.left(32) << "bank1.bin" << 0x47C
                             << letters40.left(32).toLatin1() + QByteArray(1, '\0');
    // The password keeps 64 characters, then 12 zero bytes up to 0x4E8, where Eth_Conn_DHCP_Cable
    // sets the 2-byte value 1; the checked span ends there.
    QTest::newRow("password 70") << true << "WiFi_PWD=" + letters40 + letters40.left(30) + ";Eth_Conn_DHCP_Cable=1"
                                 << "bank1.bin" << 0x49C
                                 << (letters40 + letters40.left(24)).toLatin1() + QByteArray(12, '\0') + QByteArray("\x01\0", 2);
}

void TestImage::textFields()
{
    QFETCH(bool, wifi);
    QFETCH(QString, elements);
    QFETCH(QString, file);
    QFETCH(int, offset);
    QFETCH(QByteArray, expected);
    const QString f = makeConfig(QStringLiteral("texts"), elements, wifi);
    QString error;
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
    // Compared as hex so that a failure shows which byte differs.
    QCOMPARE(readBin(f)[file].mid(offset, expected.size()).toHex(), expected.toHex());
}

void TestImage::bankAStopsAtFirstFailedRead()
{
    // Row 2's TCP_ADDRESS is not a number: bank_A keeps row 1 and row 2's data type only,
    // and never reaches the parameters; the 8-byte tables take the fallback instead.
    const QString f = folder(QStringLiteral("bankAstop"));
    copyFolderFiles(imageFixture(QStringLiteral("plain")), f);
    QByteArray var = readFile(QDir(f).filePath(QStringLiteral("var.xml")));
    // Only the second fixture row has TCP_ADDRESS 65535, so only that row becomes unreadable.
    var.replace("TCP_ADDRESS=\"65535\"", "TCP_ADDRESS=\"x65535\"");
    writeFile(QDir(f).filePath(QStringLiteral("var.xml")), var);
    QString error;
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
    const auto files = readBin(f);

    Block bankA(16000);
    // Row 1's 7 bytes plus the first byte of row 2, its data type, make the 8 bytes kept.
    bankA.text(0, fixtureEntries7().left(8));
    QCOMPARE(files["bank_A.bin"], bankA.b);

    QByteArray table = fixtureEntries8();
    // Bytes 4 and 5 of the second 8-byte entry hold its TCP address, which falls back to 0; the
    // row count at 0x704 is still 3.
    table[8 + 4] = 0;
    table[8 + 5] = 0;
    QCOMPARE(files["bank2.bin"].left(24), table);
    QCOMPARE(fieldAt(files["bank1.bin"], 0x704, 4), 3u);
}

void TestImage::bankAWithoutParameters()
{
    const QString f = folder(QStringLiteral("bankAnopar"));
    copyFolderFiles(imageFixture(QStringLiteral("plain")), f);
    QFile::remove(QDir(f).filePath(QStringLiteral("ParGen.xml")));
    QString error;
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
    Block bankA(16000);
    bankA.text(0, fixtureEntries7());   // the row count at 15049 stays zero too
    QCOMPARE(readBin(f)["bank_A.bin"], bankA.b);
}

void TestImage::bankAFallbacks()
{
    // Only the strict elements: OFFSET, STOP_BIT and the delay take their own values;
    // a strict element that is missing (SEL_SER) ends the block after the row count.
    const QString strict = QString::fromLatin1(kStrictBankA).remove(QStringLiteral("SEL_SER=0;"));
    const QString f = makeConfig(QStringLiteral("bankAfb"), strict + "STOP_BIT=01;UDP_Port=1", false, 2);
    QString error;
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
    const QByteArray a = readBin(f)["bank_A.bin"];
    // An OFFSET that is missing, or "-" as in the second configuration, stores 0xFFFF.
    QCOMPARE(fieldAt(a, 15046, 2), 0xFFFFu);
    // The row count of the two var.xml rows is written; with SEL_SER missing, every byte from
    // 15051 on stays zero.
    QCOMPARE(fieldAt(a, 15049, 2), 2u);
    QCOMPARE(a.mid(15051).count('\0'), a.size() - 15051);

    const QString g = makeConfig(QStringLiteral("bankAfb2"), QString::fromLatin1(kStrictBankA) + "STOP_BIT=01;UDP_Port=1;OFFSET=-",
                                 false, 2);
    QVERIFY2(buildAndWrite(g, &error), qPrintable(error));
    const QByteArray b = readBin(g)["bank_A.bin"];
    QCOMPARE(fieldAt(b, 15046, 2), 0xFFFFu);
    // With every strict element present the block runs to its end: STOP_BIT "01" stores 0,
    // UDP_Port stores 1, the missing delay falls back to 100, and 15042 takes 7 from kStrictBankA.
    QCOMPARE(fieldAt(b, 15055, 1), 0u);
    QCOMPARE(fieldAt(b, 15056, 1), 1u);
    QCOMPARE(fieldAt(b, 15064, 2), 100u);
    QCOMPARE(fieldAt(b, 15042, 1), 7u);
}

void TestImage::rowLimit_data()
{
    QTest::addColumn<bool>("wifi");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("loaded");
    QTest::newRow("plain 3") << false << 3 << 3;
    QTest::newRow("plain 2000") << false << 2000 << 2000;
    // 2000 rows at most are loaded: 2000 × 8 bytes fills the 16000-byte Wi-Fi table exactly, and
    // 2000 × 7 = 14000 bytes stays below the parameter block at 15000.
    QTest::newRow("plain 2500") << false << 2500 << 2000;
    QTest::newRow("wifi 2500") << true << 2500 << 2000;
}

void TestImage::rowLimit()
{
    QFETCH(bool, wifi);
    QFETCH(int, rows);
    QFETCH(int, loaded);
    const QString f = makeConfig(QStringLiteral("rows"), QString::fromLatin1(kStrictBankA), wifi, rows);
    QString error;
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
    const auto files = readBin(f);

    // The expected 8-byte entry of a varXml row: data type 3, the values 1, 2 and 1, then
    // TCP_ADDRESS i and RTU_ADDRESS i + 1000.
    auto entry = [](int i) {
        return Block(8).u8(0, 3).u8(1, 1).u8(2, 2).u8(3, 1).u16(4, i).u16(6, i + 1000).b;
    };
    QByteArray table;
    for (int i = 0; i < loaded; ++i)
        table += entry(i);
    table += QByteArray((wifi ? 16000 : 16384) - table.size(), '\0');
    QCOMPARE(files["bank2.bin"], table);
    QCOMPARE(fieldAt(files["bank1.bin"], 0x704, 4), quint32(loaded));
    if (!wifi) {
        QCOMPARE(files["bank_k.bin"].mid(2048), table);
        QCOMPARE(fieldAt(files["bank_k.bin"], 0x234, 4), quint32(loaded));
        QCOMPARE(fieldAt(files["bank_ESP32_1.bin"], 0x704, 4), quint32(loaded));
        QCOMPARE(fieldAt(files["bank_A.bin"], 15049, 2), quint32(loaded));
        // The 2-byte field at byte 1 of the last 7-byte entry holds that row's TCP_ADDRESS, loaded
        // − 1; for 2000 rows it sits at 1999 × 7 + 1 = 13994.
        QCOMPARE(fieldAt(files["bank_A.bin"], (loaded - 1) * 7 + 1, 2), quint32(loaded - 1));
    }
}

void TestImage::disabledFunctionMask_data()
{
    QTest::addColumn<QString>("rows");   // FunNum=Enabled pairs
    QTest::addColumn<quint32>("mask");
    // Each disabled function n sets bit n: functions 3 and 16 give 0x8 + 0x10000.
    QTest::newRow("3 and 16 off") << "1=Y;2=Y;3=N;4=Y;5=Y;6=Y;7=Y;15=Y;16=N;17=Y;23=Y" << 0x00010008u;
    // Bits 1 to 7 give 0xFE, 15 gives 0x8000, 16 and 17 give 0x30000 and 23 gives 0x800000,
    // totalling 0x008380FE.
    QTest::newRow("all off") << "1=N;2=N;3=N;4=N;5=N;6=N;7=N;15=N;16=N;17=N;23=N" << 0x008380FEu;
    // Only 23=N counts: "n" and " N" are not the exact "N", and 8, 0, 24 and "x" are not among the
    // functions the mask knows.
    QTest::newRow("exact N, known functions") << "1=n;2= N;8=N;0=N;24=N;x=N;23=N" << 0x00800000u;
}

void TestImage::disabledFunctionMask()
{
    QFETCH(QString, rows);
    QFETCH(quint32, mask);
    const QString f = makeConfig(QStringLiteral("mask"), QString(), false);
    QByteArray doc = "<EnabledFunctions>\n";
    for (const auto &[fun, enabled] : parseElements(rows))
        doc += "<row FunNum=\"" + fun.toUtf8() + "\" Enabled=\"" + enabled.toUtf8() + "\" Mnemonic=\"\"/>\n";
    doc += "</EnabledFunctions>\n<!--SW_VERSION = 2.711-->\n";
    writeFile(QDir(f).filePath(QStringLiteral("EnableFunctions.xml")), doc);
    QString error;
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
    const auto files = readBin(f);
    QCOMPARE(fieldAt(files["bank1.bin"], 0x734, 4), mask);
    QCOMPARE(fieldAt(files["bank_ESP32_1.bin"], 0x734, 4), mask);
    QCOMPARE(fieldAt(files["bank_k.bin"], 0x294, 4), mask);
}

void TestImage::readDeviceVariant_data()
{
    QTest::addColumn<QByteArray>("document");   // empty: no file
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("fails");
    QTest::newRow("no document") << QByteArray() << 0 << false;
    QTest::newRow("0") << parGenXml({{"Device_Select", "0"}}) << 0 << false;
    QTest::newRow("1") << parGenXml({{"Device_Select", "1"}}) << 1 << false;
    // Device_Select 2 also selects the Wi-Fi variant 1, while a negative value, text or a missing
    // element give 0.
    QTest::newRow("2") << parGenXml({{"Device_Select", "2"}}) << 1 << false;
    QTest::newRow("negative is plain") << parGenXml({{"Device_Select", "-3"}}) << 0 << false;
    QTest::newRow("not a number") << parGenXml({{"Device_Select", "Wi-Fi"}}) << 0 << false;
    QTest::newRow("missing") << parGenXml({{"MODE", "1"}}) << 0 << false;
    QTest::newRow("other root name") << QByteArray("<Parameters><Device_Select>1</Device_Select></Parameters>") << 0 << false;
    QTest::newRow("comment first") << "<!-- x -->" + parGenXml({{"Device_Select", "1"}}) << 1 << false;
    // A document that cannot be read gives variant 0 and a failed ParGen status.
    QTest::newRow("malformed") << QByteArray("<General_Parameter><Device_Select>1</General_Parameter>") << 0 << true;
}

void TestImage::readDeviceVariant()
{
    QFETCH(QByteArray, document);
    QFETCH(int, variant);
    QFETCH(bool, fails);
    const QString path = folder(QStringLiteral("variant/ParGen.xml"));
    QFile::remove(path);
    if (!document.isEmpty())
        writeFile(path, document);
    // Only the ParGen path is given; the empty strings stand for the other two documents.
    const Configuration c = Configuration::loadFiles(path, QString(), QString());
    QCOMPARE(c.deviceVariant(), variant);
    QCOMPARE(!c.documentStatus(Configuration::Document::ParGen).ok(), fails);
}

void TestImage::deviceSelectTwoWritesOnlyWiFiFiles()
{
    const QString f = folder(QStringLiteral("select2"));
    copyFolderFiles(imageFixture(QStringLiteral("plain")), f);
    QString error;
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
    const auto plainFiles = readBin(f);

    QByteArray par = readFile(QDir(f).filePath(QStringLiteral("ParGen.xml")));
    par.replace("<Device_Select>0</Device_Select>", "<Device_Select>2</Device_Select>");
    writeFile(QDir(f).filePath(QStringLiteral("ParGen.xml")), par);
    QCOMPARE(Configuration::load(f).deviceVariant(), 1);
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
    const auto files = readBin(f);

    // A Wi-Fi build after a plain one still leaves six files: it writes bank1 and bank2, and the
    // four plain-only files keep the bytes of the plain build.
    QCOMPARE(files.keys(), plainFiles.keys());
    QCOMPARE(files["bank1.bin"].size(), 2048);
    QCOMPARE(files["bank2.bin"].size(), 16000);
    QVERIFY(files["bank1.bin"] != plainFiles["bank1.bin"]);
    for (const char *name : {"bank_A.bin", "bank_k.bin", "bank_ESP32_1.bin", "bank_ESP32_2.bin"})
        QCOMPARE(files[name], plainFiles[name]);
    // bankFileNames gives two names for variant 1 and six for -1.
    QCOMPARE(bankFileNames(1), QStringList({"bank1.bin", "bank2.bin"}));
    QCOMPARE(bankFileNames(-1).size(), 6);
}

void TestImage::rootIsTheDocumentElement()
{
    // A comment or a declaration before the root: every loader reads the document element,
    // so the files are those of the same documents without it.
    for (const QByteArray &prefix : {QByteArray("<!--SW_VERSION = 2.711-->\n"), QByteArray("<?xml version=\"1.0\"?>\n")})
    for (const bool wifi : {false, true}) {
        const QString bare = folder(QStringLiteral("rootrules-bare"));
        const QString f = folder(QStringLiteral("rootrules"));
        QDir(bare).removeRecursively();
        QDir(f).removeRecursively();
        copyFolderFiles(imageFixture(wifi ? QStringLiteral("wifi") : QStringLiteral("plain")), bare);
        copyFolderFiles(imageFixture(wifi ? QStringLiteral("wifi") : QStringLiteral("plain")), f);
        for (const char *name : {"ParGen.xml", "var.xml", "EnableFunctions.xml"}) {
            const QString path = QDir(f).filePath(QLatin1String(name));
            writeFile(path, prefix + readFile(path));
        }
        QString error;
        QVERIFY2(buildAndWrite(bare, &error), qPrintable(error));
        QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
        const auto files = readBin(f);
        // The prefixed build must match the bare one file for file, six files for plain and two
        // for Wi-Fi.
        QCOMPARE(files.size(), wifi ? 2 : 6);
        QCOMPARE(files, readBin(bare));
        if (wifi)
            QCOMPARE(fieldAt(files["bank1.bin"], 0x028, 4), 0x3201A8C0u);   // 192.168.1.50, not the default
    }
}

void TestImage::nonElementRow()
{
    // A comment among the rows: the plain table counts it as an empty entry,
    // bank_A stops there, the Wi-Fi build fails naming the document and the place.
    for (const bool wifi : {false, true}) {
        const QString f = folder(QStringLiteral("nonelement"));
        QDir(f).removeRecursively();
        copyFolderFiles(imageFixture(wifi ? QStringLiteral("wifi") : QStringLiteral("plain")), f);
        const QString path = QDir(f).filePath(QStringLiteral("var.xml"));
        QByteArray var = readFile(path);
        // The comment goes in before the fixture row with DATA_TYPE 1, so it becomes the second
        // entry.
        var.replace("  <row DATA_TYPE=\"1\"", "  <!-- spare -->\n  <row DATA_TYPE=\"1\"");
        writeFile(path, var);
        QString error;
        const bool ok = buildAndWrite(f, &error);
        if (wifi) {
            QVERIFY(!ok);
            // The Wi-Fi build fails with var.xml and the comment's line named, and writes no "bin"
            // at all.
            QVERIFY2(error.contains(QStringLiteral("var.xml")) && error.contains(QStringLiteral("line 3")), qPrintable(error));
            QVERIFY(readBin(f).isEmpty());
        } else {
            QVERIFY2(ok, qPrintable(error));
            const auto files = readBin(f);
            const QByteArray e = fixtureEntries8();
            // An 8-byte zero entry in second place pushes the other two rows back by 8 bytes, and
            // the row count rises to 4.
            QCOMPARE(files["bank2.bin"].left(32), e.left(8) + QByteArray(8, '\0') + e.mid(8));
            QCOMPARE(fieldAt(files["bank1.bin"], 0x704, 4), 4u);
            // bank_A keeps only row 1's 7 bytes and nothing after the comment.
            QCOMPARE(files["bank_A.bin"], Block(16000).text(0, fixtureEntries7().left(7)).b);
        }
    }
}

void TestImage::malformedDocument_data()
{
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("fails");
    QTest::newRow("plain ParGen.xml") << "plain" << "ParGen.xml" << true;
    QTest::newRow("wifi ParGen.xml") << "wifi" << "ParGen.xml" << true;
    QTest::newRow("plain var.xml") << "plain" << "var.xml" << true;
    QTest::newRow("wifi var.xml") << "wifi" << "var.xml" << true;
    QTest::newRow("plain EnableFunctions.xml") << "plain" << "EnableFunctions.xml" << true;
    // The Wi-Fi build does not read EnableFunctions.xml, so cutting it short does not stop the
    // build.
    QTest::newRow("wifi EnableFunctions.xml (not read)") << "wifi" << "EnableFunctions.xml" << false;
}

void TestImage::malformedDocument()
{
    QFETCH(QString, fixtureName);
    QFETCH(QString, document);
    QFETCH(bool, fails);
    const QString f = folder(QStringLiteral("malformed"));
    QDir(f).removeRecursively();
    copyFolderFiles(imageFixture(fixtureName), f);
    QString error;
    QVERIFY2(buildAndWrite(f, &error), qPrintable(error));
    const auto before = readBin(f);

    // Cut the document short, and change the parameters so that a write would show.
    const QString path = QDir(f).filePath(document);
    const QByteArray text = readFile(path);
    // Cutting the document at half its size leaves the root unclosed, which the reader reports
    // with a line and column.
    writeFile(path, text.left(text.size() / 2));
    if (document != QLatin1String("ParGen.xml")) {
        const QString par = QDir(f).filePath(QStringLiteral("ParGen.xml"));
        // Putting a 9 in front of the time-out changes bank1, so the success row can see that a
        // write took place and the failure rows that none did.
        writeFile(par, readFile(par).replace("<TIME_OUT>", "<TIME_OUT>9"));
    }

    const bool ok = buildAndWrite(f, &error);
    QCOMPARE(ok, !fails);
    if (fails) {
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QVERIFY2(QRegularExpression(QStringLiteral("line \\d+, column \\d+")).match(error).hasMatch(), qPrintable(error));
        QCOMPARE(readBin(f), before);
    } else {
        // The raised time-out reached bank1, so the build wrote despite the cut document.
        QVERIFY(readBin(f)["bank1.bin"] != before["bank1.bin"]);
    }
}

// The documents are read as a stream: a fault far past the start of a large table still
// gets the reader's exact line and column, and nothing is built from the rows before it.
void TestImage::malformedLateInLargeTable()
{
    const QString f = makeConfig(QStringLiteral("late"), QString::fromLatin1(kStrictBankA), false, 0);
    QByteArray var = varXml(3000);
    const qsizetype at = var.indexOf("TCP_ADDRESS=\"2800\"");
    QVERIFY(at > 0);
    var.insert(at, "TCP_ADDRESS=\"1\" ");   // an attribute given twice
    const QString path = QDir(f).filePath(QStringLiteral("var.xml"));
    writeFile(path, var);

    // The reader runs over the same bytes on its own to give the exact position and message the
    // build must report.
    QXmlStreamReader reader(var);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY(reader.hasError());
    const QString expected = QStringLiteral("Cannot read \"%1\": line %2, column %3: %4")
                                 .arg(QDir::toNativeSeparators(path))
                                 .arg(reader.lineNumber())
                                 .arg(reader.columnNumber())
                                 .arg(reader.errorString());
    QString error;
    // The failure comes from the build itself, before anything is written.
    QVERIFY(!BuildConfigurationImages(f, &error));
    QCOMPARE(error, expected);
    QVERIFY(reader.lineNumber() > 2000);
}

void TestImage::unwritableBin()
{
    // "bin" is a file: nothing can be written, and the user is told where.
    const QString f = folder(QStringLiteral("binfile"));
    copyFolderFiles(imageFixture(QStringLiteral("plain")), f);
    const QString bin = QDir(f).filePath(QStringLiteral("bin"));
    // A file named "bin" where the folder belongs; the build succeeds, and only the write fails.
    writeFile(bin, "not a folder");
    QString error;
    const std::optional<ConfigurationImages> images = BuildConfigurationImages(f, &error);
    QVERIFY(images);
    QVERIFY(!WriteBankFiles(*images, f, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(bin)), qPrintable(error));
    QCOMPARE(readFile(bin), QByteArray("not a folder"));

    // A read-only "bin" that holds the files of an earlier update: they stay as they were.
    const QString g = folder(QStringLiteral("binreadonly"));
    copyFolderFiles(imageFixture(QStringLiteral("wifi")), g);
    QVERIFY(buildAndWrite(g, &error));
    const auto before = readBin(g);
    const QString par = QDir(g).filePath(QStringLiteral("ParGen.xml"));
    writeFile(par, readFile(par).replace("<TIME_OUT>", "<TIME_OUT>9"));
    {
        // The guard makes "bin" read-only for its scope; where that cannot be done the case is
        // skipped with a warning.
        ReadOnlyGuard guard(QDir(g).filePath(QStringLiteral("bin")));
        if (guard.active()) {
            const std::optional<ConfigurationImages> changed = BuildConfigurationImages(g, &error);
            QVERIFY(changed);
            QVERIFY(!WriteBankFiles(*changed, g, &error));
            QVERIFY2(error.contains(QDir::toNativeSeparators(QDir(g).filePath(QStringLiteral("bin")))), qPrintable(error));
            QCOMPARE(readBin(g), before);
        } else {
            qWarning("cannot make a folder read-only here: that case is not checked");
        }
    }

    // A configuration folder that vanished after the build is not made up again.
    QVERIFY(QDir(f).removeRecursively());
    QVERIFY(!WriteBankFiles(*images, f, &error));
    QVERIFY2(error.contains(QStringLiteral("does not exist")), qPrintable(error));
    // The write neither recreates the configuration folder nor a "bin" inside it.
    QVERIFY(!QFileInfo::exists(f));
}

void TestImage::failedWriteKeepsOldFiles()
{
    // bank2.bin cannot be replaced: none of the files is, not even those before it.
    const QString f = folder(QStringLiteral("partial"));
    copyFolderFiles(imageFixture(QStringLiteral("plain")), f);
    const QDir bin(QDir(f).filePath(QStringLiteral("bin")));
    QDir().mkpath(bin.path());
    for (const QString &name : bankFileNames(0))
        writeFile(bin.filePath(name), "old " + name.toUtf8());
    QFile::remove(bin.filePath(QStringLiteral("bank2.bin")));
    // A folder named bank2.bin cannot be replaced by a file, so the write of the whole set fails.
    QDir().mkpath(bin.filePath(QStringLiteral("bank2.bin")));

    QString error;
    const std::optional<ConfigurationImages> images = BuildConfigurationImages(f, &error);
    QVERIFY(images);
    QStringList written;
    QVERIFY(!WriteBankFiles(*images, f, &error, &written));
    QVERIFY2(error.contains(QDir::toNativeSeparators(bin.filePath(QStringLiteral("bank2.bin")))), qPrintable(error));
    // No file counts as written, not even those that come before bank2.bin.
    QVERIFY(written.isEmpty());
    for (const QString &name : bankFileNames(0)) {
        if (name != QLatin1String("bank2.bin"))
            QCOMPARE(readFile(bin.filePath(name)), "old " + name.toUtf8());
    }
    // No temporary file is left behind.
    QCOMPARE(bin.entryList(QDir::Files | QDir::Hidden).size(), 5);
}

void TestImage::checksumIsPlainByteSum()
{
    // A folder that does not exist builds the images from defaults with no error.
    std::optional<ConfigurationImages> images = BuildConfigurationImages(folder(QStringLiteral("nothing-here")));
    QVERIFY(images);
    QByteArray base;
    AppendBank1Record(images->Bank1Record, base, 0);
    // 0x100 is zero in the default bank1 record, so raising it to 7 raises the sum by exactly 7.
    images->Bank1Record.put8(0x100, 7);
    QByteArray raised;
    AppendBank1Record(images->Bank1Record, raised, 0);
    QCOMPARE(fieldAt(raised, 2044, 4), fieldAt(base, 2044, 4) + 7);
}

void TestImage::cliFailures()
{
    auto run = [](const QStringList &args, QString *err = nullptr) {
        QProcess cli;
        cli.start(QStringLiteral(QUILTOR_BIN_DIR "/quiltor-cli"), args);
        cli.waitForFinished(30000);
        if (err)
            *err = QString::fromUtf8(cli.readAllStandardError());
        return cli.exitCode();
    };
    // Exit code 2 is for a bad command line: no folder, two folders, or an unknown option.
    QCOMPARE(run({QStringLiteral("build")}), 2);
    QCOMPARE(run({QStringLiteral("build"), QStringLiteral("a"), QStringLiteral("b")}), 2);
    QCOMPARE(run({QStringLiteral("build"), QStringLiteral("--fast"), folder(QStringLiteral("x"))}), 2);

    QString err;
    // Exit code 1 is for a folder that fails; the missing folder is named, and it is not created.
    QCOMPARE(run({QStringLiteral("build"), folder(QStringLiteral("no-such-configuration"))}, &err), 1);
    QVERIFY(err.contains(QStringLiteral("no-such-configuration")));
    QVERIFY(!QFileInfo::exists(folder(QStringLiteral("no-such-configuration"))));

    const QString f = folder(QStringLiteral("climalformed"));
    copyFolderFiles(imageFixture(QStringLiteral("plain")), f);
    writeFile(QDir(f).filePath(QStringLiteral("ParGen.xml")), "<General_Parameter><MODE>1</General_Parameter>");
    QCOMPARE(run({QStringLiteral("build"), f}, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("ParGen.xml")) && err.contains(QStringLiteral("line 1, column")), qPrintable(err));
    QVERIFY(!QFileInfo::exists(QDir(f).filePath(QStringLiteral("bin"))));
}

QTEST_MAIN(TestImage)
#include "tst_image.moc"
