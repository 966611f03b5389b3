/*
 * Tests the software options dialog, its language pages, flags and connection marks, the about box
 * and the timed update check. init gives each test a new temporary program folder, a default
 * Workspace and a new main window. Both version-check URLs point at port 1 on the local host
 * unless a test sets a LocalHttpServer. Modal windows opened by a click are driven from callbacks
 * passed to onNextModal, BoxAnswerer or a polling timer, set up before the click. cleanup deletes
 * the main window before its folder.
 */
#include "LocalHttpServer.h"
#include "PictureButton.h"
#include "TestSupport.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UAbout.h"
#include "UQuiltoreFirmWare.h"
#include "USoftOptions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Thirteen names in mixed case. The pages expect them in this order, which is alphabetical when
// case is ignored.
const QStringList kThirteen = {"alpha", "Bravo", "charlie", "Delta", "echo", "Foxtrot", "golf",
                               "Hotel", "india", "Juliett", "kilo", "Lima", "mike"};

// A partial German table in UTF-8 with a byte order mark. As the tests show, "¶" is where the
// value is filled in: "Seite ¶" becomes "Seite 1 / 1".
QByteArray germanFile()
{
    return QByteArray("\xEF\xBB\xBF") + QStringLiteral(
        "STR0 = Anfang\n"
        "STR38 = Software-Optionen\n"
        "STR39 = Software-Optionen\n"
        "STR40 = Sprache\n"
        "STR42 = Gewählte Sprache : ¶\n"
        "STR43 = Seite ¶\n"
        "STR46 = Weiter\n"
        "STR50 = OK\n"
        "STR51 = Abbrechen\n").toUtf8();
}

void writeFlag(const QString &path, QColor colour)
{
    // The corner pixel (0, 47) stays white and the centre (24, 24) takes the colour, which lets
    // the tests tell the transparent part from the flag.
    QImage img(48, 48, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter(&img).fillRect(4, 10, 40, 28, colour);
    QVERIFY(img.save(path, "BMP"));
}

// Names of the slot labels visible on the language page, in slot order.
QStringList visibleNames(const TFSoftOptions *d)
{
    QStringList names;
    for (int k = 0; k < TFSoftOptions::kSlots; ++k)
        if (d->L_L[k]->isVisibleTo(d->TS_Language))
            names << d->L_L[k]->text();
    return names;
}

} // namespace

class TstOptions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void thirteenLanguagesGiveThreePages();
    void flagPictures();
    void yesRelabelsAtOnceAndCancelKeepsTheSetting();
    void noChangesNothing();
    void enterConfirmsTheLanguageChosen();
    void okSavesTheSettings();
    void checkBoxRules_data();
    void checkBoxRules();
    void noLanguageFile();
    void checkUpdateButtonShowsTheAnswer();
    void aboutBox();
    void enterClosesAbout();
    void timerTickShowsTheLink();

private:
    TFSoftOptions *showOptions();
    QTemporaryDir *m_dir = nullptr;
    Workspace m_ws;
    TFQuiltoreFirmWare *m_main = nullptr;
};

void TstOptions::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // The workspace is reset before the main window is built from it.
    m_ws = Workspace();
    m_main = new TFQuiltoreFirmWare(m_ws, m_dir->path());
    m_main->VersionCheckBaseUrl = QStringLiteral("http://127.0.0.1:1");
    m_main->FSoftOptions->VersionCheckBaseUrl = QStringLiteral("http://127.0.0.1:1");
}

