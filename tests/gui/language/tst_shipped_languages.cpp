/*
 * Checks the language files shipped beside the built program: the English file must match byte for
 * byte what the command-line tool prints, and every language file must decode, parse line by line
 * and set each expected entry. Each language is then loaded into a main window built over a
 * temporary copy of the shipped folder, and the test measures that buttons, labels and check boxes
 * in the main window, the options dialog, every other dialog frame and a newly made parameter
 * editor hold their texts. Screenshots are saved along the way. A last check opens each flag
 * picture and checks its size and how much of it differs from the corner colour.
 */
#include "PictureButton.h"
#include "TestSupport.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UQuiltoreFirmWare.h"
#include "USoftOptions.h"
#include "UParGen2.h"
#include "DefaultStrings.h"
#include "DialogFrame.h"

#include <QCheckBox>
#include <QScrollArea>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kShipped = QStringLiteral(QUILTOR_BIN_DIR "/LANGUAGE");
const QStringList kLanguages = {"English", "Italiano", "Deutsch", "Français", "Español"};
// The three bytes every shipped language file must begin with; the English file is also compared
// with them prepended to the generated text.
const QByteArray kBom("\xEF\xBB\xBF");

bool isFiller(int i)
{
    // Indices with no text to check, for example 499, 520 or 700; 500, 517 and 611 are checked.
    return i == 499 || (i >= 518 && i <= 599) || i >= 612;
}

// A caption drawn inside its button: glyph, gap and text within the button's face.
bool captionFits(const TLbButton *b)
{
    const QFontMetrics fm(b->font());
    // With a 16-pixel icon the glyph takes 22 pixels; a text 60 pixels wide then needs a button at
    // least 90 pixels wide (22 + 60 <= width - 8).
    const int glyph = b->icon().isNull() ? 0 : b->iconSize().width() + 6;
    return glyph + fm.horizontalAdvance(b->text()) <= b->width() - 8;
}

// A label or check box whose text ends inside `area` (in the area's coordinates).
bool textInside(const QWidget *w, const QWidget *area)
{
    // Uses the size hint rather than the current geometry, so a widget that a layout has squeezed
    // still fails when its full text would run past the area's edge.
    const QRect r(w->mapTo(area, QPoint(0, 0)), w->sizeHint());
    return area->rect().contains(r);
}

} // namespace

class TstShippedLanguages : public QObject
{
    Q_OBJECT
private slots:
    void englishIsWhatTheCliPrints();
    void everyFileLoadsWhole_data();
    void everyFileLoadsWhole();
    void windowsHoldTheLongestTexts_data();
    void windowsHoldTheLongestTexts();
    void flagForEveryLanguage();
};

void TstShippedLanguages::englishIsWhatTheCliPrints()
{
    QProcess cli;
    cli.start(QStringLiteral(QUILTOR_BIN_DIR "/quiltor-cli"), {QStringLiteral("strings")});
    // Gives the tool 30 seconds; a hang or non-zero exit fails before any bytes are compared.
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    const QByteArray printed = cli.readAllStandardOutput();
    const QByteArray file = readFile(kShipped + "/English.lng");
    // The shipped file, the tool's output and the text built from the default table must all be
    // identical, mark included.
    QCOMPARE(file, printed);
    QCOMPARE(file, kBom + languageFileText(defaultStringTable()).toUtf8());
}

void TstShippedLanguages::everyFileLoadsWhole_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &l : kLanguages)
        QTest::newRow(qPrintable(l)) << l;
}

