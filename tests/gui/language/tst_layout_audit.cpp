// What the user sees, in every shipped language: every window and page, both device variants, both Wi-Fi
// roles, every dialog and a message box of each kind show their whole texts (measured against the width
// each control really has; elided text counts as cut) and no two controls overlap. And every text a window
// shows comes from the string table.

#include "CollapsibleSections.h"
#include "DialogFrame.h"
#include "MessageBoxes.h"
#include "OtherModelWindows.h"
#include "PictureButton.h"
#include "TestSupport.h"
#include "UAbout.h"
#include "UBootPort.h"
#include "UBootSer.h"
#include "UBootTCP.h"
#include "UBootUSB.h"
#include "UComon.h"
#include "UEnableFunctions.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UTranslateTable_893.h"
#include "ULanguage.h"
#include "UParGen2.h"
#include "UQuiltoreFirmWare.h"
#include "USoftOptions.h"
#include "UTestGateway.h"
#include "UpdaterRunning.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {

const QString kShipped = QStringLiteral(QUILTOR_BIN_DIR "/LANGUAGE");
const QStringList kLanguages = {"English", "Italiano", "Deutsch", "Français", "Español"};

// Returns the label's text as it appears on screen. Rich text, or text that Qt guesses to be rich,
// is parsed as HTML so that tags and entities count neither toward width nor in the marker check.
// Plain text is returned unchanged.
QString plainText(const QLabel *l)
{
    if (Qt::mightBeRichText(l->text()) || l->textFormat() == Qt::RichText) {
        QTextDocument doc;
        doc.setHtml(l->text());
        return doc.toPlainText();
    }
    return l->text();
}

// Width of the widest line, splitting on '\n'. For example, "ab\nabcd" is measured as "abcd". An
// empty string splits into one empty line and gives 0.
int linesWidth(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

// What `w` needs of its own width to show its text whole; -1 when it shows no text of its own.
int neededWidth(const QWidget *w)
{
    // The first branch whose cast matches decides the result. TLbButton is tested before
    // QPushButton, so a TLbButton gets its own allowances even if it would also cast to
    // QPushButton.
    const QFontMetrics fm(w->font());
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        const QString text = plainText(l);
        // A word-wrapped label breaks its text into lines to fit, so its width alone cannot show a
        // cut. A label with only whitespace shows nothing to cut. Both return -1.
        if (text.trimmed().isEmpty() || l->wordWrap())
            return -1;
        // Widest line, plus margin and frame on both sides, plus indent with a negative indent
        // counted as 0. For example, a 100 px line with margin 2, frame 1 and indent -1 needs 100
        // + 4 + 2 + 0 = 106.
        return linesWidth(fm, text) + 2 * l->margin() + 2 * l->frameWidth() + qMax(0, l->indent());
    }
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w))
        return static_cast<const QAbstractButton *>(w)->text().isEmpty() ? -1 : w->sizeHint().width();
    if (auto *b = qobject_cast<const TLbButton *>(w)) {
        if (b->text().isEmpty())
            return -1;
        // The icon width plus a gap counts only when an icon is set. For example, a 16 px icon and
        // 50 px of text need 16 + 6 + 50 + 8 = 80.
        const int glyph = b->icon().isNull() ? 0 : b->iconSize().width() + 6;
        return glyph + fm.horizontalAdvance(b->text()) + 8;
    }
    if (auto *b = qobject_cast<const QPushButton *>(w)) {
        if (b->text().isEmpty())
            return -1;
        const int glyph = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        // Ampersands are stripped before measuring.
        return glyph + fm.horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + 12;
    }
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title().isEmpty() ? -1 : fm.horizontalAdvance(g->title()) + 16;
    if (auto *c = qobject_cast<const QComboBox *>(w)) {
        // Starts at -1, so a combo with no items reports no text of its own. The check is against
        // the widest item, not the current one.
        int widest = -1;
        for (int i = 0; i < c->count(); ++i)
            widest = qMax(widest, fm.horizontalAdvance(c->itemText(i)) + 28);
        return widest;
    }
    return -1;
}

// Decides which children take part in the overlap check. Labels count only when they show text or
// a picture. The other listed kinds always count.
bool isControl(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return !plainText(l).trimmed().isEmpty() || !l->pixmap().isNull();
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QGroupBox *>(w)
           || qobject_cast<const QProgressBar *>(w) || qobject_cast<const QTabBar *>(w);
}