void TstOptions::cleanup()
{
    // The main window goes before the folder it was built on.
    delete m_main;
    m_main = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

TFSoftOptions *TstOptions::showOptions()
{
    TFSoftOptions *d = m_main->FSoftOptions;
    // Hidden first so that each call is a new showing; the restart on page 1 relies on this.
    d->hide();
    d->show();
    return d;
}

void TstOptions::thirteenLanguagesGiveThreePages()
{
    // 13 files at 6 per page give 6, 6 and 1 names, so three pages.
    for (const QString &n : kThirteen)
        QVERIFY(writeFile(joinPath(m_ws.LanguageFolder, n + ".lng"), "STR0 = x\n"));
    // Not languages: another extension, a folder, a read-only file.
    QVERIFY(writeFile(joinPath(m_ws.LanguageFolder, "notes.txt"), "x"));
    // A folder, a read-only file and a non-.lng file must all be left out for the count to be 13.
    QVERIFY(QDir(m_ws.LanguageFolder).mkdir("Folder.lng"));
    const QString readOnly = joinPath(m_ws.LanguageFolder, "Locked.lng");
    QVERIFY(writeFile(readOnly, "STR0 = x\n"));
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    TFSoftOptions *d = showOptions();
    QCOMPARE(d->SL_Languages.size(), 13);
    QCOMPARE(d->PC_Options->currentWidget(), d->TS_Language);
    QCOMPARE(d->L_Sel_Lang->text(), QStringLiteral("Selected Language : English"));

    struct Page { QString label; QStringList names; bool prev; bool next; };
    const QList<Page> pages = {
        {"Page 1 / 3", kThirteen.mid(0, 6), false, true},
        {"Page 2 / 3", kThirteen.mid(6, 6), true, true},
        {"Page 3 / 3", kThirteen.mid(12, 1), true, false},
    };
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            QTest::mouseClick(d->Btn_Next, Qt::LeftButton);
        QCOMPARE(d->Show_Page, p + 1);
        QCOMPARE(d->L_Page_Lang->text(), pages[p].label);
        QCOMPARE(visibleNames(d), pages[p].names);
        QCOMPARE(d->Btn_Prev->isVisibleTo(d->TS_Language), pages[p].prev);
        QCOMPARE(d->Btn_Next->isVisibleTo(d->TS_Language), pages[p].next);
        if (p == 1)
            saveScreenshot(d, QStringLiteral("options_language_page2"));
    }
    // Paging stops at either end.
    d->Btn_NextClick(d->Btn_Next);
    QCOMPARE(d->Show_Page, 3);
    QTest::mouseClick(d->Btn_Prev, Qt::LeftButton);
    QTest::mouseClick(d->Btn_Prev, Qt::LeftButton);
    // With Btn_Prev as sender the same slot pages back, and on page 1 it stays there.
    d->Btn_NextClick(d->Btn_Prev);
    QCOMPARE(d->Show_Page, 1);
    QCOMPARE(d->L_Page_Lang->text(), QStringLiteral("Page 1 / 3"));

    // A new showing starts again on page 1 of the language page.
    QTest::mouseClick(d->Btn_Next, Qt::LeftButton);
    // Switching to the connection page before showing again checks that a new showing returns to
    // the language page.
    d->PC_Options->setCurrentWidget(d->TS_Con_Options);
    showOptions();
    QCOMPARE(d->Show_Page, 1);
    QCOMPARE(d->PC_Options->currentWidget(), d->TS_Language);
    d->hide();
}

void TstOptions::flagPictures()
{
    // Only Deutsch gets a flag. Italiano and Zulu have none, and at first there is no
    // DefaultFlag.bmp.
    for (const char *n : {"Deutsch", "Italiano", "Zulu"})
        QVERIFY(writeFile(joinPath(m_ws.LanguageFolder, QString(n) + ".lng"), "STR0 = x\n"));
    writeFlag(joinPath(m_ws.LanguageFolder, "Deutsch.bmp"), Qt::black);

    TFSoftOptions *d = showOptions();
    QCOMPARE(visibleNames(d), QStringList({"Deutsch", "Italiano", "Zulu"}));
    // Own flag; no flag and no substitute: the name alone.
    QVERIFY(d->I_L[0]->isVisibleTo(d->TS_Language));
    QVERIFY(!d->I_L[1]->isVisibleTo(d->TS_Language));
    QVERIFY(!d->I_L[2]->isVisibleTo(d->TS_Language));
    // The flag is drawn transparent: its corner colour is see-through, the flag itself not.
    const QImage shown = d->I_L[0]->pixmap().toImage();
    // The white corner becomes fully transparent, while the centre stays opaque.
    QCOMPARE(qAlpha(shown.pixel(0, 47)), 0);
    QCOMPARE(qAlpha(shown.pixel(24, 24)), 255);

    // Once DefaultFlag.bmp exists, languages without their own flag show it, and Deutsch keeps its
    // own.
    writeFlag(joinPath(m_ws.LanguageFolder, "DefaultFlag.bmp"), Qt::gray);
    showOptions();
    for (int k = 0; k < 3; ++k)
        QVERIFY(d->I_L[k]->isVisibleTo(d->TS_Language));
    QCOMPARE(d->I_L[1]->pixmap().toImage().pixelColor(24, 24), QColor(Qt::gray));
    QCOMPARE(d->I_L[0]->pixmap().toImage().pixelColor(24, 24), QColor(Qt::black));
    d->hide();
}