void TstShippedLanguages::everyFileLoadsWhole()
{
    QFETCH(QString, language);
    const QByteArray bytes = readFile(kShipped + "/" + language + ".lng");
    QVERIFY(bytes.startsWith(kBom));
    const QString text = decodeLanguageFile(bytes);
    // A U+FFFD anywhere in the decoded text fails the language.
    QVERIFY(!text.contains(QChar::ReplacementCharacter));

    // Every line is a comment, blank, or sets an entry: nothing is skipped by accident.
    QSet<int> set;
    // Splits on both CRLF and LF, so either line ending is accepted.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
    for (const QString &line : lines) {
        // Only a ';' in the very first column makes a comment; an indented one must still parse as
        // an entry.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        int index = -1;
        QString value;
        QVERIFY2(parseLanguageLine(line, &index, &value), qPrintable(language + ": " + line));
        QVERIFY2(!set.contains(index), qPrintable(language + ": twice: " + line));
        set.insert(index);
    }

    const QStringList defaults = defaultStringTable();
    QStringList table = defaults;
    // Filling the table with a marker lets the loop below tell an entry the file never set from
    // one it set to the default text.
    for (int i = 0; i < table.size(); ++i)
        table[i] = QStringLiteral("\x01");  // marks what the file leaves alone
    applyLanguageText(table, text);

    int texts = 0;
    for (int i = 0; i < defaults.size(); ++i) {
        // Filler indices and 381 are left out; exactly 528 entries remain and every one must be
        // set and non-blank.
        if (isFiller(i) || i == 381)
            continue;
        ++texts;
        const QString &t = table.at(i);
        QVERIFY2(t != QStringLiteral("\x01") && !t.trimmed().isEmpty(),
                 qPrintable(QStringLiteral("%1: entry %2 not set").arg(language).arg(i)));
        // No loaded text may still contain a U+00B6 character or the sequence "/#/".
        QVERIFY2(!t.contains(QChar(0x00B6)) && !t.contains(QStringLiteral("/#/")), qPrintable(t));
        // Texts that are joined to others keep their blanks at the ends.
        const QString &e = defaults.at(i);
        if (e.front() == QLatin1Char(' '))
            QVERIFY2(t.front() == QLatin1Char(' '), qPrintable(QStringLiteral("%1 %2: \"%3\"").arg(language).arg(i).arg(t)));
        if (e.back() == QLatin1Char(' '))
            QVERIFY2(t.back() == QLatin1Char(' '), qPrintable(QStringLiteral("%1 %2: \"%3\"").arg(language).arg(i).arg(t)));
    }
    // Ties the count of checked entries to the default table's size and the filler ranges; growing
    // the table changes this number.
    QCOMPARE(texts, 528);

    // Texts of our own, from 701 on: every one translated, with the same placeholders to fill.
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    // Collects every "%digit" and sorts them, so "%2 of %1" and "%1 of %2" both give ["%1", "%2"]:
    // order may change between languages, the set may not.
    auto placeholders = [&](const QString &t) {
        QStringList found;
        for (auto it = placeholder.globalMatch(t); it.hasNext();)
            found << it.next().captured();
        found.sort();
        return found;
    };
    for (int i = kFirstOwnString + 1; i < defaults.size(); ++i) {
        // Blank defaults have nothing to translate and are skipped.
        if (defaults.at(i).trimmed().isEmpty())
            continue;
        const QString &t = table.at(i);
        QVERIFY2(t != QStringLiteral("\x01") && !t.trimmed().isEmpty(),
                 qPrintable(QStringLiteral("%1: entry %2 not translated: \"%3\"").arg(language).arg(i).arg(defaults.at(i))));
        QVERIFY2(placeholders(t) == placeholders(defaults.at(i)),
                 qPrintable(QStringLiteral("%1 %2: placeholders differ: \"%3\"").arg(language).arg(i).arg(t)));
    }
    // For English, applying the file over the markers must rebuild the default table exactly.
    if (language == QLatin1String("English"))
        QCOMPARE(table, defaults);
}

void TstShippedLanguages::windowsHoldTheLongestTexts_data()
{
    // Uses the same rows, one per shipped language.
    everyFileLoadsWhole_data();
}