// The part of `w` that shows something: a label's text, a check box's box and caption.
QRect footprint(const QWidget *w)
{
    // A text label shrinks to the width its text needs, placed by its horizontal alignment, and to
    // the height of its ink, placed by its vertical alignment. A label with a picture keeps its
    // whole geometry.
    QRect r = w->geometry();
    if (auto *l = qobject_cast<const QLabel *>(w); l && l->pixmap().isNull()) {
        // Clamped to the range 0 to the widget's width. The -1 of a word-wrapped label becomes 0,
        // which gives an empty rectangle that intersects nothing.
        const int need = qMin(r.width(), qMax(0, neededWidth(l)));
        if (l->alignment() & Qt::AlignRight)
            r.setLeft(r.right() - need);
        else if (l->alignment() & Qt::AlignHCenter)
            r = QRect(r.center().x() - need / 2, r.y(), need, r.height());
        else
            r.setWidth(need);
        // Lines of text stand close together: what must not touch is their ink.
        const QFontMetrics fm(l->font());
        const int lines = plainText(l).count(QLatin1Char('\n')) + 1;
        // The first line's ink (ascent + descent - leading - 2) plus one line spacing for each
        // further line, capped at the widget's height. For example, ascent 11, descent 3, leading
        // 0, spacing 15 and two lines give 11 + 3 - 0 - 2 + 15 = 27.
        const int h = qMin(r.height(), fm.ascent() + fm.descent() - fm.leading() - 2 + fm.lineSpacing() * (lines - 1));
        if (l->alignment() & Qt::AlignBottom)
            r.setTop(r.bottom() - h);
        else if (l->alignment() & Qt::AlignVCenter)
            r = QRect(r.x(), r.center().y() - h / 2, r.width(), h);
        else
            r.setHeight(h);
    } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
        // Clamped to the size hint so that the empty part of a wide layout cell does not count as
        // overlap.
        r.setWidth(qMin(r.width(), w->sizeHint().width()));
        r.setHeight(qMin(r.height(), w->sizeHint().height()));
    }
    return r;
}

QString nameOf(const QWidget *w)
{
    QString text;
    if (auto *l = qobject_cast<const QLabel *>(w))
        text = plainText(l);
    else if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (auto *g = qobject_cast<const QGroupBox *>(w))
        text = g->title();
    else if (auto *c = qobject_cast<const QComboBox *>(w))
        text = c->currentText();
    // Class name, object name and at most the first 60 characters of the shown text, used to label
    // each fault.
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                              text.left(60));
}

