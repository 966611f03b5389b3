/*
 * Writes a Settings value to a file in a temporary folder and checks that reading the file back
 * gives an equal value, including a project name with XML's special characters.
 */
#include "TestSupport.h"
#include "UComon.h"

#include <QTemporaryDir>
#include <QtTest>

class TestWorkspace : public QObject
{
    Q_OBJECT
private slots:
    void settingsRoundTrip();
};

void TestWorkspace::settingsRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quiltor.xml"));
    Settings s;
    s.projectName = QStringLiteral("Plant <A> & B");
    s.ipAddress = QStringLiteral("10.0.0.7");
    s.language = QStringLiteral("Deutsch");
    s.internetEnabled = true;
    QString error;
    QVERIFY(writeSettingsFile(path, s, &error));
    QCOMPARE(readSettingsFile(path), s);
}

QTEST_MAIN(TestWorkspace)
#include "tst_workspace.moc"