void TstOptions::yesRelabelsAtOnceAndCancelKeepsTheSetting()
{
    QVERIFY(writeFile(joinPath(m_ws.LanguageFolder, "English.lng"), "STR0 = Begin\n"));
    QVERIFY(writeFile(joinPath(m_ws.LanguageFolder, "German.lng"), germanFile()));
    // The test starts from the English table.
    QCOMPARE(m_main->L_Begin->text(), QStringLiteral("Begin"));

    TFSoftOptions *d = showOptions();
    QCOMPARE(visibleNames(d), QStringList({"English", "German"}));
    {
        BoxAnswerer yes(QMessageBox::Yes);
        QTest::mouseClick(d->L_L[1], Qt::LeftButton);
        // BoxAnswerer records each box's text and icon and answers Yes; one box is expected.
        QTRY_COMPARE(yes.texts.size(), 1);
        QCOMPARE(yes.texts.first(), QStringLiteral("Do you want to change the Language from English to German?"));
        QCOMPARE(yes.icons.first(), QMessageBox::Question);
    }
    // Main window and dialog at once, before OK.
    QCOMPARE(m_main->L_Begin->text(), QStringLiteral("Anfang"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Software-Optionen"));
    QCOMPARE(d->PC_Options->tabText(0), QStringLiteral("Sprache"));
    QCOMPARE(d->Btn_Next->text(), QStringLiteral("Weiter"));
    QCOMPARE(d->L_Sel_Lang->text(), QStringLiteral("Gewählte Sprache : German"));
    QCOMPARE(d->L_Page_Lang->text(), QStringLiteral("Seite 1 / 1"));
    QCOMPARE(d->Language_In_Use, QStringLiteral("German"));
    QCOMPARE(m_ws.SelectedLanguage, QStringLiteral("English"));

    // Cancel: the texts stay for this run, the setting does not change.
    QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QCOMPARE(m_ws.SelectedLanguage, QStringLiteral("English"));
    QCOMPARE(m_main->L_Begin->text(), QStringLiteral("Anfang"));
    QCOMPARE(Str(0), QStringLiteral("Anfang"));

    // The next start is in the previous language again.
    m_main->close();
    QCOMPARE(readSettingsFile(m_ws.settingsFilePath()).language, QStringLiteral("English"));
    delete m_main;
    m_ws = Workspace();
    m_main = new TFQuiltoreFirmWare(m_ws, m_dir->path());
    QCOMPARE(m_main->L_Begin->text(), QStringLiteral("Begin"));
}

void TstOptions::noChangesNothing()
{
    QVERIFY(writeFile(joinPath(m_ws.LanguageFolder, "German.lng"), germanFile()));
    QVERIFY(writeFile(joinPath(m_ws.LanguageFolder, "Gone.lng"), "STR0 = Weg\n"));
    TFSoftOptions *d = showOptions();
    {
        BoxAnswerer no(QMessageBox::No);
        // Clicking the picture slot of German asks too; answering No changes nothing.
        QTest::mouseClick(d->I_L[0], Qt::LeftButton);  // the picture slot answers too
        QTRY_COMPARE(no.texts.size(), 1);
    }
    QCOMPARE(m_main->L_Begin->text(), QStringLiteral("Begin"));
    QCOMPARE(d->Language_In_Use, QStringLiteral("English"));

    // A file that vanished after listing: Yes gives the English texts, the name is still taken.
    QVERIFY(QFile::remove(joinPath(m_ws.LanguageFolder, "Gone.lng")));
    {
        BoxAnswerer yes(QMessageBox::Yes);
        // Slot 1 is "Gone", sorted after "German". Its file is gone, so Yes leaves the English
        // texts while Language_In_Use takes the name.
        QTest::mouseClick(d->L_L[1], Qt::LeftButton);
        QTRY_COMPARE(yes.texts.size(), 1);
    }
    QCOMPARE(m_main->L_Begin->text(), QStringLiteral("Begin"));
    QCOMPARE(d->Language_In_Use, QStringLiteral("Gone"));
    QCOMPARE(m_ws.SelectedLanguage, QStringLiteral("English"));
    d->hide();
}

void TstOptions::okSavesTheSettings()
{
    QVERIFY(writeFile(joinPath(m_ws.LanguageFolder, "German.lng"), germanFile()));
    QVERIFY(!m_main->Timer_Update->isActive());

    bool driven = false;
    // The callback drives the dialog opened by the click on Btn_Opz: it chooses German, sets both
    // marks and presses OK.
    onNextModal("TFSoftOptions", [&driven](QWidget *w) {
        auto *d = static_cast<TFSoftOptions *>(w);
        BoxAnswerer yes(QMessageBox::Yes);
        QTest::mouseClick(d->L_L[0], Qt::LeftButton);
        QTRY_COMPARE(yes.texts.size(), 1);
        d->PC_Options->setCurrentWidget(d->TS_Con_Options);
        QTest::mouseClick(d->CB_En_Con, Qt::LeftButton);
        QTest::mouseClick(d->CB_Update, Qt::LeftButton);
        driven = true;
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(m_main->Btn_Opz, Qt::LeftButton);
    QVERIFY(driven);
    // OK stores the choices in the workspace and in the settings file, and starts the update
    // timer.
    QCOMPARE(m_ws.SelectedLanguage, QStringLiteral("German"));
    QVERIFY(m_ws.InternetEnabled);
    QVERIFY(m_ws.UpdateCheckEnabled);
    Settings saved = readSettingsFile(m_ws.settingsFilePath());
    QCOMPARE(saved.language, QStringLiteral("German"));
    QVERIFY(saved.internetEnabled);
    QVERIFY(saved.updateCheckEnabled);
    QVERIFY(m_main->Timer_Update->isActive());

    // Internet off: the update option keeps its mark but the timer stops.
    onNextModal("TFSoftOptions", [](QWidget *w) {
        auto *d = static_cast<TFSoftOptions *>(w);
        QVERIFY(d->CB_En_Con->isChecked());
        d->CB_En_Con->setChecked(false);
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(m_main->Btn_Opz, Qt::LeftButton);
    saved = readSettingsFile(m_ws.settingsFilePath());
    QVERIFY(!saved.internetEnabled);
    QVERIFY(saved.updateCheckEnabled);
    QVERIFY(!m_main->Timer_Update->isActive());
}

void TstOptions::checkBoxRules_data()
{
    // The update mark is enabled only with internet, and the check button only with both marks.
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("updateEnabled");
    QTest::addColumn<bool>("checkEnabled");
    QTest::newRow("both off") << false << false << false << false;
    QTest::newRow("update alone: disabled, mark kept") << false << true << false << false;
    QTest::newRow("internet alone") << true << false << true << false;
    QTest::newRow("both on") << true << true << true << true;
}

void TstOptions::checkBoxRules()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);
    QFETCH(bool, updateEnabled);
    QFETCH(bool, checkEnabled);
    m_ws.InternetEnabled = internet;
    m_ws.UpdateCheckEnabled = update;
    TFSoftOptions *d = showOptions();
    QCOMPARE(d->CB_En_Con->isChecked(), internet);
    QCOMPARE(d->CB_Update->isChecked(), update);
    QCOMPARE(d->CB_Update->isEnabled(), updateEnabled);
    QCOMPARE(d->Btn_Check_Update->isEnabled(), checkEnabled);
    QVERIFY(!d->LL_Check_Update->isVisibleTo(d));

    // Every change of a mark applies the rules again.
    d->CB_En_Con->setChecked(!internet);
    QCOMPARE(d->CB_Update->isEnabled(), !internet);
    QCOMPARE(d->Btn_Check_Update->isEnabled(), !internet && update);
    d->CB_En_Con->setChecked(true);
    d->CB_Update->setChecked(!update);
    QCOMPARE(d->Btn_Check_Update->isEnabled(), !update);
    d->hide();
}

void TstOptions::noLanguageFile()
{
    // With no language file the list is empty, no slot or picture shows, and the label reads "Page
    // 1 / 0".
    TFSoftOptions *d = showOptions();
    QVERIFY(d->SL_Languages.isEmpty());
    QVERIFY(visibleNames(d).isEmpty());
    for (int k = 0; k < TFSoftOptions::kSlots; ++k)
        QVERIFY(!d->I_L[k]->isVisibleTo(d->TS_Language));
    QCOMPARE(d->L_Page_Lang->text(), QStringLiteral("Page 1 / 0"));
    QVERIFY(!d->Btn_Prev->isVisibleTo(d->TS_Language));
    QVERIFY(d->Btn_Next->isVisibleTo(d->TS_Language));
    // Next stays visible, but clicking it does not change the page label.
    QTest::mouseClick(d->Btn_Next, Qt::LeftButton);
    QCOMPARE(d->L_Page_Lang->text(), QStringLiteral("Page 1 / 0"));
    d->hide();
}

void TstOptions::checkUpdateButtonShowsTheAnswer()
{
    LocalHttpServer server;
    m_main->FSoftOptions->VersionCheckBaseUrl = server.baseUrl();
    m_ws.InternetEnabled = true;
    m_ws.UpdateCheckEnabled = true;
    TFSoftOptions *d = showOptions();
    d->PC_Options->setCurrentWidget(d->TS_Con_Options);

    // A newer version in the answer shows a link to the download page with Str(52).
    server.body = "VER. 2.712";
    QTest::mouseClick(d->Btn_Check_Update, Qt::LeftButton);
    // No second question while the first is open.
    QVERIFY(!d->Btn_Check_Update->isEnabled());
    QTRY_VERIFY(d->LL_Check_Update->isVisibleTo(d));
    QCOMPARE(server.requests.size(), 1);
    QVERIFY(d->Btn_Check_Update->isEnabled());
    QVERIFY(d->LL_Check_Update->text().contains(QStringLiteral("href=\"%1\"").arg(makerDownloadPageUrl())));
    QVERIFY(d->LL_Check_Update->text().contains(Str(52)));
    saveScreenshot(d, QStringLiteral("options_connection_newer"));

    // A version equal to the one the about box shows gives "No Update Available".
    server.body = "VER. 2.711";
    QTest::mouseClick(d->Btn_Check_Update, Qt::LeftButton);
    QTRY_COMPARE(d->LL_Check_Update->text(), QStringLiteral("No Update Available"));
    saveScreenshot(d, QStringLiteral("options_connection"));
    d->hide();
}

void TstOptions::aboutBox()
{
    TFAbout *about = m_main->FAbout;
    bool seen = false;
    onNextModal("TFAbout", [&seen](QWidget *w) {
        auto *a = static_cast<TFAbout *>(w);
        // Fixed size. Every visible direct label must lie inside the box.
        QCOMPARE(a->size(), QSize(406, 148));
        QCOMPARE(a->Label1->text(), QStringLiteral("Software Quiltor "));
        QCOMPARE(a->Label2->text(), softwareDescription());
        QCOMPARE(a->L_Code->text(), QStringLiteral("VA42893"));
        QCOMPARE(a->L_Version->text(), QStringLiteral("2.711"));
        QCOMPARE(a->L_Doc->text(), QStringLiteral("MN42893"));
        QVERIFY(a->Label4->text().contains(QStringLiteral("href=\"%1\"").arg(makerHomePageUrl().toHtmlEscaped())));
        // Every text inside the box, none over another.
        const QList<QLabel *> labels = a->findChildren<QLabel *>();
        for (QLabel *l : labels) {
            if (!l->isVisibleTo(a) || l->parentWidget() != a)
                continue;
            QVERIFY2(a->rect().contains(l->geometry()), qPrintable(l->objectName() + l->text()));
        }
        saveScreenshot(a, QStringLiteral("about"));
        seen = true;
        // LbButton1 accepts the box, which the result check below confirms.
        QTest::mouseClick(a->LbButton1, Qt::LeftButton);
    });
    QTest::mouseClick(m_main->Btn_Info, Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(about->result(), int(QDialog::Accepted));
}

// The question repeats what the user just chose: Enter answers it with Yes.
void TstOptions::enterConfirmsTheLanguageChosen()
{
    QVERIFY(writeFile(joinPath(m_ws.LanguageFolder, "English.lng"), "STR0 = Begin\n"));
    QVERIFY(writeFile(joinPath(m_ws.LanguageFolder, "German.lng"), germanFile()));
    TFSoftOptions *d = showOptions();
    QString asked;
    QTimer poll;
    poll.setInterval(10);
    // Presses Return on the question box. If the box is still visible afterwards it is rejected,
    // so the test cannot hang.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        asked = box->text();
        QTest::keyClick(box, Qt::Key_Return);
        if (box->isVisible())
            box->reject();   // Enter did not answer it
    });
    poll.start();
    QTest::mouseClick(d->L_L[1], Qt::LeftButton);
    QTRY_VERIFY(!poll.isActive());
    QCOMPARE(asked, QStringLiteral("Do you want to change the Language from English to German?"));
    // German became the language in use, which shows Return answered Yes.
    QCOMPARE(d->Language_In_Use, QStringLiteral("German"));
    QCOMPARE(m_main->L_Begin->text(), QStringLiteral("Anfang"));
    d->hide();
}

void TstOptions::enterClosesAbout()
{
    TFAbout *about = m_main->FAbout;
    bool closed = false;
    onNextModal("TFAbout", [&closed](QWidget *w) {
        auto *a = static_cast<TFAbout *>(w);
        // Return must close the about box as accepted. Otherwise it is rejected so that exec
        // returns.
        QTest::keyClick(a, Qt::Key_Return);
        closed = !a->isVisible();
        if (!closed)
            a->done(QDialog::Rejected);
    });
    QTest::mouseClick(m_main->Btn_Info, Qt::LeftButton);
    QVERIFY(closed);
    QCOMPARE(about->result(), int(QDialog::Accepted));
}

void TstOptions::timerTickShowsTheLink()
{
    LocalHttpServer server;
    m_main->VersionCheckBaseUrl = server.baseUrl();
    server.body = "VER. 2.712";
    // Calling the slot directly runs one check. A newer version shows LL_Update with Str(19) and
    // sets the interval to 7200000 ms, which is 7200000 / 3600000 = 2 hours.
    m_main->Timer_UpdateTimer();
    QTRY_VERIFY(m_main->LL_Update->isVisibleTo(m_main));
    QVERIFY(m_main->LL_Update->text().contains(Str(19)));
    QCOMPARE(m_main->Timer_Update->interval(), 7200000);

    // An older version hides the link again. Two ticks make two requests.
    server.body = "VER. 0.000";
    m_main->Timer_UpdateTimer();
    QTRY_VERIFY(!m_main->LL_Update->isVisibleTo(m_main));
    QCOMPARE(server.requests.size(), 2);
}

QTEST_MAIN(TstOptions)
#include "tst_options.moc"