// Every text of `top` that does not show whole, and every two controls that overlap.
QStringList audit(QWidget *top)
{
    QStringList faults;
    // findChildren searches all descendants, not only direct children.
    const QList<QWidget *> all = top->findChildren<QWidget *>();
    // A widget hidden itself or by any ancestor up to top is skipped. Separate windows such as
    // child dialogs are left out and audited on their own.
    auto shown = [top](const QWidget *w) { return w->isVisibleTo(top) && !w->isWindow(); };

    for (QWidget *w : all) {
        if (!shown(w))
            continue;
        const int need = neededWidth(w);
        if (need >= 0) {
            if (need > w->width())
                faults << QStringLiteral("cut: %1 needs %2, has %3").arg(nameOf(w)).arg(need).arg(w->width());
            // Cut off by what holds it: the text must lie inside every parent (a scrolling area cuts
            // only across, as it scrolls up and down).
            QRect r(w->mapTo(top, QPoint(0, 0)), QSize(qMin(need, w->width()), w->height()));
            // Once set, this flag stays set for every ancestor further up.
            bool scrolled = false;   // inside a scrolling area only a cut across counts
            auto inside = [&](const QRect &outer) {
                // Inside a scrolling viewport only the horizontal span is tested, because text
                // below the visible part is reached by scrolling.
                return scrolled ? r.left() >= outer.left() && r.right() <= outer.right() : outer.contains(r);
            };
            bool cut = false;
            // Walks ancestors up to but not including top and stops at the first one that cuts, so
            // each text reports at most one "cut by".
            for (QWidget *p = w->parentWidget(); p && p != top && !cut; p = p->parentWidget()) {
                auto *area = qobject_cast<QAbstractScrollArea *>(p->parentWidget());
                // The flag is set before p itself is tested, so the viewport is already judged
                // only across.
                if (area && area->viewport() == p)
                    scrolled = true;
                if (!inside(QRect(p->mapTo(top, QPoint(0, 0)), p->size()))) {
                    faults << QStringLiteral("cut by %1: %2").arg(nameOf(p), nameOf(w));
                    cut = true;
                }
            }
            // The last test is against top's own rectangle, in the same scrolled or unscrolled
            // mode.
            if (!cut && !inside(top->rect()))
                faults << QStringLiteral("outside the window: %1").arg(nameOf(w));
        }
        if (auto *panel = qobject_cast<TCategoryPanel *>(w)) {
            const QFont bold = [&] { QFont f = panel->font(); f.setBold(true); return f; }();
            // The caption is measured in bold, as the panel draws it, plus a fixed allowance of
            // 36.
            const int needCaption = QFontMetrics(bold).horizontalAdvance(panel->caption()) + 36;
            if (needCaption > panel->width())
                faults << QStringLiteral("cut: section \"%1\"").arg(panel->caption());
        }
        if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            const QFontMetrics fm(tabs->font());
            for (int i = 0; i < tabs->count(); ++i) {
                const QRect tr = tabs->tabRect(i);
                // A tab fails when its text plus 8 is wider than its rectangle, or when its
                // rectangle lies partly outside the bar.
                if (fm.horizontalAdvance(tabs->tabText(i)) + 8 > tr.width() || !tabs->rect().contains(tr))
                    faults << QStringLiteral("cut: tab \"%1\"").arg(tabs->tabText(i));
            }
        }
        if (auto *header = qobject_cast<QHeaderView *>(w); header && header->orientation() == Qt::Horizontal) {
            const QFontMetrics fm(header->font());
            for (int i = 0; i < header->count(); ++i) {
                // Hidden sections are skipped, and without a model there is no header text to
                // read.
                if (header->isSectionHidden(i) || !header->model())
                    continue;
                const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
                // Only horizontal headers are checked. Multi-line header text is measured by its
                // widest line plus 6.
                if (!text.isEmpty() && linesWidth(fm, text) + 6 > header->sectionSize(i))
                    faults << QStringLiteral("cut: header \"%1\" needs %2, has %3")
                                  .arg(text)
                                  .arg(linesWidth(fm, text) + 6)
                                  .arg(header->sectionSize(i));
            }
        }
    }

    // Controls side by side must not cover each other.
    QSet<QWidget *> parents;
    // Overlap is compared only between siblings, because child geometries are given in their
    // parent's coordinates.
    for (QWidget *w : all)
        if (shown(w) && w->parentWidget())
            parents.insert(w->parentWidget());
    for (QWidget *parent : std::as_const(parents)) {
        // Buttons, combos, spin boxes and line edits are skipped as parents, so their own inner
        // child widgets are not compared with each other.
        if (qobject_cast<QAbstractButton *>(parent) || qobject_cast<QComboBox *>(parent)
            || qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QLineEdit *>(parent))
            continue;   // their inner parts
        QList<QWidget *> kids;
        // children() gives only direct children, so every pair compared shares one coordinate
        // system.
        for (QObject *o : parent->children()) {
            auto *k = qobject_cast<QWidget *>(o);
            if (k && shown(k) && isControl(k))
                kids << k;
        }
        // Each unordered pair is compared once: 4 controls give 6 comparisons.
        for (int i = 0; i < kids.size(); ++i)
            for (int j = i + 1; j < kids.size(); ++j)
                if (footprint(kids[i]).intersects(footprint(kids[j])))
                    faults << QStringLiteral("overlap: %1 and %2").arg(nameOf(kids[i]), nameOf(kids[j]));
    }

    // The frame shows the window's title whole.
    if (top->isWindow() && !top->windowTitle().isEmpty() && messageBoxTitleWidth(top->windowTitle()) > top->width())
        faults << QStringLiteral("title cut: \"%1\" in %2 px").arg(top->windowTitle()).arg(top->width());
    return faults;
}

