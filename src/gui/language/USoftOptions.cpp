/*
 * Runs the software options dialog, which has two pages. The language page lists the language
 * files six to a page with their flags. The connection page has the internet and update-check
 * ticks and a button that asks a TVersionCheck for a newer version. Each showing reloads the
 * language list and the ticks from the workspace. Clicking a language, once confirmed, loads its
 * string table at once and has every window relabelled through LanguageRelabelling; OK alone
 * writes the language and ticks back to the workspace.
 */
#include "USoftOptions.h"

#include "LanguageRelabelling.h"
#include "MessageBoxes.h"
#include "PictureButton.h"
#include "UComon.h"
#include "ULanguage.h"
#include "VersionCheck.h"

#include <QBitmap>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>

#include <algorithm>

namespace {

// Client area of the dialog, bands included; the tab widget takes what the title and button bands
// leave.
constexpr int kClientWidth = 509;
constexpr int kClientHeight = 373;
// Flags are shown in 48-pixel squares, the name 10 pixels to the right.
constexpr int kFlagSize = 48;

// A flag picture drawn transparent: the colour of its bottom-left pixel is see-through.
QPixmap transparentPicture(const QString &path)
{
    // A missing or unreadable picture gives a null pixmap, which later hides the slot's flag.
    QImage image(path);
    if (image.isNull())
        return {};
    QPixmap pm = QPixmap::fromImage(image);
    // The pixel at (0, height - 1) is the key; every pixel of exactly that colour becomes
    // transparent in the mask.
    const QRgb key = image.pixel(0, image.height() - 1);
    pm.setMask(QBitmap::fromImage(image.createMaskFromColor(key, Qt::MaskInColor)));
    return pm;
}

} // namespace

QStringList listLanguageFiles(const QString &folder)
{
    QDir dir(folder);
    QStringList names;
    // Hidden and system files count; folders and read-only files do not.
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*.lng")},
                                                    QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &fi : entries) {
        if (!fi.isFile())
            continue;
        // A file without owner write permission is left out, so a read-only language file is not
        // offered as a choice.
        if (!(fi.permissions() & QFileDevice::WriteOwner))
            continue;
        names.append(fi.fileName());
    }
    // Case-insensitive, so "deutsch.lng" comes before "English.lng"; names equal but for case keep
    // the order of the unsorted directory listing, as the sort is stable.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

TFSoftOptions::TFSoftOptions(Workspace &workspace, LanguageRelabelling &relabelling, QWidget *parent)
    : TDialogFrame(parent)
    , VersionCheckBaseUrl(makerBaseUrl())
    , m_workspace(workspace)
    , m_relabelling(relabelling)
{
    FormCreate();
}

