/*
 * Drives the Test Gateway window against an in-process Modbus emulator and checks what the window
 * shows and sends: a pass over every translate-table row, stopping and closing mid-pass, single
 * and repeated requests in Routing Mode, the log's copy, save and scrolling, per-row value
 * formats, confirmed writes and the CSV value log. Each test builds a PlantFolder whose parameter
 * document points at the emulator's port, opens a TFTestGateway on its Workspace, and then
 * compares grid cells and labels with what the emulator received or holds. The helpers in the
 * anonymous namespace cover what several tests repeat: reading a cell that may have no item,
 * choosing a context-menu entry, turning the wheel, reading sent frames back from the log and
 * waiting for one pass to end.
 */
#include "GridView.h"
#include "ModbusEmulator.h"
#include "TableCsv.h"
#include "ParGenDocument.h"
#include "PictureButton.h"
#include "TestSupport.h"
#include "TranslateTable.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UQuiltoreFirmWare.h"
#include "UTestGateway.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

namespace {

using Behaviour = ModbusEmulator::Behaviour;

// One translate-table row as the tests write it: the TCP side (data type text, unit, start
// address), the point count and a mnemonic; PlantFolder numbers the rows from 1 in list order.
struct Row
{
    // Data type name as the table spells it, such as "Holding Register" or "Coil Status"; written
    // as Latin-1 text.
    const char *type;
    // TCP-side unit id the client addresses; readAllRows gives some rows the units the emulator
    // was told to fail.
    int unit;
    int address;
    int count;
    // Free text; in csvLogOfTwoPasses it reaches the CSV header, comma included.
    const char *mnemonic;
};

// Where a row's points go on the serial line.
struct Serial
{
    // Serial slave id the row is forwarded to; PlantFolder uses 1 for any row without an entry.
    int slave;
    // Serial start address; the write question quotes it as a range, e.g. 1000 becomes 1000–1003
    // for four registers.
    int address;
};

// A program folder with the active configuration "Plant": its parameter document (NAT or Routing
// Mode, the gateway's port) and its translate table; rows go to serial slave 1 from address 0
// unless `serial` says otherwise.
struct PlantFolder
{
    // Owns the temporary program folder, removed when the PlantFolder is destroyed, so it must
    // outlive any window built on ws.
    QTemporaryDir dir;
    // Workspace the windows read; the constructor sets its folders, ParGenFile, VarFile and
    // LastIpAddress.
    Workspace ws;
    // nat picks MODE position 1 (NAT) or 0 (Routing); serial is indexed by row order, so entry 0
    // belongs to table row 1.
    explicit PlantFolder(const QList<Row> &rows, int port, bool nat = true, const QList<Serial> &serial = {})
    {
        // Must run first: ProjectsFolder, used on the next line, comes from it.
        ws.Init_Folders(dir.path());
        QDir(ws.ProjectsFolder).mkpath(QStringLiteral("Plant"));
        // Activated before the saves below, which write to the workspace's ParGenFile and VarFile.
        ws.Set_Active_Config(QStringLiteral("Plant"));
        ParameterSet p = defaultParameters();
        // Position 1 is NAT Mode, 0 Routing Mode; in Routing Mode the window keeps Read All
        // disabled, as singleRequestInRoutingMode checks.
        p.setPosition(Par::MODE, nat ? 1 : 0);
        // The emulator's port, so E_Port starts at it (readAllRows compares the two).
        p.setText(Par::TCP_PORT, QString::number(port));
        // The configuration's own address is the stand-in's; the last update's is another loopback
        // one: whichever address a window picks, nothing leaves this machine.
        const char *octets[] = {"127", "0", "0", "1"};
        // The four octets go to four consecutive ids counted from TCP_IP1.
        for (int i = 0; i < 4; ++i)
            p.setText(Par::Id(Par::TCP_IP1 + i), QString::fromLatin1(octets[i]));
        // On a failed save QVERIFY2 records the failure and returns from the constructor early,
        // leaving the later files unwritten.
        QString error;
        QVERIFY2(saveParameterFile(p, ws.ParGenFile, &error), qPrintable(error));
        TranslateTable t;
        // Table rows are numbered from 1; r - 1 indexes serial.
        int r = 1;
        for (const Row &row : rows) {
            t.setCell(r, ColDataType, QString::fromLatin1(row.type));
            t.setCell(r, ColSlaveIdTcp, QString::number(row.unit));
            t.setCell(r, ColAddressTcp, QString::number(row.address));
            // QList::value gives the {1, 0} default for any row past serial's end, so an empty
            // list sends every row to slave 1 from address 0.
            const Serial to = serial.value(r - 1, {1, 0});
            t.setCell(r, ColSlaveId, QString::number(to.slave));
            t.setCell(r, ColAddress, QString::number(to.address));
            t.setCell(r, ColNPoint, QString::number(row.count));
            t.setCell(r, ColMnemonic, QString::fromLatin1(row.mnemonic));
            ++r;
        }
        // Saved even when rows is empty, as in writeInRoutingMode, so a table file exists for the
        // window.
        QVERIFY2(saveTranslateTable(t, ws.VarFile, &error), qPrintable(error));
        // A second loopback address, which readAllRows expects as item 1 of CB_Address after the
        // configuration's own address.
        ws.LastIpAddress = QStringLiteral("127.0.0.3");
    }
};

// Text of a cell in the Read All grid, or an empty string where there is no item, e.g. rows a
// stopped pass never reached.
QString cell(const TFTestGateway &w, int row, int column)
{
    return w.Results->item(row, column) ? w.Results->item(row, column)->text() : QString();
}

// Same as cell, for the grid that holds single requests and writes.
QString singleCell(const TFTestGateway &w, int row, int column)
{
    return w.SingleResults->item(row, column) ? w.SingleResults->item(row, column)->text() : QString();
}

// Opens the context menu of a grid's cell as a right click does and picks `entry` with the keyboard;
// false when the menu holds no such entry that can be chosen.
bool chooseFromContextMenu(QAbstractItemView *view, const QModelIndex &index, const QString &entry)
{
    // Set from the timer's lambda while sendEvent below is still dispatching, so it is read only
    // after that call returns.
    bool chosen = false;
    // The timer looks for the popup every 20 ms; it fires while the menu is open during sendEvent
    // below, and stops when poll goes out of scope.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // activePopupWidget is null until the menu is shown; that tick just waits for the next
        // one.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            // Disabled entries are passed over, so a greyed-out entry counts as absent;
            // writeToARowAfterConfirmation relies on that for the input-register row.
            if (action->text() == entry && action->isEnabled()) {
                menu->setActiveAction(action);
                // Return on the active action triggers it as a user's choice does and closes the
                // menu.
                QTest::keyClick(menu, Qt::Key_Return);
                chosen = true;
                return;
            }
        }
        // No matching enabled entry: closing the menu lets sendEvent return with chosen still
        // false.
        menu->close();
    });
    poll.start();
    const QPoint at = view->visualRect(index).center();
    // A Mouse-reason event at the cell's centre, with local and global positions, as a right click
    // delivers it to the viewport.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    return chosen;
}