// A program folder with the shipped language files.
bool makeProgramFolder(const QTemporaryDir &dir)
{
    // QFile::copy fails when the target already exists, so dir must be new and empty.
    const QString langDir = dir.filePath(QStringLiteral("LANGUAGE"));
    if (!QDir().mkpath(langDir))
        return false;
    // Any missing shipped file stops the copy and makes the whole setup fail.
    for (const QString &l : kLanguages)
        if (!QFile::copy(kShipped + "/" + l + ".lng", langDir + "/" + l + ".lng"))
            return false;
    return true;
}

// Runs `open`, which opens a message box, audits the box and answers it.
QStringList auditMessageBox(const std::function<void()> &open, QString *buttons = nullptr, const QString &shot = QString())
{
    QStringList faults;
    bool seen = false;
    // open() blocks in the box's own event loop. This timer fires inside that loop, audits the box
    // and closes it, which is what lets open() return.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The active modal widget may be something else, or the box may not be shown yet. In both
        // cases the timer keeps polling.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before anything else so that no later tick handles the same box again.
        poll.stop();
        seen = true;
        faults = audit(box);
        if (buttons) {
            QStringList texts;
            for (QAbstractButton *b : box->buttons())
                texts << b->text();
            // Sorted so that the result does not depend on button order. Ampersands are then
            // removed: "&Yes" and "&No" give "No|Yes".
            texts.sort();
            *buttons = texts.join(QLatin1Char('|')).remove(QLatin1Char('&'));
        }
        if (!shot.isEmpty())
            saveScreenshot(box, shot);
        // Every box is answered with No, whatever it asks.
        box->done(QMessageBox::No);
    });
    poll.start(10);
    open();
    // If open() returns without a message box having become active and visible, that is reported
    // as a fault.
    if (!seen)
        faults << QStringLiteral("no message box opened");
    return faults;
}

// One setup of the parameter editor. The name labels faults and screenshots; device, wifiType and
// secure are combo indexes, and dhcp is the DHCP mark.
struct Variant
{
    const char *name;
    int device;
    int wifiType;
    int secure;
    bool dhcp;
};
// Three editor setups. Each one is audited with all enabled sections open.
const Variant kVariants[] = {
    {"plain", 0, 0, 0, false},
    {"wifi-ap", 1, 0, 1, true},
    {"wifi-station", 1, 1, 0, false},
};

} // namespace

class TstLayoutAudit : public QObject
{
    Q_OBJECT
private slots:
    void everyWindowShowsItsTexts_data();
    void everyWindowShowsItsTexts();
    void everyTextComesFromTheTable();
    void parameterEditorFollowsTheLanguage();
};

// One row per shipped language, named after it.
void TstLayoutAudit::everyWindowShowsItsTexts_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &l : kLanguages)
        QTest::newRow(qPrintable(l)) << l;
}