void TFSoftOptions::FormCreate()
{
    setObjectName(QStringLiteral("FSoftOptions"));
    m_versionCheck = new TVersionCheck(VersionCheckBaseUrl, 10000, this);
    // The answer comes later, through finished, and lands in Version_Checked.
    connect(m_versionCheck, &TVersionCheck::finished, this, &TFSoftOptions::Version_Checked);
    L_SW_Code->setText(SoftwareCode);

    PC_Options = new QTabWidget(P_Content);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));
    // The tab widget leaves 8 pixels on each side, so it is 509 - 16 = 493 pixels wide.
    PC_Options->setGeometry(8, 6, kClientWidth - 16,
                            kClientHeight - kTitleBandHeight - kButtonBandHeight - 12);

    // Language page: the language in use, six flags in two columns, and the page turner.
    TS_Language = new QWidget;
    TS_Language->setObjectName(QStringLiteral("TS_Language"));
    PC_Options->addTab(TS_Language, QString());
    L_Sel_Lang = new QLabel(TS_Language);
    L_Sel_Lang->setObjectName(QStringLiteral("L_Sel_Lang"));
    QFont bold = L_Sel_Lang->font();
    bold.setBold(true);
    L_Sel_Lang->setFont(bold);
    L_Sel_Lang->setGeometry(12, 6, 460, 20);
    for (int k = 0; k < kSlots; ++k) {
        // Slots fill the left column top to bottom, then the right one: slot 4 is column 1, row 1,
        // at x 252 and y 82.
        const int column = k / 3;
        const int row = k % 3;
        const int x = 16 + column * 236;
        const int y = 30 + row * 52;
        I_L[k] = new QLabel(TS_Language);
        I_L[k]->setObjectName(QStringLiteral("I_L%1").arg(k + 1));
        I_L[k]->setGeometry(x, y, kFlagSize, kFlagSize);
        I_L[k]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        L_L[k] = new QLabel(TS_Language);
        L_L[k]->setObjectName(QStringLiteral("L_L%1").arg(k + 1));
        L_L[k]->setGeometry(x + kFlagSize + 10, y, 164, kFlagSize);
        L_L[k]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Both the flag and the name take clicks through eventFilter, which maps them back to slot
        // k.
        for (QLabel *l : {I_L[k], L_L[k]}) {
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
        }
    }
    L_Page_Lang = new QLabel(TS_Language);
    L_Page_Lang->setObjectName(QStringLiteral("L_Page_Lang"));
    L_Page_Lang->setGeometry(16, 192, 200, 24);
    Btn_Prev = new TLbButton(TS_Language);
    Btn_Prev->setObjectName(QStringLiteral("Btn_Prev"));
    Btn_Prev->setGlyph(Glyphs::previous());
    Btn_Next = new TLbButton(TS_Language);
    Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    Btn_Next->setGlyph(Glyphs::next());
    Btn_Next->setGlyphOnRight(true);
    // Both buttons share Btn_NextClick, which tells them apart by the sender passed.
    connect(Btn_Prev, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Prev); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { Btn_NextClick(Btn_Next); });

    // Connection page.
    TS_Con_Options = new QWidget;
    TS_Con_Options->setObjectName(QStringLiteral("TS_Con_Options"));
    PC_Options->addTab(TS_Con_Options, QString());
    CB_En_Con = new QCheckBox(TS_Con_Options);
    CB_En_Con->setObjectName(QStringLiteral("CB_En_Con"));
    CB_En_Con->move(16, 16);
    CB_Update = new QCheckBox(TS_Con_Options);
    CB_Update->setObjectName(QStringLiteral("CB_Update"));
    CB_Update->move(40, 42);
    // Either tick re-evaluates what the update tick and the check button may do.
    connect(CB_En_Con, &QCheckBox::toggled, this, [this] { CB_En_ConClick(); });
    connect(CB_Update, &QCheckBox::toggled, this, [this] { CB_En_ConClick(); });
    Btn_Check_Update = new TLbButton(TS_Con_Options);
    Btn_Check_Update->setObjectName(QStringLiteral("Btn_Check_Update"));
    Btn_Check_Update->setGlyph(Glyphs::refresh());
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    LL_Check_Update = new QLabel(TS_Con_Options);
    LL_Check_Update->setObjectName(QStringLiteral("LL_Check_Update"));
    LL_Check_Update->setTextFormat(Qt::RichText);
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Check_Update->setOpenExternalLinks(false);
    LL_Check_Update->move(16, 124);
    connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);
    // Hidden until a version answer arrives; FormShow hides it again on each show.
    LL_Check_Update->hide();

    Btn_OK = addBandButton(QString(), Glyphs::ok());
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = addBandButton(QString(), Glyphs::cancel());
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    setClientSize(kClientWidth, kClientHeight, true);
    Set_Lang();
}