// Turns the mouse wheel over the log: up (> 0) or down, by notches.
void wheel(QPlainTextEdit *log, int notches)
{
    const QPoint at = log->viewport()->rect().center();
    // 120 angle units make one notch and a positive y scrolls up; the pixel delta stays empty, as
    // from a plain mouse wheel.
    QWheelEvent event(at, log->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(log->viewport(), &event);
}

// The frames the log shows as sent, read back from its text.
QList<QByteArray> sentFrames(const QString &log)
{
    QList<QByteArray> frames;
    // Matches lines ending in "  TX  " and upper-case hex bytes separated by spaces, as in "#1
    // TX  00 01 ..."; RX lines fail it, and the $ anchor rejects anything after the bytes.
    static const QRegularExpression tx(QStringLiteral("  TX  ([0-9A-F ]+)$"));
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = tx.match(line);
        if (m.hasMatch())
            frames << QByteArray::fromHex(m.captured(1).toLatin1());
    }
    return frames;
}

// Reads the table's rows once, as the button does; false when the pass did not end in time.
bool readAllOnce(TFTestGateway &w)
{
    // The spy exists before the click, so a pass that ends quickly is still caught.
    QSignalSpy finished(&w, &TFTestGateway::passFinished);
    QTest::mouseClick(w.Btn_ReadAll, Qt::LeftButton);
    // Waits up to 10 s while running the event loop, so the window keeps updating.
    return finished.wait(10000);
}