void TstLayoutAudit::everyWindowShowsItsTexts()
{
    QFETCH(QString, language);
    // A new program folder for each language, with the shipped files and a project folder "Plant"
    // for Set_Active_Config to select.
    QTemporaryDir dir;
    QVERIFY(makeProgramFolder(dir));
    QVERIFY(QDir().mkpath(dir.filePath("PROJECTS/Plant")));

    Workspace ws;
    TFQuiltoreFirmWare main(ws, dir.path());
    ws.SelectedLanguage = Init_Lang(ws.LanguageFolder, language);
    main.Change_Language();
    // Confirms that Init_Lang accepted the requested language.
    QCOMPARE(ws.SelectedLanguage, language);
    QStringList faults;
    // Shows the window if needed and waits until it is exposed so that its geometry is final. It
    // then runs pending events, collects faults prefixed by where, and saves a screenshot named
    // where_language.
    auto check = [&](QWidget *w, const QString &where) {
        if (!w->isVisible()) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
        QCoreApplication::processEvents();
        for (const QString &f : audit(w))
            faults << where + QStringLiteral(": ") + f;
        saveScreenshot(w, where + QLatin1Char('_') + language);
    };

    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    check(&main, "main");
    // Audits the main window again once a project is active and Set_Lang has relabelled it.
    ws.Set_Active_Config(QStringLiteral("Plant"));
    main.Set_Lang();
    check(&main, "main-open");

    TFSoftOptions *options = main.FSoftOptions;
    options->show();
    check(options, "options-language");
    // The second audit of the options dialog is on its connection page.
    options->PC_Options->setCurrentWidget(options->TS_Con_Options);
    check(options, "options-connection");
    options->hide();

    // The serial and USB boot windows are each audited on pages 1 and 2, named by their class
    // name.
    for (TFBootPort *port : std::initializer_list<TFBootPort *> {main.FBootSer, main.FBootUSB}) {
        port->show();
        port->showPage(1);
        check(port, port->metaObject()->className() + QStringLiteral("-1"));
        port->showPage(2);
        check(port, port->metaObject()->className() + QStringLiteral("-2"));
        port->hide();
    }
    main.FBootTCP->show();
    main.FBootTCP->showPage(1);
    check(main.FBootTCP, "TFBootTCP-1");
    main.FBootTCP->showPage(2);
    check(main.FBootTCP, "TFBootTCP-2");
    main.FBootTCP->hide();

    // Each dialog is shown, audited and hidden in turn.
    for (QDialog *d : std::initializer_list<QDialog *> {main.FNew_Project, main.FOpenConf, main.FAbout,
                                                        main.FTranslateTable_893, main.FEnableFunctions}) {
        d->show();
        check(d, QString::fromLatin1(d->metaObject()->className()));
        d->hide();
    }
    {
        // Scoped so that the window is destroyed at the end of its block.
        TFTestGateway probe(ws, &main);
        probe.show();
        check(&probe, "TFTestGateway");
    }
    {
        TFUpdaterRunning running(&main, QStringLiteral("Ethernet_Update.exe"));
        running.show();
        check(&running, "TFUpdaterRunning");
    }

    TFParGen2 *editor = main.FParGen2;
    // For each setup, the combos and the DHCP mark are set, every enabled section is expanded, and
    // the editor is audited. Disabled sections stay closed.
    for (const Variant &v : kVariants) {
        editor->show();
        namedChild<QComboBox>(editor, "CB_Select_Device_New")->setCurrentIndex(v.device);
        namedChild<QComboBox>(editor, "CB_WiFi2_Type")->setCurrentIndex(v.wifiType);
        namedChild<QComboBox>(editor, "CB_WiFi2_Secure_Type")->setCurrentIndex(v.secure);
        namedChild<QCheckBox>(editor, "CB_WiFi2_En_DHCP")->setChecked(v.dhcp);
        // Every section open, scrolled through from top to bottom.
        auto *sections = namedChild<TCategoryPanelGroup>(editor, "CPG");
        for (TCategoryPanel *p : sections->panels())
            if (p->isEnabled())
                p->expand();
        check(editor, QStringLiteral("pargen-") + QLatin1String(v.name));
        // Scrolls to the bottom only for a second screenshot, then back to the top so the next
        // setup starts there.
        sections->verticalScrollBar()->setValue(sections->verticalScrollBar()->maximum());
        saveScreenshot(editor, QStringLiteral("pargen-%1-end_%2").arg(QLatin1String(v.name), language));
        sections->verticalScrollBar()->setValue(0);
        editor->hide();
    }

    // One message box of each kind, error and question, is audited and saved as a screenshot.
    for (const QString &f : auditMessageBox([&] { showErrorMessage(&main, Str(18)); }, nullptr, "message-error_" + language))
        faults << "error box: " + f;
    for (const QString &f : auditMessageBox([&] { askYesNo(&main, Str(316)); }, nullptr, "message-question_" + language))
        faults << "question box: " + f;

    // Every fault is printed before the verdict, so one run lists them all.
    for (const QString &f : std::as_const(faults))
        qInfo().noquote() << language << f;
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1: %2 faults, listed above").arg(language).arg(faults.size())));
}

