/*
 * Tests for the settings document and the workspace folders, each run in its own QTemporaryDir.
 * writeSettingsFile and readSettingsFile are checked as a pair: what one writes the other reads
 * back equal, and the written tree is compared element by element. readSettingsFile returns a
 * Settings with no error channel, so every bad, missing or oversized document must come back as
 * defaults field by field. Workspace is checked by creating its folders and deriving a
 * configuration's document paths from an active configuration name.
 */
#include "TestSupport.h"
#include "UComon.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestWorkspace : public QObject
{
    Q_OBJECT
private slots:
    void settingsRoundTrip();
    void readerDefaults_data();
    void readerDefaults();
    void foldersAndPaths();
    void unwritableSettings();
    void hostileSettingsDocuments_data();
    void hostileSettingsDocuments();
};

void TestWorkspace::settingsRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quiltor.xml"));
    Settings s;
    // The markup characters test escaping: in the written file `<` becomes &lt; and `&` becomes
    // &amp;, while `>` stays as it is.
    s.projectName = QStringLiteral("Plant <A> & B");
    s.ipAddress = QStringLiteral("10.0.0.7");
    s.language = QStringLiteral("Deutsch");
    s.internetEnabled = true;
    QString error;
    QVERIFY(writeSettingsFile(path, s, &error));
    // The round trip relies on Settings comparing equal field by field; updateCheckEnabled is left
    // at its default, hence enable_update 0 below.
    QCOMPARE(readSettingsFile(path), s);
    // The exact tree: root, four groups in order, leaves with their texts.
    const QByteArray xml = readFile(path);
    // The writer emits no XML declaration, even though the reader accepts one.
    QVERIFY(!xml.startsWith("<?xml"));
    // Dropping newlines and spaces makes the check ignore indentation, which also strips the
    // spaces inside the project name, hence "Plant&lt;A>&amp;B".
    const QByteArray compact = QByteArray(xml).replace("\n", "").replace(" ", "");
    QVERIFY2(compact.contains("<Conf_Settings><lastproj><projectname>Plant&lt;A>&amp;B</projectname></lastproj>"
                              "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                              "<lastlang><language>Deutsch</language></lastlang>"
                              "<lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update>"
                              "</lastinternet></Conf_Settings>"),
             compact.constData());
}

void TestWorkspace::readerDefaults_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");

    // An empty byte array means no file is written at all, so every field takes its default.
    QTest::newRow("missing file") << QByteArray() << "" << "192.168.2.205" << "English" << false << false;
    QTest::newRow("not well-formed") << QByteArray("<Conf_Settings><lastproj>") << "" << "192.168.2.205" << "English" << false << false;
    // The reader ignores the root's name and the order of the groups, and skips a leading
    // declaration.
    QTest::newRow("other root, other order, declaration")
        << QByteArray("<?xml version=\"1.0\"?>\n<Settings>\n  <lastlang><language>Italiano</language></lastlang>\n"
                      "  <lastproj><projectname>Line 4</projectname></lastproj>\n</Settings>")
        << "Line 4" << "192.168.2.205" << "Italiano" << false << false;
    QTest::newRow("only enable_update")
        << QByteArray("<Conf_Settings><lastinternet><enable_update>1</enable_update></lastinternet></Conf_Settings>")
        << "" << "192.168.2.205" << "English" << false << true;
    // Only the exact text "1" sets a flag: "true" and " 1" with a leading space both leave it
    // false.
    QTest::newRow("not exactly 1")
        << QByteArray("<Conf_Settings><lastinternet><enable_internet>true</enable_internet><enable_update> 1</enable_update></lastinternet></Conf_Settings>")
        << "" << "192.168.2.205" << "English" << false << false;
    // An empty group, or a group whose leaf has another name, leaves that field at its default.
    QTest::newRow("group without its element")
        << QByteArray("<Conf_Settings><lastipadd/><lastproj><name>x</name></lastproj></Conf_Settings>")
        << "" << "192.168.2.205" << "English" << false << false;
    // The address text is not validated; it is returned as written.
    QTest::newRow("texts as they stand")
        << QByteArray("<Conf_Settings><lastipadd><ipaddress>not an address</ipaddress></lastipadd></Conf_Settings>")
        << "" << "not an address" << "English" << false << false;
}