void clickWhenEnabled(QWidget *button)
{
    // On time-out QTRY_VERIFY returns from this helper, and no click is made.
    QTRY_VERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestTestGateway : public QObject
{
    Q_OBJECT
private slots:
    // Loads the default UI strings once; many checks compare window texts with them.
    void initTestCase() { Load_Default_Strings(); }
    void readAllRows();
    void stopAndCloseMidRun();
    void singleRequestInRoutingMode();
    void logCopyAndSave();
    void opensFromMainWindow();
    void formatsPerRow();
    void writeToARowAfterConfirmation();
    void writeInRoutingMode();
    void csvLogOfTwoPasses();
    void logFollowsTheNewestLine();
};

void TestTestGateway::readAllRows()
{
    // Units 5, 8 and 9 answer with the given exception codes, 6 never answers and 7 drops the
    // connection.
    ModbusEmulator gateway;
    QVERIFY(gateway.listening());
    gateway.setUnit(5, Behaviour::Exception, 0x0B);
    gateway.setUnit(8, Behaviour::Exception, 0x0A);
    gateway.setUnit(9, Behaviour::Exception, 0x02);
    gateway.setUnit(6, Behaviour::Silent);
    gateway.setUnit(7, Behaviour::Close);
    // The first ten rows give the outcomes in expected, row 10 (unit 7) loses the connection, and
    // the nine after it must still be answered, so a pass goes on past a lost connection.
    PlantFolder plant({{"Holding Register", 1, 0, 10, "Boiler temperatures"},
                  {"Input Register", 1, 100, 4, "Flow meter"},
                  {"Coil Status", 2, 3, 19, "Pump relays"},
                  {"Input Status", 2, 100, 8, "Door contacts"},
                  {"Holding Register", 3, 40, 127, "Drive set points"},
                  {"Holding Register", 5, 0, 4, "Boiler 2 (serial slave off)"},
                  {"Input Register", 8, 0, 2, "Second line (no route)"},
                  {"Holding Register", 9, 9000, 2, "Energy meter"},
                  {"Holding Register", 1, 65530, 10, "Past the end"},
                  {"Holding Register", 6, 0, 2, "Silent unit"},
                  {"Coil Status", 7, 0, 8, "Unit that hangs up"},
                  {"Input Register", 1, 300, 6, "Tank levels"},
                  {"Holding Register", 4, 1000, 2, "Chiller set point"},
                  {"Coil Status", 4, 64, 12, "Fans"},
                  {"Input Status", 3, 20, 5, "Alarms"},
                  {"Holding Register", 2, 500, 8, "Valve positions"},
                  {"Input Register", 2, 700, 3, "Pressures"},
                  {"Holding Register", 1, 2000, 1, "Mode word"},
                  {"Coil Status", 1, 10, 3, "Lights"},
                  {"Input Status", 1, 5, 16, "Limit switches"}},
                 gateway.port());

    TFTestGateway w(plant.ws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The configuration's own address first, the last update's offered; the configuration's port.
    QCOMPARE(w.CB_Address->currentText(), QStringLiteral("127.0.0.1"));
    // The last update's address is offered as the second choice.
    QCOMPARE(w.CB_Address->itemText(1), QStringLiteral("127.0.0.3"));
    QCOMPARE(w.E_Port->value(), gateway.port());
    QCOMPARE(w.L_Rows->text(), QStringLiteral("20 rows in the translate table"));
    // 300 ms is the wait for the silent unit 6, and it is quoted back in that row's result.
    w.E_Timeout->setValue(300);

    QSignalSpy finished(&w, &TFTestGateway::passFinished);
    QTest::mouseClick(w.Btn_ReadAll, Qt::LeftButton);
    // Checked right after the click: the pass runs while the event loop stays free, Stop enabled
    // and Read All disabled until it ends.
    QVERIFY(w.active());
    QVERIFY(w.Btn_Stop->isEnabled());
    QVERIFY(!w.Btn_ReadAll->isEnabled());
    QVERIFY(finished.wait(20000));
    QVERIFY(!w.active());

    const QStringList expected = {
        QStringLiteral("Answered"),
        QStringLiteral("Answered"),
        QStringLiteral("Answered"),
        QStringLiteral("Answered"),
        QStringLiteral("Answered"),
        QStringLiteral("Exception 0B: Gateway target device failed to respond"),
        QStringLiteral("Exception 0A: Gateway path unavailable"),
        QStringLiteral("Exception 02: Illegal data address"),
        QStringLiteral("Not read: The range runs past address 65535"),
        QStringLiteral("No answer within 300 ms"),
    };
    for (int r = 0; r < expected.size(); ++r)
        QCOMPARE(cell(w, r, TFTestGateway::ColResult), expected.at(r));
    // Only the prefix is fixed; the rest of this result is not compared.
    QVERIFY(cell(w, 10, TFTestGateway::ColResult).startsWith(QStringLiteral("Connection lost")));
    for (int r = 11; r < 20; ++r)
        QCOMPARE(cell(w, r, TFTestGateway::ColResult), QStringLiteral("Answered"));
    // The emulator's holding registers read back as their own addresses, here 0 to 9.
    QCOMPARE(cell(w, 0, TFTestGateway::ColValues), QStringLiteral("0 1 2 3 4 5 6 7 8 9"));
    // Coils 3..21 of the emulator: every address divisible by 3 is on.
    QCOMPARE(cell(w, 2, TFTestGateway::ColValues), QStringLiteral("1 0 0 1 0 0 1 0 0 1 0 0 1 0 0 1 0 0 1"));
    // The 127 registers from address 40 arrive whole, joined from the two requests they take; the
    // last value is 40 + 126 = 166.
    QCOMPARE(cell(w, 4, TFTestGateway::ColValues).split(QLatin1Char(' ')).size(), 127);
    QCOMPARE(cell(w, 4, TFTestGateway::ColValues).section(QLatin1Char(' '), -1), QStringLiteral("166"));
    // A row that ended in an exception shows no values.
    QCOMPARE(cell(w, 5, TFTestGateway::ColValues), QString());
    // 14 answered plus 3 exceptions, 1 time-out, 1 lost connection and 1 row not read make the 20
    // rows; the elapsed time comes from lastSummary so the text can be compared exactly.
    QCOMPARE(w.L_Summary->text(),
             QStringLiteral("Answered: 14 of 20 rows. Exceptions: 3, time-outs: 1, connections lost: 1, not read: 1 (%1 ms)")
                 .arg(w.lastSummary().elapsedMs));
    QCOMPARE(w.PB_Progress->value(), w.PB_Progress->maximum());

    // The log shows exactly what reached the gateway.
    const QList<QByteArray> sent = sentFrames(w.logText());
    // 20 rows, minus the row past 65535, plus the second request of the 127-register row, give 20
    // frames.
    QCOMPARE(sent.size(), 20);   // 127 registers take two requests; the row past 65535 none
    // Compared byte for byte and in order with what the emulator received.
    QCOMPARE(sent, gateway.received());
    // Answers is 15, one more than the 14 answered rows, because one row took two answers;
    // exception replies are counted apart from answers.
    QCOMPARE(w.L_Counters->text(), QStringLiteral("Requests: 20   Answers: 15   Exceptions: 3   Time-outs: 1"));
    // Read All writes only to the table grid; the single-request grid stays empty.
    QCOMPARE(w.SingleResults->rowCount(), 0);

    // In hexadecimal the longest row is still shown whole: its column grows, the grid scrolls.
    QTest::mouseClick(w.CB_Hex, Qt::LeftButton);
    QCOMPARE(cell(w, 1, TFTestGateway::ColValues), QStringLiteral("0xFF9B 0xFF9A 0xFF99 0xFF98"));
    const QString longest = cell(w, 4, TFTestGateway::ColValues);
    // Each value is "0x" and four digits, 6 characters, plus a space: 127 × 7 minus the last
    // space.
    QCOMPARE(longest.size(), 127 * 7 - 1);
    // The column must be at least as wide as the text in the grid's font, so no value is elided.
    QVERIFY(w.sgResults->columnWidth(TFTestGateway::ColValues)
            >= QFontMetrics(w.sgResults->font()).horizontalAdvance(longest));
    // The tool tip pairs each value with its register address, three spaces between pairs.
    QVERIFY(w.Results->item(4, TFTestGateway::ColValues)->toolTip().startsWith(QStringLiteral("40: 0x0028   41: 0x0029")));
    saveScreenshot(&w, QStringLiteral("test-gateway"));
}

void TestTestGateway::stopAndCloseMidRun()
{
    ModbusEmulator gateway;
    gateway.setUnit(6, Behaviour::Silent);
    QList<Row> rows;
    for (int i = 0; i < 30; ++i)
        rows.append({"Holding Register", i == 3 ? 6 : 1, i * 10, 4, ""});
    PlantFolder plant(rows, gateway.port());
    TFTestGateway w(plant.ws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.E_Timeout->setValue(60000);   // only Stop can end the fourth row's wait

    QSignalSpy finished(&w, &TFTestGateway::passFinished);
    QTest::mouseClick(w.Btn_ReadAll, Qt::LeftButton);
    // Four frames received means row 3's request is out and no answer will come.
    QTRY_COMPARE(gateway.received().size(), 4);
    // The window takes the click while the worker waits for the gateway.
    QTest::mouseClick(w.Btn_Stop, Qt::LeftButton);
    QVERIFY(finished.wait(5000));
    QVERIFY(!w.active());
    QCOMPARE(cell(w, 2, TFTestGateway::ColResult), QStringLiteral("Answered"));
    // The row under way when Stop came is marked Stopped; rows after it stay empty.
    QCOMPARE(cell(w, 3, TFTestGateway::ColResult), QStringLiteral("Stopped"));
    QCOMPARE(cell(w, 4, TFTestGateway::ColResult), QString());
    QVERIFY(w.L_Summary->text().endsWith(QStringLiteral(" Stopped by the user.")));
    // 30 rows minus the three answered gives 27; the stopped row counts as not read.
    QCOMPARE(w.lastSummary().notRead, 27);
    QVERIFY(w.Btn_ReadAll->isEnabled());
    // Stopping sends nothing further.
    QCOMPARE(gateway.received().size(), 4);

    // Closing while a request is under way ends it and closes the window.
    QTest::mouseClick(w.Btn_ReadAll, Qt::LeftButton);
    // A second pass repeats the first four requests and hangs on row 3 again, so Close lands
    // mid-request.
    QTRY_COMPARE(gateway.received().size(), 8);
    QTest::mouseClick(w.Btn_Close, Qt::LeftButton);
    // The window hides asynchronously, once the request under way is ended.
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!w.active());
}

void TestTestGateway::singleRequestInRoutingMode()
{
    ModbusEmulator gateway;
    // Routing Mode with one leftover row: the table exists, but Read All stays off.
    PlantFolder plant({{"Holding Register", 1, 0, 10, "left from NAT Mode"}}, gateway.port(), false);
    TFTestGateway w(plant.ws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.Btn_ReadAll->isEnabled());
    QVERIFY(w.L_Rows->text().startsWith(QStringLiteral("Routing Mode:")));

    // A name is refused before anything is sent.
    w.CB_Address->setEditText(QStringLiteral("localhost"));
    {
        BoxAnswerer boxes;
        QTest::mouseClick(w.Btn_Send, Qt::LeftButton);
        // The address check refuses a host name with the IPAddressMustFour text, before any
        // connection.
        QCOMPARE(boxes.texts, QStringList {Str(StringId::IPAddressMustFour)});
    }
    QVERIFY(!w.active());
    QCOMPARE(gateway.received().size(), 0);

    w.CB_Address->setEditText(QStringLiteral("127.0.0.1"));
    w.CB_Function->setCurrentIndex(2);   // function 3
    w.E_Unit->setValue(17);
    w.E_SAddress->setValue(100);
    w.E_Count->setValue(3);
    // Repeat with an interval of 1, a second per the CSV test's comment.
    w.CB_Repeat->setChecked(true);
    w.E_Repeat->setValue(1);
    QTest::mouseClick(w.Btn_Send, Qt::LeftButton);
    // Single requests have a grid of their own; the table's rows are not touched.
    QCOMPARE(w.PC_Results->currentIndex(), int(TFTestGateway::PageSingle));
    // Registers 100 to 102 read back as their addresses.
    QTRY_COMPARE(singleCell(w, 0, TFTestGateway::ColValues), QStringLiteral("100 101 102"));
    QCOMPARE(w.Results->rowCount(), 0);
    // No highlight on the first pass, with nothing earlier to compare against.
    QVERIFY(w.SingleResults->item(0, TFTestGateway::ColValues)->background().style() == Qt::NoBrush);
    // Repeated until stopped, on one connection: the next pass shows a value that moved, and marks it.
    gateway.setHoldingRegister(101, 7);
    // Up to 10 s, since the change only shows on a later pass.
    QTRY_COMPARE_WITH_TIMEOUT(singleCell(w, 0, TFTestGateway::ColValues), QStringLiteral("100 7 102"), 10000);
    // A value that changed between passes gets a background brush.
    QVERIFY(w.SingleResults->item(0, TFTestGateway::ColValues)->background().style() != Qt::NoBrush);
    QVERIFY(w.active());
    QTRY_VERIFY(gateway.received().size() >= 3);
    clickWhenEnabled(w.Btn_Stop);
    QTRY_VERIFY(!w.active());
    // Counted once the worker is idle; 1.5 s later, past one repeat interval, the count must not
    // have grown.
    const int passes = int(gateway.received().size());
    QTest::qWait(1500);
    QCOMPARE(gateway.received().size(), passes);
    // Every pass used a single TCP connection.
    QCOMPARE(gateway.connections(), 1);
    QCOMPARE(w.traffic().requests, passes);
    QVERIFY(w.traffic().answers >= passes - 1);   // Stop may have caught the last request under way
    // The frame carries unit 17 (0x11), function 3, address 100 (0x0064) and count 3, as set
    // above; the second pass differs only in its leading transaction number.
    QCOMPARE(gateway.received().first(), QByteArray::fromHex("0001 0000 0006 11 03 0064 0003"));
    QCOMPARE(gateway.received().at(1), QByteArray::fromHex("0002 0000 0006 11 03 0064 0003"));
    // Stopping closes the connection and logs that as the last line.
    QVERIFY(w.logText().endsWith(QStringLiteral("Connection closed")));

    // The same request again takes its entry; another one gets its own.
    w.CB_Repeat->setChecked(false);
    QSignalSpy finished(&w, &TFTestGateway::passFinished);
    QTest::mouseClick(w.Btn_Send, Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    w.E_SAddress->setValue(200);
    // Address 200 is a different request and gets a second row; the repeated request before it
    // reused row 0.
    QTest::mouseClick(w.Btn_Send, Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    QCOMPARE(w.SingleResults->rowCount(), 2);
    QCOMPARE(singleCell(w, 1, TFTestGateway::ColValues), QStringLiteral("200 201 202"));
    // Traffic counters restart with each Send, so only the last request is counted.
    QCOMPARE(w.traffic().requests, 1);   // counted anew from each Send
    w.close();
}

void TestTestGateway::logCopyAndSave()
{
    ModbusEmulator gateway;
    PlantFolder plant({{"Holding Register", 1, 100, 3, ""}}, gateway.port());
    TFTestGateway w(plant.ws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(readAllOnce(w));

    const QString log = w.logText();
    // Log lines give the pass number, the direction and the bytes in spaced upper-case hex.
    QVERIFY2(log.contains(QStringLiteral("#1    TX  00 01 00 00 00 06 01 03 00 64 00 03")), qPrintable(log));
    // An RX line ends with the round-trip time in milliseconds, two decimals.
    QVERIFY2(QRegularExpression(QStringLiteral("#1    RX  00 01 00 00 00 09 01 03 06 00 64 00 65 00 66  \\(\\d+\\.\\d\\d ms\\)"))
                 .match(log)
                 .hasMatch(),
             qPrintable(log));

    QTest::mouseClick(w.Btn_CopyLog, Qt::LeftButton);
    // Copy puts the log's whole text on the clipboard unchanged.
    QCOMPARE(QGuiApplication::clipboard()->text(), log);

    const QString path = plant.dir.filePath(QStringLiteral("saved/log.txt"));
    // Replaces the file dialog, so the test picks the path.
    w.SaveLogFileChooser = [&path] { return path; };
    {
        // The folder does not exist yet: the user is told, nothing is half-written.
        BoxAnswerer boxes;
        QTest::mouseClick(w.Btn_SaveLog, Qt::LeftButton);
        QCOMPARE(boxes.texts.size(), 1);
        // The message quotes the path with native separators.
        QVERIFY2(boxes.texts.at(0).startsWith(QStringLiteral("The log could not be saved to \"%1\"")
                                                  .arg(QDir::toNativeSeparators(path))),
                 qPrintable(boxes.texts.at(0)));
    }
    QVERIFY(QDir().mkpath(plant.dir.filePath(QStringLiteral("saved"))));
    QTest::mouseClick(w.Btn_SaveLog, Qt::LeftButton);
    // Saved as UTF-8 and equal to the log text.
    QCOMPARE(QString::fromUtf8(readFile(path)), log);
    w.close();
}

void TestTestGateway::opensFromMainWindow()
{
    ModbusEmulator gateway;
    PlantFolder plant({{"Holding Register", 1, 0, 2, ""}}, gateway.port());
    // The main window works on the same workspace and program folder.
    TFQuiltoreFirmWare main(plant.ws, plant.dir.path());
    plant.ws.Set_Active_Config(QStringLiteral("Plant"));
    plant.ws.LastIpAddress = QStringLiteral("127.0.0.1");
    main.show();
    bool opened = false;
    // The click below blocks while the Test Gateway dialog is modal; onNextModal runs these checks
    // inside it, and the Close click ends it.
    onNextModal("TFTestGateway", [&](QWidget *d) {
        auto *w = static_cast<TFTestGateway *>(d);
        opened = true;
        QCOMPARE(w->CB_Address->currentText(), QStringLiteral("127.0.0.1"));
        QCOMPARE(w->E_Port->value(), gateway.port());
        QVERIFY(w->Btn_ReadAll->isEnabled());
        QTest::mouseClick(w->Btn_Close, Qt::LeftButton);
    });
    QTest::mouseClick(main.Btn_TestGateway, Qt::LeftButton);
    // False if the dialog never opened and the checks above never ran.
    QVERIFY(opened);
    main.close();
}

void TestTestGateway::formatsPerRow()
{
    ModbusEmulator gateway;
    // 123.456 and -1.5 as floats with their words swapped (CDAB).
    const quint16 words[] = {0xE979, 0x42F6, 0x0000, 0xBFC0};
    // Registers 100 to 103 hold the two floats' words.
    for (int i = 0; i < 4; ++i)
        gateway.setHoldingRegister(100 + i, words[i]);
    PlantFolder plant({{"Holding Register", 1, 100, 4, "Flow"}, {"Coil Status", 1, 0, 4, "Relays"}}, gateway.port());
    TFTestGateway w(plant.ws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(readAllOnce(w));
    QCOMPARE(cell(w, 0, TFTestGateway::ColFormat), QStringLiteral("Unsigned 16-bit"));
    // The default format shows the raw words in decimal, e.g. 0xE979 as 59769.
    QCOMPARE(cell(w, 0, TFTestGateway::ColValues), QStringLiteral("59769 17142 0 49088"));
    // A bit row has no choice to make.
    QCOMPARE(cell(w, 1, TFTestGateway::ColFormat), QStringLiteral("Bits"));
    // Its Format cell cannot be edited.
    QVERIFY(!(w.Results->item(1, TFTestGateway::ColFormat)->flags() & Qt::ItemIsEditable));

    // The Format cell opens its list on a double click; the choice takes effect at once.
    const QModelIndex format = w.Results->index(0, TFTestGateway::ColFormat);
    // The events of a real double click: press, release, press, double click, release.
    const QPoint at = w.sgResults->visualRect(format).center();
    // The first click selects the cell; the press and double click after it open the editor.
    QTest::mouseClick(w.sgResults->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(w.sgResults->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w.sgResults->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(w.sgResults->viewport(), Qt::LeftButton, {}, at);
    QComboBox *list = nullptr;
    // The editor is a QComboBox made inside the grid; this waits until it exists and is shown.
    QTRY_VERIFY((list = w.sgResults->findChild<QComboBox *>()) && list->isVisible());
    const int wanted = list->findText(QStringLiteral("Float 32-bit CDAB"));
    // findText gives -1 when the entry is absent.
    QVERIFY(wanted > 0);
    QTRY_VERIFY(list->view()->isVisible());
    // Picking through the popup's view with Return commits as a user's choice does.
    list->view()->setCurrentIndex(list->model()->index(wanted, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
    QTRY_COMPARE(cell(w, 0, TFTestGateway::ColFormat), QStringLiteral("Float 32-bit CDAB"));
    // Four registers become two floats; the tool tip names each float by its first register, 100
    // and 102.
    QCOMPARE(cell(w, 0, TFTestGateway::ColValues), QStringLiteral("123.456 -1.5"));
    QCOMPARE(w.Results->item(0, TFTestGateway::ColValues)->toolTip(), QStringLiteral("100: 123.456   102: -1.5"));

    // The choice stays with the row when the table is read again.
    QVERIFY(readAllOnce(w));
    // rowFormat reports the kept choice as a ValueFormat; PageRows names the table grid.
    QCOMPARE(w.rowFormat(TFTestGateway::PageRows, 0), (ValueFormat {ValueKind::Float32, ByteOrder::CDAB}));
    QCOMPARE(cell(w, 0, TFTestGateway::ColValues), QStringLiteral("123.456 -1.5"));
    w.close();
}

void TestTestGateway::writeToARowAfterConfirmation()
{
    ModbusEmulator gateway;
    // Both rows go to serial slave 7, at 1000 and 2000; the write question must quote these.
    PlantFolder plant({{"Holding Register", 1, 100, 4, "Set points"}, {"Input Register", 1, 300, 2, "Levels"}},
                      gateway.port(), true, {{7, 1000}, {7, 2000}});
    TFTestGateway w(plant.ws);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(readAllOnce(w));

    // Input registers cannot be written; holding registers can, and the row fills the write area.
    const QString writeToRow = QStringLiteral("Write to this row...");
    // The Input Register row offers no enabled entry, so nothing is chosen.
    QVERIFY(!chooseFromContextMenu(w.sgResults, w.Results->index(1, TFTestGateway::ColValues), writeToRow));
    QVERIFY(chooseFromContextMenu(w.sgResults, w.Results->index(0, TFTestGateway::ColValues), writeToRow));
    // Filled from row 0: function 16 for a holding-register row, with its unit, address and
    // current values.
    QCOMPARE(w.CB_WFunction->currentData().toInt(), 16);
    QCOMPARE(w.E_WUnit->value(), 1);
    QCOMPARE(w.E_WAddress->value(), 100);
    QCOMPARE(w.E_WValues->text(), QStringLiteral("100 101 102 103"));
    QTRY_COMPARE(w.focusWidget(), static_cast<QWidget *>(w.E_WValues));   // the window's focus, active or not

    // Frames so far; later checks compare against this to show nothing was sent.
    const qsizetype before = gateway.received().size();
    w.CB_WFormat->setCurrentIndex(w.CB_WFormat->findText(QStringLiteral("Float 32-bit CDAB")));
    // Bad values are named before anything is asked or sent.
    {
        // The box would answer Yes, but the parse error comes first, so no question is asked.
        BoxAnswerer boxes(QMessageBox::Yes);
        w.E_WValues->selectAll();
        // keyClicks replaces the selected text.
        QTest::keyClicks(w.E_WValues, QStringLiteral("12.5 abc"));
        QTest::mouseClick(w.Btn_Write, Qt::LeftButton);
        QCOMPARE(boxes.texts, QStringList {QStringLiteral("\"abc\" is not a value of the format Float 32-bit CDAB.")});
    }
    // A refused confirmation sends nothing.
    w.E_WValues->selectAll();
    QTest::keyClicks(w.E_WValues, QStringLiteral("12.5 -1"));
    {
        BoxAnswerer boxes(QMessageBox::No);
        QTest::mouseClick(w.Btn_Write, Qt::LeftButton);
        QCOMPARE(boxes.texts.size(), 1);
        const QString question = boxes.texts.at(0);
        // The question names the function, the TCP unit, the address range and the gateway's
        // address and port.
        QVERIFY2(question.startsWith(QStringLiteral("Write with Function 16 / Preset Multiple Registers to unit 1, "
                                                    "address 100\u2013103 of the gateway at 127.0.0.1:%1?")
                                         .arg(gateway.port())),
                 qPrintable(question));
        // Then where the gateway forwards the write, from the row's Serial entry: slave 7, 1000 to
        // 1003.
        QVERIFY2(question.contains(QStringLiteral("The gateway writes to serial slave 7, address 1000\u20131003 "
                                                  "(row 1 of the translate table).")),
                 qPrintable(question));
        // The two floats become four words in the chosen byte order, shown as they will be sent.
        QVERIFY2(question.endsWith(QStringLiteral("Values: 12.5 -1  (0x0000 0x4148 0x0000 0xBF80)")), qPrintable(question));
    }
    // Gives a send, had one been made, time to reach the emulator.
    QTest::qWait(200);
    QCOMPARE(gateway.received().size(), before);
    // Register 100 still holds its own address.
    QCOMPARE(gateway.holdingRegister(100), quint16(100));

    // Confirmed, the very frame goes out and the gateway's confirmation is shown.
    QSignalSpy written(&w, &TFTestGateway::writeFinished);
    {
        BoxAnswerer boxes(QMessageBox::Yes);
        // Return in the value field starts the write just as the Write button does.
        QTest::keyClick(w.E_WValues, Qt::Key_Return);
        QVERIFY(written.wait(10000));
    }
    QCOMPARE(gateway.received().size(), before + 1);
    // One function 16 frame with four registers and eight data bytes, the words as the question
    // showed them.
    QCOMPARE(gateway.received().last(), QByteArray::fromHex("0001 0000 000F 01 10 0064 0004 08 0000 4148 0000 BF80"));
    QCOMPARE(gateway.holdingRegister(101), quint16(0x4148));
    // The result goes to the single grid, labelled with the function's name.
    QCOMPARE(w.PC_Results->currentIndex(), int(TFTestGateway::PageSingle));
    QCOMPARE(singleCell(w, 0, TFTestGateway::ColType), QStringLiteral("Function 16 / Preset Multiple Registers"));
    QCOMPARE(singleCell(w, 0, TFTestGateway::ColResult), QStringLiteral("Written"));
    QCOMPARE(singleCell(w, 0, TFTestGateway::ColValues), QStringLiteral("12.5 -1"));
    QCOMPARE(w.L_Summary->text(), QStringLiteral("Written"));
    QVERIFY(!w.active());

    // A function that writes one value refuses two.
    w.CB_WFunction->setCurrentIndex(w.CB_WFunction->findData(6));
    {
        BoxAnswerer boxes(QMessageBox::Yes);
        QTest::mouseClick(w.Btn_Write, Qt::LeftButton);
        QCOMPARE(boxes.texts, QStringList {QStringLiteral("Function 6 writes one point at a time; these values take 4.")});
    }
    QCOMPARE(gateway.received().size(), before + 1);
    w.close();
}

void TestTestGateway::writeInRoutingMode()
{
    ModbusEmulator gateway;
    gateway.setUnit(9, Behaviour::Exception, 0x02);
    // Routing Mode with an empty table: writes go by unit alone.
    PlantFolder plant({}, gateway.port(), false);
    TFTestGateway w(plant.ws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Function 5 writes a single coil.
    w.CB_WFunction->setCurrentIndex(w.CB_WFunction->findData(5));
    QVERIFY(!w.CB_WFormat->isEnabled());   // coils are 0 and 1
    w.E_WUnit->setValue(2);
    w.E_WAddress->setValue(7);
    QTest::keyClicks(w.E_WValues, QStringLiteral("1"));
    QSignalSpy written(&w, &TFTestGateway::writeFinished);
    {
        BoxAnswerer boxes(QMessageBox::Yes);
        QTest::mouseClick(w.Btn_Write, Qt::LeftButton);
        QVERIFY(written.wait(10000));
        QCOMPARE(boxes.texts.size(), 1);
        // In Routing Mode the TCP unit is taken as the serial slave, with the address unchanged.
        QVERIFY2(boxes.texts.at(0).contains(QStringLiteral("In Routing Mode the gateway writes to serial slave 2, address 7.")),
                 qPrintable(boxes.texts.at(0)));
        QVERIFY2(boxes.texts.at(0).endsWith(QStringLiteral("Values: 1")), qPrintable(boxes.texts.at(0)));
    }
    // A coil set to 1 goes out as FF00 in function 5's value field, per Modbus.
    QCOMPARE(gateway.received().last(), QByteArray::fromHex("0001 0000 0006 02 05 0007 FF00"));
    QCOMPARE(gateway.coil(7), quint8(1));

    // A write the gateway refuses is shown with its exception.
    w.E_WUnit->setValue(9);
    {
        BoxAnswerer boxes(QMessageBox::Yes);
        QTest::mouseClick(w.Btn_Write, Qt::LeftButton);
        // writeFinished is emitted for an exception answer too.
        QVERIFY(written.wait(10000));
    }
    QCOMPARE(singleCell(w, 1, TFTestGateway::ColResult), QStringLiteral("Exception 02: Illegal data address"));
    // A write refused with an exception counts in the traffic counters.
    QCOMPARE(w.traffic().exceptions, 1);
    w.close();
}

void TestTestGateway::csvLogOfTwoPasses()
{
    ModbusEmulator gateway;
    // A mnemonic with a comma tests how header fields are delimited.
    PlantFolder plant({{"Holding Register", 1, 10, 2, "Speed, set"}, {"Coil Status", 1, 3, 2, ""}}, gateway.port());
    TFTestGateway w(plant.ws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QString path = plant.dir.filePath(QStringLiteral("values.csv"));
    w.CsvFileChooser = [&path] { return path; };
    // Ticking asks the chooser for a path and opens the file at once, before any pass.
    QTest::mouseClick(w.CB_LogCsv, Qt::LeftButton);
    QVERIFY(w.CB_LogCsv->isChecked());
    QVERIFY(w.csvLog().isOpen());
    QCOMPARE(w.L_CsvLog->text(), QStringLiteral("Logging values to values.csv: 0 lines"));

    w.CB_Repeat->setChecked(true);
    w.E_Repeat->setValue(1);
    QSignalSpy finished(&w, &TFTestGateway::passFinished);
    QTest::mouseClick(w.Btn_ReadAll, Qt::LeftButton);
    QVERIFY(finished.wait(10000));
    // Changed between the passes; the second line must show it.
    gateway.setHoldingRegister(11, 77);   // the next pass comes a second later
    QVERIFY(finished.wait(10000));
    QTest::mouseClick(w.Btn_Stop, Qt::LeftButton);
    QTRY_VERIFY(!w.active());
    QCOMPARE(w.L_CsvLog->text(), QStringLiteral("Logging values to values.csv: 2 lines"));

    // The separator follows the system locale, so the test derives it the same way.
    const QChar separator = csvSeparatorForLocale(QLocale());
    const QByteArray bytes = readFile(path);
    // The file begins with a UTF-8 byte order mark.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Lines end in CRLF and the last is terminated too, so the split yields an empty fourth
    // element.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 4);
    QStringList header;
    // One column per point, named by row number, unit:address and mnemonic; delimitedField wraps a
    // name that holds the separator.
    for (const char *name : {"Time", "#1 1:10 Speed, set", "#1 1:11 Speed, set", "#2 1:3", "#2 1:4"})
        header << delimitedField(QString::fromLatin1(name), separator);
    QCOMPARE(lines.at(0), header.join(separator));
    // ISO 8601 time with milliseconds and either Z or an offset.
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d)$"));
    const QStringList first = lines.at(1).split(separator);
    const QStringList second = lines.at(2).split(separator);
    QVERIFY2(time.match(first.at(0)).hasMatch(), qPrintable(first.at(0)));
    QVERIFY(QDateTime::fromString(second.at(0), Qt::ISODateWithMs) > QDateTime::fromString(first.at(0), Qt::ISODateWithMs));
    // Coil 3 is on, coil 4 off; register 11 moved between the passes.
    QCOMPARE(first.mid(1), (QStringList {"10", "11", "1", "0"}));
    QCOMPARE(second.mid(1), (QStringList {"10", "77", "1", "0"}));
    // The empty element after the last CRLF.
    QVERIFY(lines.at(3).isEmpty());

    // Unticked, the log ends; the file keeps its lines.
    QTest::mouseClick(w.CB_LogCsv, Qt::LeftButton);
    QVERIFY(!w.csvLog().isOpen());
    // Unticked, the label is cleared.
    QCOMPARE(w.L_CsvLog->text(), QString());
    w.close();
}

void TestTestGateway::logFollowsTheNewestLine()
{
    ModbusEmulator gateway;
    QList<Row> rows;
    for (int i = 0; i < 40; ++i)
        rows.append({"Holding Register", 1, i * 10, 2, ""});
    PlantFolder plant(rows, gateway.port());
    TFTestGateway w(plant.ws);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QScrollBar *bar = w.M_Log->verticalScrollBar();
    // One Read All pass, then 100 ms for the batched log lines to land before the scroll bar is
    // read.
    const auto pass = [&] {
        QVERIFY(readAllOnce(w));
        QTest::qWait(100);   // the log takes its lines in batches
    };
    pass();
    // Forty rows' lines overflow the view, so the bar has a range.
    QVERIFY(bar->maximum() > 0);
    // After a pass the view sits at the newest line.
    QCOMPARE(bar->value(), bar->maximum());
    pass();
    QCOMPARE(bar->value(), bar->maximum());

    // Scrolled up to read, the log stays where the user put it.
    wheel(w.M_Log, 3);
    const int reading = bar->value();
    QVERIFY(reading < bar->maximum());
    pass();
    // A new pass appends lines yet keeps the position the user scrolled to.
    QCOMPARE(bar->value(), reading);
    QVERIFY(bar->value() < bar->maximum());

    // Back at the end, it follows again.
    for (int turns = 0; turns < 200 && bar->value() < bar->maximum(); ++turns)
        wheel(w.M_Log, -3);
    QCOMPARE(bar->value(), bar->maximum());
    pass();
    QCOMPARE(bar->value(), bar->maximum());
    w.close();
}

QTEST_MAIN(TestTestGateway)
#include "tst_test_gateway.moc"