// Every entry becomes a marker text: a text on screen without the marker came from somewhere else.
void TstLayoutAudit::everyTextComesFromTheTable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Each entry becomes its index between guillemets; entry 18, for example, becomes «18». Any
    // text containing « then counts as coming from the table.
    QStringList marked = defaultStringTable();
    for (int i = 0; i < marked.size(); ++i)
        marked[i] = QStringLiteral("\u00AB%1\u00BB").arg(i);
    // Written as UTF-8 with a byte order mark.
    QVERIFY(writeFile(dir.filePath("LANGUAGE/Marker.lng"), "\xEF\xBB\xBF" + languageFileText(marked).toUtf8()));
    QVERIFY(QDir().mkpath(dir.filePath("PROJECTS/Plant")));

    Workspace ws;
    TFQuiltoreFirmWare main(ws, dir.path());
    ws.SelectedLanguage = Init_Lang(ws.LanguageFolder, QStringLiteral("Marker"));
    main.Change_Language();
    ws.Set_Active_Config(QStringLiteral("Plant"));
    main.Set_Lang();

    // Texts that are not words of any language: the product's names and codes, numbers, addresses,
    // the fixed list entries of device kinds and line settings, separators.
    const QStringList own {SoftwareCode, softwareDescription(), mainTitle().trimmed(), QStringLiteral("Software Quiltor"),
                           SoftwareVersion, QStringLiteral("MN42893"), makerSite(), QStringLiteral("Plant"),
                           QStringLiteral("VU42893"), QStringLiteral("VU42893 Wi-Fi"), QStringLiteral("RS232"),
                           QStringLiteral("RS485"), QStringLiteral("NONE"), QStringLiteral("ODD"),
                           QStringLiteral("EVEN"), QStringLiteral("Ethernet_Update.exe"),
                           QStringLiteral("Marker")};   // a language's name is its file's
    const QRegularExpression notWords(QStringLiteral("^[\\d\\s.,:;/()%+\\-#|*<>=\\[\\]]*$"));
    auto fromTable = [&](const QString &text) {
        const QString t = text.trimmed();
        return t.isEmpty() || t.contains(QChar(0x00AB)) || own.contains(t) || notWords.match(t).hasMatch();
    };

    QStringList strangers;
    // top itself is added to the list, and its window title is checked too. top is hidden at the
    // end.
    auto look = [&](QWidget *top, const QString &where) {
        if (!top->isVisible())
            top->show();
        QCoreApplication::processEvents();
        QList<QWidget *> all = top->findChildren<QWidget *>();
        all.prepend(top);
        if (!fromTable(top->windowTitle()))
            strangers << where + ": title " + top->windowTitle();
        for (QWidget *w : std::as_const(all)) {
            // top is always examined; a descendant only when it is visible to top.
            if (w != top && !w->isVisibleTo(top))
                continue;
            QStringList texts;
            // Each widget adds one kind of text. Items of the combo named "CB_Com" are not
            // checked. Tooltips are checked for every widget.
            if (auto *l = qobject_cast<QLabel *>(w))
                texts << plainText(l);
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                texts << b->text();
            else if (auto *c = qobject_cast<QComboBox *>(w); c && c->objectName() != QLatin1String("CB_Com"))
                for (int i = 0; i < c->count(); ++i)
                    texts << c->itemText(i);
            else if (auto *tabs = qobject_cast<QTabBar *>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    texts << tabs->tabText(i);
            else if (auto *h = qobject_cast<QHeaderView *>(w); h && h->model())
                for (int i = 0; i < h->count(); ++i)
                    texts << h->model()->headerData(i, h->orientation()).toString();
            else if (auto *p = qobject_cast<TCategoryPanel *>(w))
                texts << p->caption();
            if (!w->toolTip().isEmpty())
                texts << w->toolTip();
            for (const QString &t : std::as_const(texts))
                if (!fromTable(t))
                    strangers << QStringLiteral("%1: %2 \"%3\"").arg(where, nameOf(w), t);
        }
        top->hide();
    };

    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    look(&main, "main");
    // Shown again because look hid it.
    main.show();
    // Dialogs are made on first use: make every one, then look at them all.
    for (QWidget *w : std::initializer_list<QWidget *> {main.FNew_Project, main.FOpenConf, main.FSoftOptions, main.FAbout,
                                                        main.FParGen, main.FTranslateTable_893, main.FTranslateTable_896,
                                                        main.FRouting_Slave_Address, main.FBootSer, main.FBootTCP,
                                                        main.FBootUSB, main.FEnableFunctions})
        QVERIFY(w);
    // Looks at the direct child dialogs of main, except the updater window, which is built
    // separately below.
    for (QDialog *d : main.findChildren<QDialog *>())
        if (d->parentWidget() == &main && !qobject_cast<TFUpdaterRunning *>(d))
            look(d, QString::fromLatin1(d->metaObject()->className()));
    main.FParGen2->show();
    // Device index 1 is set before looking at the editor.
    namedChild<QComboBox>(main.FParGen2, "CB_Select_Device_New")->setCurrentIndex(1);
    look(main.FParGen2, "TFParGen2");
    {
        TFTestGateway probe(ws, &main);
        look(&probe, "TFTestGateway");
    }
    {
        TFUpdaterRunning running(&main, QStringLiteral("Ethernet_Update.exe"));
        look(&running, "TFUpdaterRunning");
    }
    for (const QString &f : std::as_const(strangers))
        qInfo().noquote() << f;
    QVERIFY2(strangers.isEmpty(), qPrintable(QStringLiteral("%1 texts not from the table, listed above").arg(strangers.size())));
}