void TstShippedLanguages::windowsHoldTheLongestTexts()
{
    QFETCH(QString, language);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString langDir = dir.filePath("LANGUAGE");
    QVERIFY(QDir().mkpath(langDir));
    // Only the default flag plus each language's .lng and .bmp are copied; any failed copy fails
    // the row.
    QStringList files = {"DefaultFlag.bmp"};
    for (const QString &l : kLanguages)
        files << l + ".lng" << l + ".bmp";
    for (const QString &f : files)
        QVERIFY(QFile::copy(kShipped + "/" + f, langDir + "/" + f));

    Workspace ws;
    TFQuiltoreFirmWare main(ws, dir.path());
    // The compare below passes only when Init_Lang returns the requested name unchanged after
    // Change_Language.
    ws.SelectedLanguage = Init_Lang(ws.LanguageFolder, language);
    main.Change_Language();
    QCOMPARE(ws.SelectedLanguage, language);
    main.show();
    // Waiting for exposure lets layouts settle before any width is measured.
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    for (TLbButton *b : main.findChildren<TLbButton *>()) {
        // Only visible, captioned buttons placed directly on the main window are measured.
        if (b->parentWidget() == &main && b->isVisible() && !b->text().isEmpty())
            QVERIFY2(captionFits(b), qPrintable(language + ": " + b->text()));
    }
    for (QLabel *l : {main.L_Begin, main.L_Name_Conf, main.L_Name_Conf_L2})
        QVERIFY2(textInside(l, &main), qPrintable(language + ": " + l->text()));
    // The reasons beside greyed steps, wrapped within their rows.
    for (QLabel *l : {main.L_Hint_Steps, main.L_Hint_TranslateTable})
        QVERIFY2(!l->text().isEmpty() && l->heightForWidth(l->width()) <= l->height(), qPrintable(language + ": " + l->text()));
    saveScreenshot(&main, "main_" + language);

    TFSoftOptions *d = main.FSoftOptions;
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // The options dialog must list one entry per shipped language, and five flag images must be
    // visible in it.
    QCOMPARE(d->SL_Languages.size(), kLanguages.size());
    for (TLbButton *b : {d->Btn_Prev, d->Btn_Next, d->Btn_Check_Update, d->Btn_OK, d->Btn_Cancel})
        QVERIFY2(captionFits(b), qPrintable(language + ": " + b->text()));
    // The language page's label must end left of the Next button so they never overlap.
    QVERIFY(d->L_Page_Lang->geometry().right() < d->Btn_Next->geometry().left());
    QVERIFY(textInside(d->L_Sel_Lang, d->TS_Language));
    QVERIFY(textInside(d->CB_En_Con, d->PC_Options));
    QVERIFY(textInside(d->CB_Update, d->PC_Options));
    for (int k = 0; k < 5; ++k)
        QVERIFY(d->I_L[k]->isVisibleTo(d));
    saveScreenshot(d, "options_language_" + language);
    // The connection page is shown only for its screenshot; its widgets are not measured.
    d->PC_Options->setCurrentWidget(d->TS_Con_Options);
    saveScreenshot(d, "options_connection_" + language);
    d->hide();

    // Every dialog relabelled by the language: band and page buttons hold their captions.
    for (TDialogFrame *frame : main.findChildren<TDialogFrame *>()) {
        // The options dialog was checked above and is skipped here.
        if (frame == d)
            continue;
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame));
        for (TLbButton *b : frame->findChildren<TLbButton *>()) {
            if (b->isVisibleTo(frame) && !b->text().isEmpty())
                QVERIFY2(captionFits(b), qPrintable(language + ": " + frame->metaObject()->className() + ": " + b->text()));
        }
        saveScreenshot(frame, language + QLatin1Char('_') + QString::fromLatin1(frame->metaObject()->className()));
        frame->hide();
    }

    // The parameter editor takes its texts when it is created: one made now speaks the language.
    TFParGen2 editor(ws);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    for (QWidget *w : editor.findChildren<QWidget *>()) {
        auto *label = qobject_cast<QLabel *>(w);
        auto *box = qobject_cast<QCheckBox *>(w);
        // Only labels and check boxes that are visible and have a parent are measured, each
        // against its own parent widget.
        if ((!label && !box) || !w->isVisibleTo(&editor) || !w->parentWidget())
            continue;
        const QString text = label ? label->text() : box->text();
        if (text.isEmpty())
            continue;
        QVERIFY2(textInside(w, w->parentWidget()),
                 qPrintable(QStringLiteral("%1: parameter editor: \"%2\"").arg(language, text)));
    }
    for (TLbButton *b : editor.findChildren<TLbButton *>())
        if (b->isVisibleTo(&editor) && !b->text().isEmpty())
            QVERIFY2(captionFits(b), qPrintable(language + ": parameter editor: " + b->text()));
    saveScreenshot(&editor, "pargen_" + language);
}

void TstShippedLanguages::flagForEveryLanguage()
{
    QStringList pictures = {"DefaultFlag"};
    pictures += kLanguages;
    for (const QString &p : pictures) {
        const QImage img(kShipped + "/" + p + ".bmp");
        QVERIFY2(!img.isNull(), qPrintable(p));
        QCOMPARE(img.size(), QSize(48, 48));
        // The corner is the see-through colour; most of the picture is the flag.
        const QRgb corner = img.pixel(0, 47);
        int flag = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                flag += img.pixel(x, y) != corner;
        // More than 768 of the 2304 pixels must differ from the corner colour.
        QVERIFY2(flag > 48 * 48 / 3, qPrintable(p));
    }
}

QTEST_MAIN(TstShippedLanguages)
#include "tst_shipped_languages.moc"