void TFSoftOptions::Set_Lang()
{
    setWindowTitle(Str(38));
    L_SW_Desc->setText(Str(39));
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), Str(40));
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), Str(41));
    Btn_Prev->setText(Str(45));
    Btn_Next->setText(Str(46));
    CB_En_Con->setText(Str(47));
    CB_En_Con->adjustSize();
    CB_Update->setText(Str(48));
    CB_Update->adjustSize();
    Btn_Check_Update->setText(Str(49));
    Btn_OK->setText(Str(50));
    Btn_Cancel->setText(Str(51));

    // Buttons grow with their captions; the page turner keeps to the right edge.
    const QFontMetrics fm(Btn_Next->font());
    // A caption gets 46 pixels of padding and at least 100 in all: an 80-pixel text gives 126, a
    // 30-pixel one 100.
    auto buttonWidth = [&fm](const QString &caption) { return qMax(100, fm.horizontalAdvance(caption) + 46); };
    const int pageWidth = PC_Options->width() - 6;
    const int nextWidth = buttonWidth(Str(46));
    const int prevWidth = buttonWidth(Str(45));
    // Next ends 12 pixels inside the page and Previous stands 8 pixels left of it. With 100-pixel
    // buttons on a 487-pixel page, Next starts at 375 and Previous at 267.
    Btn_Next->setGeometry(pageWidth - 12 - nextWidth, 190, nextWidth, 26);
    Btn_Prev->setGeometry(Btn_Next->x() - 8 - prevWidth, 190, prevWidth, 26);
    Btn_Check_Update->setGeometry(16, 80, qMax(220, buttonWidth(Str(49))), 30);
    setClientSize(kClientWidth, kClientHeight, true);
}

void TFSoftOptions::showEvent(QShowEvent *event)
{
    TDialogFrame::showEvent(event);
    // The dialog is refilled on every show so it reflects the workspace and the language folder as
    // they are now, then centred on the primary screen.
    FormShow();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFSoftOptions::hideEvent(QHideEvent *event)
{
    // An answer that comes after the dialog closed has nowhere to go.
    if (m_versionCheck->isRunning()) {
        // Aborting also restores the cursor that Btn_Check_UpdateClick made busy.
        m_versionCheck->abort();
        unsetCursor();
    }
    TDialogFrame::hideEvent(event);
}

void TFSoftOptions::FormShow()
{
    // The language shown as in use starts from the workspace; LangClick changes it and OK saves
    // it.
    Language_In_Use = m_workspace.SelectedLanguage;
    Create_Lang_List();
    Update_CheckBox();
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    // Each change of a check mark runs Update_CheckBox through CB_En_ConClick.
    CB_En_Con->setChecked(m_workspace.InternetEnabled);
    CB_Update->setChecked(m_workspace.UpdateCheckEnabled);
    // setChecked emits toggled only when the state changes, so this call covers ticks that already
    // had the right state.
    Update_CheckBox();
}

void TFSoftOptions::Create_Lang_List()
{
    SL_Languages = listLanguageFiles(m_workspace.LanguageFolder);
    // Each fresh listing starts at the first page.
    Show_Page = 1;
    Update_Lang_Page(1);
}

// Refreshes only the captions, for use after a language change; the flags and names of the page
// stay as they are.
void TFSoftOptions::refreshPageTexts()
{
    L_Sel_Lang->setText(Str(42) + Language_In_Use);
    L_Page_Lang->setText(Str(43) + QString::number(Show_Page) + Str(44) + QString::number(pageCount()));
}

void TFSoftOptions::Update_Lang_Page(int Num_Page)
{
    L_Sel_Lang->setText(Str(42) + Language_In_Use);
    L_Page_Lang->setText(Str(43) + QString::number(Num_Page) + Str(44) + QString::number(pageCount()));
    Btn_Prev->setVisible(Num_Page != 1);
    Btn_Next->setVisible(Num_Page != pageCount());

    // Example: 8 files on page 2 give first 6 and shown 2, so slots 2 to 5 are hidden.
    const int first = (Num_Page - 1) * kSlots;
    const int shown = qBound(0, static_cast<int>(SL_Languages.size()) - first, kSlots);
    for (int k = 0; k < kSlots; ++k) {
        if (k >= shown) {
            I_L[k]->hide();
            L_L[k]->hide();
            continue;
        }
        const QString fileName = SL_Languages.at(first + k);
        // The name is the file name without its four-character ".lng" ending: "Deutsch.lng" shows
        // as "Deutsch".
        const QString name = fileName.left(fileName.size() - 4);
        L_L[k]->setText(name);
        L_L[k]->show();
        const QString &LanguageFolder = m_workspace.LanguageFolder;
        QString picture = joinPath(LanguageFolder, name + QStringLiteral(".bmp"));
        // A language without its own picture gets DefaultFlag.bmp; when that is missing too, the
        // flag is hidden.
        if (!QFileInfo(picture).isFile())
            picture = joinPath(LanguageFolder, QStringLiteral("DefaultFlag.bmp"));
        const QPixmap pm = QFileInfo(picture).isFile() ? transparentPicture(picture) : QPixmap();
        I_L[k]->setPixmap(pm);
        I_L[k]->setVisible(!pm.isNull());
    }
}

void TFSoftOptions::Btn_NextClick(TLbButton *sender)
{
    // At either end the page number stays, and the page is redrawn either way.
    if (sender == Btn_Next) {
        if (Show_Page + 1 <= pageCount())
            ++Show_Page;
    } else if (Show_Page - 1 >= 1) {
        --Show_Page;
    }
    Update_Lang_Page(Show_Page);
}

bool TFSoftOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // A left release on either label of slot k counts as a click on that language.
        for (int k = 0; k < kSlots; ++k) {
            if (watched == I_L[k] || watched == L_L[k]) {
                LangClick(k);
                return true;
            }
        }
    }
    return TDialogFrame::eventFilter(watched, event);
}