// A change of language relabels the parameter editor at once; what the user chose stays, and Qt's
// own buttons speak the language too.
void TstLayoutAudit::parameterEditorFollowsTheLanguage()
{
    QTemporaryDir dir;
    QVERIFY(makeProgramFolder(dir));
    Workspace ws;
    TFQuiltoreFirmWare main(ws, dir.path());
    TFParGen2 *editor = main.FParGen2;
    // Non-default choices are made first so that a later relabel can be checked for keeping them.
    namedChild<QComboBox>(editor, "CB_Select_Device_New")->setCurrentIndex(1);
    namedChild<QComboBox>(editor, "CB_OperationMode_OperationMode")->setCurrentIndex(1);
    namedChild<QComboBox>(editor, "CB_WiFi2_Channel")->setCurrentIndex(5);
    namedChild<QLineEdit>(editor, "E_Modbus_Master_TimeOut")->setText(QStringLiteral("1234"));
    const ParameterSet before = editor->values();
    // Cleared so that the final check shows the language change does not mark the editor as
    // changed.
    editor->Is_Change = false;

    ws.SelectedLanguage = Init_Lang(ws.LanguageFolder, QStringLiteral("Deutsch"));
    main.Change_Language();
    // The expected German texts are built from the defaults overlaid with the file's entries, so
    // an entry missing from the file stays at its default.
    const QStringList german = [&] {
        QStringList t = defaultStringTable();
        applyLanguageText(t, decodeLanguageFile(readFile(ws.LanguageFolder + "/Deutsch.lng")));
        return t;
    }();
    QCOMPARE(editor->windowTitle(), german.at(89));
    // The section caption is the prefix "2. " followed by the table entry.
    QCOMPARE(namedChild<TCategoryPanel>(editor, "CP_Ethernet_Connection")->caption(), "2. " + german.at(360));
    QCOMPARE(namedChild<QLabel>(editor, "L_Select_Device_New")->text(), german.at(252));
    QCOMPARE(namedChild<QComboBox>(editor, "CB_OperationMode_OperationMode")->itemText(1), german.at(93));
    QCOMPARE(namedChild<QComboBox>(editor, "CB_WiFi2_Channel")->itemText(0), german.at(446));
    const ParameterSet after = editor->values();
    // Every element keeps its position, mark and text across the relabel.
    for (int i = 0; i < Par::kElementCount; ++i) {
        QCOMPARE(after.values[i].position, before.values[i].position);
        QCOMPARE(after.values[i].checked, before.values[i].checked);
        QCOMPARE(after.values[i].text, before.values[i].text);
    }
    QVERIFY(!editor->Is_Change);

    QString buttons;
    auditMessageBox([&] { askYesNo(&main, Str(316)); }, &buttons);
    // Qt's own button texts follow the language, sorted as in auditMessageBox.
    QCOMPARE(buttons, QStringLiteral("Ja|Nein"));
    // Each language its own translation of Qt's texts.
    ws.SelectedLanguage = Init_Lang(ws.LanguageFolder, QStringLiteral("Français"));
    main.Change_Language();
    auditMessageBox([&] { askYesNo(&main, Str(316)); }, &buttons);
    // Sorted, so "Non" comes before "Oui".
    QCOMPARE(buttons, QStringLiteral("Non|Oui"));

    ws.SelectedLanguage = Init_Lang(ws.LanguageFolder, QStringLiteral("English"));
    main.Change_Language();
    // Switching back to English restores the English item text.
    QCOMPARE(namedChild<QComboBox>(editor, "CB_OperationMode_OperationMode")->itemText(1), QStringLiteral("NAT Mode"));
    auditMessageBox([&] { askYesNo(&main, Str(316)); }, &buttons);
    QCOMPARE(buttons, QStringLiteral("No|Yes"));
}

QTEST_MAIN(TstLayoutAudit)
#include "tst_layout_audit.moc"