void TestWorkspace::readerDefaults()
{
    QFETCH(QByteArray, xml);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quiltor.xml"));
    // Without this write the path does not exist, which is how the missing-file row is made.
    if (!xml.isEmpty())
        QVERIFY(writeFile(path, xml));
    const Settings s = readSettingsFile(path);
    QTEST(s.projectName, "project");
    QTEST(s.ipAddress, "ip");
    QTEST(s.language, "language");
    QTEST(s.internetEnabled, "internet");
    QTEST(s.updateCheckEnabled, "update");
}

void TestWorkspace::foldersAndPaths()
{
    QTemporaryDir dir;
    Workspace ws;
    ws.Init_Folders(dir.path());
    // Init_Folders creates these three subfolders under the given path.
    for (const char *f : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QFileInfo(dir.filePath(QLatin1String(f))).isDir());
    ws.Set_Active_Config(QStringLiteral("A"));
    // Every path below is built with the native separator, from the projects folder down to each
    // document.
    QCOMPARE(ws.ConfigFolder, ws.ProjectsFolder + QDir::separator() + QStringLiteral("A"));
    QCOMPARE(ws.ParGenFile, ws.ConfigFolder + QDir::separator() + QStringLiteral("ParGen.xml"));
    QCOMPARE(ws.VarFile, ws.ConfigFolder + QDir::separator() + QStringLiteral("var.xml"));
    QCOMPARE(ws.EnableFunctionsFile, ws.ConfigFolder + QDir::separator() + QStringLiteral("EnableFunctions.xml"));
    QCOMPARE(ws.RoutingFile, ws.ConfigFolder + QDir::separator() + QStringLiteral("Routing.xml"));
    // An empty name clears the active configuration folder.
    ws.Set_Active_Config(QString());
    QVERIFY(ws.ConfigFolder.isEmpty());
    // The roles are checked after the active configuration was cleared: one role is expected and
    // the second is empty.
    const WiFiIpRoles roles = Get_WiFi_IP_Roles();
    QCOMPARE(roles.count, 1);
    QCOMPARE(roles.firstRole, QStringLiteral("Modbus TCP Slave"));
    QVERIFY(roles.secondRole.isEmpty());
}

void TestWorkspace::unwritableSettings()
{
    // The program folder vanished: the save fails with a reason and nothing is half-written.
    QTemporaryDir dir;
    // The "gone" subfolder is never created, so the write cannot succeed.
    const QString path = dir.filePath(QStringLiteral("gone/Quiltor.xml"));
    QString error;
    QVERIFY(!writeSettingsFile(path, Settings(), &error));
    QVERIFY(!error.isEmpty());
    // After the failure no file exists at the target, not even a partial one.
    QVERIFY(!QFileInfo::exists(path));
}

void TestWorkspace::hostileSettingsDocuments_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("project");

    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 7919) & 0xFF);
    QTest::newRow("binary") << binary << "";
    QTest::newRow("empty") << QByteArray() << "";
    // The unclosed element followed by 50 MB of text is not well-formed, so the defaults apply.
    QTest::newRow("50 MB not well-formed") << QByteArray("<Conf_Settings><lastproj><projectname>") + QByteArray(50 * 1024 * 1024, 'A') << "";
    QByteArray groups;
    for (int i = 0; i < 50000; ++i)
        groups += "<lastproj><projectname>P" + QByteArray::number(i) + "</projectname></lastproj>";
    // Each of the 50000 groups names a project; only the first, P0, is taken.
    QTest::newRow("50000 groups: the first wins") << "<Conf_Settings>" + groups + "</Conf_Settings>" << "P0";
    // Beyond the size any settings document may have: not read, the defaults.
    QTest::newRow("100000 groups: too large") << "<Conf_Settings>" + groups + groups + "</Conf_Settings>" << "";
    // UTF-8 text outside Latin-1 must come back unchanged.
    QTest::newRow("outside Latin-1") << QStringLiteral("<Conf_Settings><lastproj><projectname>Линия 3 — 東</projectname></lastproj></Conf_Settings>").toUtf8()
                                     << QStringLiteral("Линия 3 — 東");
    // The explicit length keeps the bytes after the NUL, which the char* constructor alone would
    // drop.
    QTest::newRow("NUL inside") << QByteArray("<Conf_Settings><lastproj><projectname>A\0B</projectname></lastproj></Conf_Settings>", 80) << "";
}

void TestWorkspace::hostileSettingsDocuments()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quiltor.xml"));
    QVERIFY(writeFile(path, bytes));
    const Settings s = readSettingsFile(path);
    QTEST(s.projectName, "project");
    // Whatever the document holds, the address falls back to a non-empty default.
    QCOMPARE(s.ipAddress.isEmpty(), false);
}

QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_workspace.moc"