void TFSoftOptions::LangClick(int slot)
{
    // Example: slot 2 on page 2 is index 8; a slot past the last file is ignored.
    const int index = (Show_Page - 1) * kSlots + slot;
    if (slot < 0 || slot >= kSlots || index < 0 || index >= SL_Languages.size())
        return;
    const QString fileName = SL_Languages.at(index);
    const QString name = fileName.left(fileName.size() - 4);

    // The user has just picked the language: Enter confirms it.
    if (!askYesNo(this, Str(54) + Language_In_Use + Str(55) + name + Str(56), true))
        return;

    // The table takes the new language now; SelectedLanguage changes only on OK.
    Language_In_Use = name;
    // Init_Lang loads the chosen table straight away, so the relabelling below already finds the
    // new texts.
    Init_Lang(m_workspace.LanguageFolder, name);

    // Other windows relabel through the main window; refreshPageTexts then updates this page's own
    // captions with the new table.
    m_relabelling.Change_Language();
    refreshPageTexts();
}

void TFSoftOptions::Update_CheckBox()
{
    // Update checks depend on the internet tick: with it off, the update tick is greyed but keeps
    // its state.
    CB_Update->setEnabled(CB_En_Con->isChecked());
    // No second question while one is open.
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked() && !m_versionCheck->isRunning());
}

void TFSoftOptions::CB_En_ConClick()
{
    Update_CheckBox();
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    if (m_versionCheck->isRunning())
        return;
    // The base URL is reapplied each time, so a changed VersionCheckBaseUrl takes effect on the
    // next check.
    m_versionCheck->setBaseUrl(VersionCheckBaseUrl);
    m_versionCheck->Check_Version();
    // The button stays off and the cursor busy until Version_Checked answers or the dialog is
    // hidden.
    Btn_Check_Update->setEnabled(false);
    setCursor(Qt::BusyCursor);
}

void TFSoftOptions::Version_Checked(bool newer)
{
    unsetCursor();
    // Recomputes the check button's state from the ticks now that the answer is in.
    Update_CheckBox();
    if (newer) {
        // A newer version shows as a link to the download page; the texts are HTML-escaped because
        // the label shows rich text.
        LL_Check_Update->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                     .arg(makerDownloadPageUrl().toHtmlEscaped(), Str(52).toHtmlEscaped()));
    } else {
        // Otherwise plain text, escaped for the same reason.
        LL_Check_Update->setText(Str(53).toHtmlEscaped());
    }
    LL_Check_Update->adjustSize();
    LL_Check_Update->show();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString &link)
{
    // The link is the download page URL set in Version_Checked.
    QDesktopServices::openUrl(QUrl(link));
}

void TFSoftOptions::Btn_OKClick()
{
    // Only here do the language and the ticks reach the workspace; Cancel leaves them as they
    // were.
    m_workspace.SelectedLanguage = Language_In_Use;
    m_workspace.InternetEnabled = CB_En_Con->isChecked();
    m_workspace.UpdateCheckEnabled = CB_Update->isChecked();
    // The main window saves the settings and switches its update timer when this closes with OK.
    accept();
}
