/*
 * The program's main window: it lays out its controls by hand at fixed places, reads folders,
 * settings and language into the shared Workspace, and sends every button press through Btn_Click
 * to modal child windows. The constructor runs FormCreate and then createWindows. The first
 * showing runs FormShow, which reads the active configuration's flags, sets which steps are usable
 * and reports problems collected during start-up. TranslateTableEnabled and Version_893Wifi are
 * read again after any step that can change the active configuration. A repeating timer drives an
 * online version check while both internet and update checks are on, and closing stops it and
 * saves the settings once.
 */
#include "UQuiltoreFirmWare.h"

#include "Controls.h"
#include "DialogFrame.h"
#include "Launcher.h"
#include "MessageBoxes.h"
#include "OtherModelWindows.h"
#include "PictureButton.h"
#include "QtTranslations.h"
#include "UAbout.h"
#include "UBootSer.h"
#include "UBootTCP.h"
#include "UBootUSB.h"
#include "UComon.h"
#include "UEnableFunctions.h"
#include "UHistory.h"
#include "ULanguage.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UpdaterRunning.h"
#include "USimulateGateway.h"
#include "UTestGateway.h"
#include "UParGen2.h"
#include "USaveBincc.h"
#include "USoftOptions.h"
#include "UTranslateTable_893.h"
#include "VersionCheck.h"
#include "WorkspaceLock.h"
#include "XmlDocs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace {

// The first check comes 60000 ms (one minute) after the timer starts. After each answer
// Version_Checked changes the interval to 7200000 ms (two hours).
constexpr int kFirstTimerInterval = 60000;
constexpr int kNextTimerInterval = 7200000;

} // namespace

// FormCreate builds the controls and reads the settings. createWindows only installs factories, so
// no child window exists until it is first needed.
TFQuiltoreFirmWare::TFQuiltoreFirmWare(Workspace &workspace, const QString &programFolder, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
{
    FormCreate(programFolder);
    createWindows();
}

TFQuiltoreFirmWare::~TFQuiltoreFirmWare() = default;

// Each step button is 170x34 at the given place. A click passes the button itself to Btn_Click,
// which tells the steps apart by comparing pointers.
TLbButton *TFQuiltoreFirmWare::makeStepButton(int x, int y, const QIcon &glyph)
{
    auto *b = new TLbButton(this);
    b->setGlyph(glyph);
    b->setGeometry(x, y, 170, 34);
    connect(b, &QPushButton::clicked, this, [this, b] { Btn_Click(b); });
    return b;
}

void TFQuiltoreFirmWare::FormCreate(const QString &programFolder)
{
    // 1. Fresh field and an empty table.
    Version_893Wifi = 0;
    StringTable::clear();

    // 2. Controls at their places.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TDialogFrame::backgroundColor());
    setPalette(pal);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    L_SW_Code = makeLabel(this, 16, 8, true);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    QFont big = L_SW_Code->font();
    big.setPointSize(20);
    L_SW_Code->setFont(big);
    QPalette grey = L_SW_Code->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    L_SW_Code->setPalette(grey);
    L_SW_Desc = makeLabel(this, 16, 42, true);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    L_SW_Desc->setPalette(grey);

    LL_Update = makeLabel(this, 208, 19, true);
    LL_Update->setObjectName(QStringLiteral("LL_Update"));
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Update->setOpenExternalLinks(false);
    connect(LL_Update, &QLabel::linkActivated, this, [this] { LL_UpdateLinkClick(); });
    LL_Update->hide();

    auto topButton = [this](int x, const QIcon &glyph) {
        auto *b = new TLbButton(this);
        b->setGlyph(glyph);
        b->setIconSize(QSize(28, 28));
        b->setGeometry(x, 8, 50, 50);
        connect(b, &QPushButton::clicked, this, [this, b] { Btn_Click(b); });
        return b;
    };
    // Each glyph drawn once, however many buttons show it.
    const QIcon settingsGlyph = Glyphs::settings();
    const QIcon uploadGlyph = Glyphs::upload();
    Btn_Info = topButton(516, Glyphs::info());
    Btn_Opz = topButton(574, settingsGlyph);
    Btn_Close = topButton(632, Glyphs::close());

    L_Begin = makeLabel(this, 16, 84, true);
    // Plain palettes and painted boxes rather than style sheets: the first style sheet of a run
    // costs the start-up a millisecond.
    Shape2 = new TBox(QColor(255, 255, 250), QColor(170, 165, 140), this);
    Shape2->setGeometry(80, 70, 604, 36);
    L_Name_Conf = makeLabel(this, 87, 75, false);
    L_Name_Conf->setObjectName(QStringLiteral("L_Name_Conf"));
    L_Name_Conf_L2 = makeLabel(this, 87, 88, true);
    L_Name_Conf_L2->setObjectName(QStringLiteral("L_Name_Conf_L2"));
    // The eight step labels sit 44 px apart from y=128, so L_Step[5] is at 128+220=348. Only the
    // first six are shown, but Set_Lang still gives all eight a text.
    for (int i = 0; i < 8; ++i) {
        L_Step[i] = makeLabel(this, 16, 128 + 44 * i, true);
        L_Step[i]->setVisible(i < 6);
    }

    Btn_New = makeStepButton(80, 112, Glyphs::newDocument());
    Btn_Open = makeStepButton(258, 112, Glyphs::open());
    Btn_Prm_Gen = makeStepButton(80, 156, settingsGlyph);
    Btn_TranslateTable = makeStepButton(80, 200, Glyphs::table());
    Btn_Enable_Functions = makeStepButton(80, 244, Glyphs::functions());
    Btn_CreateBin_UDP = makeStepButton(80, 288, uploadGlyph);
    Btn_CreateBin_Serial = makeStepButton(258, 288, uploadGlyph);
    Btn_CreateBin_USB = makeStepButton(258, 244, uploadGlyph);
    Btn_TestGateway = makeStepButton(80, 332, Glyphs::ping());
    Btn_History = makeStepButton(258, 332, Glyphs::history());
    Btn_SimulateGateway = makeStepButton(436, 332, Glyphs::refresh());
    Btn_CreateBin_Serial->hide();
    Btn_CreateBin_USB->hide();
    Btn_New->setObjectName(QStringLiteral("Btn_New"));
    Btn_Open->setObjectName(QStringLiteral("Btn_Open"));
    Btn_Prm_Gen->setObjectName(QStringLiteral("Btn_Prm_Gen"));
    Btn_TranslateTable->setObjectName(QStringLiteral("Btn_TranslateTable"));
    Btn_Enable_Functions->setObjectName(QStringLiteral("Btn_Enable_Functions"));
    Btn_CreateBin_UDP->setObjectName(QStringLiteral("Btn_CreateBin_UDP"));
    Btn_TestGateway->setObjectName(QStringLiteral("Btn_TestGateway"));
    Btn_History->setObjectName(QStringLiteral("Btn_History"));
    Btn_SimulateGateway->setObjectName(QStringLiteral("Btn_SimulateGateway"));
    // The keyboard starts at Step 1 and walks the steps in order; the buttons of the top band come last.
    const QList<QWidget *> tabOrder = {Btn_New, Btn_Open, Btn_Prm_Gen, Btn_TranslateTable, Btn_Enable_Functions,
                                       Btn_CreateBin_USB, Btn_CreateBin_UDP, Btn_CreateBin_Serial, Btn_TestGateway,
                                       Btn_History, Btn_SimulateGateway, Btn_Info, Btn_Opz, Btn_Close};
    // The chain is built in pairs: each call puts widget i right after widget i-1, so 14 widgets
    // take 13 calls. The hidden serial and USB buttons stay in the chain.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));

    // The reasons sit in the free column right of the steps, a row each.
    auto hint = [this](const char *name, const TLbButton *row) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The hint fills the row from x=258 to 10 px short of the right edge, and is 3 px taller
        // than the button above and below. width() is read when the hint is made.
        l->setGeometry(258, row->y() - 3, width() - 258 - 10, row->height() + 6);
        QPalette hintPalette = l->palette();
        hintPalette.setColor(QPalette::WindowText, QColor(120, 90, 20));
        l->setPalette(hintPalette);
        l->hide();
        return l;
    };

    L_Zentiq = new TLinkLabel(this);
    L_Zentiq->move(565, 304);
    L_Zentiq->setObjectName(QStringLiteral("L_Zentiq"));
    connect(L_Zentiq, &TLinkLabel::clicked, this, [this] { L_ZentiqClick(); });

    Shape1 = new TBox(QColor(170, 165, 140), QColor(), this);
    // A 1 px rule 51 px below the test row. With that row at y=332 the rule lies at 383, and the
    // window is 332+152=484 high.
    Shape1->setGeometry(10, Btn_TestGateway->y() + 51, 674, 1);

    setFixedSize(694, Btn_TestGateway->y() + 152);
    // The hints are made after setFixedSize because their width comes from width(). Made after it
    // they get 694-258-10=426 px.
    L_Hint_Steps = hint("L_Hint_Steps", Btn_Prm_Gen);
    L_Hint_TranslateTable = hint("L_Hint_TranslateTable", Btn_TranslateTable);

    m_updater = new TUpdaterLauncher(this);
    m_versionCheck = new TVersionCheck(makerBaseUrl(), 10000, this);
    // Every answer of the version check arrives in Version_Checked.
    connect(m_versionCheck, &TVersionCheck::finished, this, &TFQuiltoreFirmWare::Version_Checked);

    Timer_Update = new QTimer(this);
    // The timer repeats, but Timer_UpdateTimer stops it before each check and Apply_Timer_State
    // starts it again once the answer is in. So one check runs at a time.
    Timer_Update->setSingleShot(false);
    Timer_Update->setInterval(kFirstTimerInterval);
    connect(Timer_Update, &QTimer::timeout, this, [this] { Timer_UpdateTimer(); });

    VersionCheckBaseUrl = makerBaseUrl();

    // 3. Folders.
    Workspace &ws = m_workspace;
    // An empty programFolder means the folder of the executable.
    ws.Init_Folders(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder);

    // 4. Remembered settings.
    QString settingsProblem;
    // A settings problem does not stop the start. It is kept in settingsProblem and reported from
    // FormShow. The settings must be read before Apply_Timer_State, because the timer follows
    // InternetEnabled and UpdateCheckEnabled.
    ws.Read_Setting(&settingsProblem);

    // 5. Timer.
    Apply_Timer_State();

    // 6. Titles (their words follow the language: Set_Lang).
    L_SW_Code->setText(SoftwareCode);
    L_SW_Code->adjustSize();
    L_Zentiq->setText(makerSite());
    L_Zentiq->adjustSize();

    // 7. Texts, and Qt's own in the same language.
    QString languageProblem;
    // Init_Lang gets the remembered language and returns the one actually used. That value
    // replaces the remembered one, so it is what gets saved.
    ws.SelectedLanguage = Init_Lang(ws.LanguageFolder, ws.SelectedLanguage, &languageProblem);
    // Files that are there but could not be read are reported once the window shows.
    if (!settingsProblem.isEmpty())
        m_startProblems << Str(StringId::SettingsCouldNotRead).arg(QDir::toNativeSeparators(ws.settingsFilePath()), settingsProblem)
                               + QLatin1Char('\n') + Str(StringId::ProgramStartsDefaultSettings);
    if (!languageProblem.isEmpty())
        m_startProblems << languageProblem;
    // Qt's own dialog texts follow the same language as the program's strings.
    applyQtTranslation(ws.SelectedLanguage, ws.ProgramFolder);

    // 8. Remembered configuration, when its folder still exists.
    if (!ws.ActiveConfigName.isEmpty() && QFileInfo(joinPath(ws.ProjectsFolder, ws.ActiveConfigName)).isDir())
        ws.ConfigFolder = joinPath(ws.ProjectsFolder, ws.ActiveConfigName);
    else {
        // A remembered configuration whose folder is gone is forgotten. Both fields are cleared,
        // so the window starts with no configuration open.
        ws.ActiveConfigName.clear();
        ws.ConfigFolder.clear();
    }

    // 9-11.
    Set_Lang();
    // Called once the configuration folder is settled, whether set or cleared.
    ws.Set_Files();
    // Stays off until FormShow reads the configuration's flags in Check_Conf_En_Translate_Table.
    ws.TranslateTableEnabled = false;

    // Centred on the primary screen's free area. Without a screen the window stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFQuiltoreFirmWare::createWindows()
{
    Workspace &ws = m_workspace;
    // Each factory runs only when its window is first needed. Change_Language uses ifCreated, so
    // windows not yet made are skipped.
    FNew_Project.setFactory([this, &ws] { return new TFNew_Project(ws, this); });
    FOpenConf.setFactory([this, &ws] { return new TFOpenConf(ws, this); });
    FSoftOptions.setFactory([this, &ws] {
        auto *w = new TFSoftOptions(ws, *this, this);
        // The options window gets the base URL once, when it is made.
        w->VersionCheckBaseUrl = VersionCheckBaseUrl;
        return w;
    });
    FAbout.setFactory([this] { return new TFAbout(this); });
    FParGen.setFactory([this] { return new TFParGen(this); });
    FTranslateTable_893.setFactory([this, &ws] { return new TFTranslateTable_893(ws, this); });
    FTranslateTable_896.setFactory([this] { return new TFTranslateTable_896(this); });
    FRouting_Slave_Address.setFactory([this] { return new TFRouting_Slave_Address(this); });
    FBootSer.setFactory([this, &ws] { return new TFBootSer(ws, *this, this); });
    FBootTCP.setFactory([this, &ws] { return new TFBootTCP(ws, *this, this); });
    FBootUSB.setFactory([this, &ws] { return new TFBootUSB(ws, *this, this); });
    FParGen2.setFactory([this, &ws] { return new TFParGen2(ws, this); });
    FEnableFunctions.setFactory([this, &ws] { return new TFEnableFunctions(ws, this); });
    FHistory.setFactory([this, &ws] { return new TFHistory(ws, this); });
}

void TFQuiltoreFirmWare::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_shown limits FormShow to the first showing, so restoring a minimised window does not check
    // again or report again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFQuiltoreFirmWare::FormShow()
{
    Check_Conf_En_Translate_Table();
    Update_Step_States();
    // The first step has the keyboard, not the Info button that happens to come first on screen.
    Btn_New->setFocus(Qt::OtherFocusReason);
    if (!m_startProblems.isEmpty()) {
        // The zero-delay timer defers the messages until the event loop runs, so the main window
        // is on screen first. std::exchange empties the list before any box opens, so the messages
        // cannot be reported twice.
        QTimer::singleShot(0, this, [this] {
            for (const QString &problem : std::exchange(m_startProblems, {}))
                showErrorMessage(this, problem);
        });
    }
}

void TFQuiltoreFirmWare::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void TFQuiltoreFirmWare::FormClose()
{
    // m_closing makes the stop-and-save run only once, however many close events arrive.
    if (m_closing)
        return;
    m_closing = true;
    Timer_Update->stop();
    m_versionCheck->abort();
    saveSettingsOrWarn();
}

void TFQuiltoreFirmWare::saveSettingsOrWarn()
{
    QString error;
    if (!m_workspace.Save_Setting(&error))
        showErrorMessage(this, Str(StringId::SettingsCouldNotSaved).arg(QDir::toNativeSeparators(m_workspace.settingsFilePath()), error));
}

void TFQuiltoreFirmWare::Apply_Timer_State()
{
    // The check runs only with both switches on. isActive is checked first because start() on a
    // running timer would restart its countdown.
    if (m_workspace.InternetEnabled && m_workspace.UpdateCheckEnabled) {
        if (!Timer_Update->isActive())
            Timer_Update->start();
    } else {
        Timer_Update->stop();
    }
}

void TFQuiltoreFirmWare::Update_Active_Config_Text()
{
    // ConfigFolder, not the name, decides whether a configuration is open.
    if (!m_workspace.ConfigFolder.isEmpty()) {
        L_Name_Conf->setText(Str(11));
        L_Name_Conf_L2->setText(m_workspace.ActiveConfigName);
    } else {
        L_Name_Conf->setText(Str(9));
        L_Name_Conf_L2->setText(Str(10));
    }
    L_Name_Conf->adjustSize();
    L_Name_Conf_L2->adjustSize();
}

void TFQuiltoreFirmWare::Set_Lang()
{
    setWindowTitle(mainTitle());
    L_SW_Desc->setText(softwareDescription());
    L_SW_Desc->adjustSize();
    L_Begin->setText(Str(0));
    L_Begin->adjustSize();
    for (int i = 0; i < 8; ++i) {
        L_Step[i]->setText(Str(1 + i));
        L_Step[i]->adjustSize();
    }
    Btn_Info->setToolTip(Str(12));
    Btn_Opz->setToolTip(Str(13));
    Btn_Close->setToolTip(Str(14));
    Btn_New->setText(Str(15));
    Btn_Open->setText(Str(16));
    Btn_CreateBin_UDP->setText(Str(17));
    Btn_Prm_Gen->setText(Str(20));
    Btn_CreateBin_Serial->setText(Str(21));
    Btn_TranslateTable->setText(Str(22));
    Btn_CreateBin_USB->setText(Str(23));
    Btn_Enable_Functions->setText(Str(24));
    Btn_TestGateway->setText(Str(StringId::TestGateway));
    Btn_History->setText(Str(StringId::History));
    Btn_SimulateGateway->setText(Str(StringId::SimulateGateway));
    Update_Active_Config_Text();
    Update_Step_States();
}

void TFQuiltoreFirmWare::Update_Step_States()
{
    // Steps that work on a configuration wait for one, and say so; the translate table also
    // says which operation mode it belongs to.
    const bool open = !m_workspace.ConfigFolder.isEmpty();
    // Btn_New and Btn_Open are not in this list, so they are always usable. The steps listed here
    // need an open configuration.
    for (TLbButton *b : {Btn_Prm_Gen, Btn_Enable_Functions, Btn_CreateBin_UDP, Btn_CreateBin_Serial,
                         Btn_CreateBin_USB, Btn_TestGateway, Btn_History, Btn_SimulateGateway}) {
        b->setEnabled(open);
        b->setToolTip(open ? QString() : Str(StringId::OpenCreateConfigurationFirst));
    }
    const bool table = open && m_workspace.TranslateTableEnabled;
    const QString modeReason = Str(StringId::AvailableOnlyChooseUnder).arg(Str(93), Str(91), Str(20));
    Btn_TranslateTable->setEnabled(table);
    // No tooltip when the table is usable. With no configuration it says to open one first. With a
    // configuration whose flags leave the table off it gives modeReason.
    Btn_TranslateTable->setToolTip(table ? QString() : !open ? Str(StringId::OpenCreateConfigurationFirst) : modeReason);
    L_Hint_Steps->setText(Str(StringId::OpenCreateConfigurationFirst));
    L_Hint_Steps->setVisible(!open);
    L_Hint_TranslateTable->setText(modeReason);
    // The two hints are never visible together: one needs no configuration, the other needs one.
    L_Hint_TranslateTable->setVisible(open && !table);
}

void TFQuiltoreFirmWare::Change_Language()
{
    applyQtTranslation(loadedLanguage(), m_workspace.ProgramFolder);
    Set_Lang();
    // A window not made yet takes the language when it is made.
    auto relabel = [](auto &window) {
        if (auto *w = window.ifCreated())
            w->Set_Lang();
    };
    relabel(FNew_Project);
    relabel(FOpenConf);
    relabel(FParGen);
    relabel(FSoftOptions);
    relabel(FBootSer);
    relabel(FBootTCP);
    relabel(FBootUSB);
    relabel(FTranslateTable_893);
    relabel(FTranslateTable_896);
    relabel(FRouting_Slave_Address);
    relabel(FEnableFunctions);
    relabel(FParGen2);
    relabel(FAbout);
    relabel(FHistory);
}

void TFQuiltoreFirmWare::Btn_Click(TLbButton *button)
{
    // Info, options, close, new and open need no configuration and return early.
    if (button == Btn_New) {
        Create_New_Project();
        return;
    }
    if (button == Btn_Open) {
        Open_Project();
        return;
    }
    if (button == Btn_Close) {
        close();
        return;
    }
    if (button == Btn_Info) {
        FAbout->exec();
        return;
    }
    if (button == Btn_Opz) {
        if (FSoftOptions->exec() == QDialog::Accepted) {
            saveSettingsOrWarn();
            Apply_Timer_State();
        }
        return;
    }

    // Every other step works on the active configuration.
    if (m_workspace.ConfigFolder.isEmpty()) {
        showErrorMessage(this, Str(18));
        return;
    }
    if (button == Btn_Prm_Gen) {
        FParGen2->exec();
        // The parameters can change the mode, so the flags are read again and the steps updated.
        Check_Conf_En_Translate_Table();
        Update_Step_States();
    } else if (button == Btn_TranslateTable) {
        FTranslateTable_893->exec();
    } else if (button == Btn_Enable_Functions) {
        FEnableFunctions->exec();
    } else if (button == Btn_CreateBin_UDP) {
        // Update_Device builds the banks, then 1 opens FBootTCP, 2 opens FBootSer and 3 opens
        // FBootUSB.
        Update_Device(1);
    } else if (button == Btn_CreateBin_Serial) {
        Update_Device(2);
    } else if (button == Btn_CreateBin_USB) {
        Update_Device(3);
    } else if (button == Btn_TestGateway) {
        // The test and simulate windows are made fresh on the stack each time and destroyed when
        // they close.
        TFTestGateway testGateway(m_workspace, this);
        testGateway.exec();
    } else if (button == Btn_SimulateGateway) {
        TFSimulateGateway simulate(m_workspace, this);
        simulate.exec();
    } else if (button == Btn_History) {
        FHistory->exec();
        // A restore may have brought back another mode or device.
        if (FHistory->restored()) {
            Check_Conf_En_Translate_Table();
            Update_Step_States();
        }
    }
}

void TFQuiltoreFirmWare::Create_New_Project()
{
    if (FNew_Project->exec() != QDialog::Accepted)
        return;
    Update_Active_Config_Text();
    // A new configuration starts with the table off and Version_893Wifi at 0, set directly rather
    // than read from its file.
    m_workspace.TranslateTableEnabled = false;
    Update_Step_States();
    Version_893Wifi = 0;
}

void TFQuiltoreFirmWare::Open_Project()
{
    const QString folderBefore = m_workspace.ConfigFolder;
    const bool accepted = FOpenConf->exec() == QDialog::Accepted;
    // Only an accepted dialog switches the active configuration to the chosen name.
    if (accepted)
        m_workspace.Set_Active_Config(FOpenConf->Name_Conf);
    // Renaming or deleting the active configuration in the dialog changes it even when the dialog is cancelled.
    if (!accepted && m_workspace.ConfigFolder == folderBefore)
        return;
    // Reached when a configuration was chosen or the active folder changed, for example by a
    // rename or delete. The text, the flags and the steps are then refreshed.
    Update_Active_Config_Text();
    Check_Conf_En_Translate_Table();
    Update_Step_States();
}

void TFQuiltoreFirmWare::Check_Conf_En_Translate_Table()
{
    Workspace &ws = m_workspace;
    // Both values are reset first, so with no configuration open they stay off and 0.
    Version_893Wifi = 0;
    ws.TranslateTableEnabled = false;
    if (ws.ConfigFolder.isEmpty())
        return;
    const ConfigurationFlags flags = readConfigurationFlags(ws.ParGenFile);
    ws.TranslateTableEnabled = flags.translateTableEnabled;
    Version_893Wifi = flags.version893Wifi;
}

void TFQuiltoreFirmWare::Update_Device(int TypeUpdate)
{
    // The configuration stays locked from the build until what it built has been sent.
    LockWait wait;
    // The wait for the lock is bounded by kWindowLockWaitMs, and tellRetry is set on it.
    wait.waitMs = kWindowLockWaitMs;
    wait.tellRetry = true;
    const Result<BuiltBanks> built = buildBanksUnderLock(m_workspace.ConfigFolder, wait);
    // A failed build, including a lock that could not be taken, shows its message and opens no
    // send window.
    if (!built) {
        showErrorMessage(this, built.message());
        return;
    }
    switch (TypeUpdate) {
    case 1:
        FBootTCP->Banks = *built;
        FBootTCP->exec();
        // Banks is cleared once the send window closes, so the next send needs a fresh build.
        FBootTCP->Banks.reset();
        break;
    case 2:
        FBootSer->Banks = *built;
        FBootSer->exec();
        FBootSer->Banks.reset();
        break;
    case 3:
        FBootUSB->Banks = *built;
        FBootUSB->exec();
        FBootUSB->Banks.reset();
        break;
    // Any other value builds and sends nothing.
    default:
        break;
    }
}

void TFQuiltoreFirmWare::Timer_UpdateTimer()
{
    // The timer stops while the question is open. Version_Checked decides whether it runs again.
    Timer_Update->stop();
    // The base URL is set again before every check.
    m_versionCheck->setBaseUrl(VersionCheckBaseUrl);
    m_versionCheck->Check_Version();
}

void TFQuiltoreFirmWare::Version_Checked(bool newer)
{
    if (newer) {
        // The label is rich text, so the message is escaped. The link opens through
        // LL_UpdateLinkClick, because external links are off.
        LL_Update->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(makerDownloadPageUrl(), Str(19).toHtmlEscaped()));
        LL_Update->adjustSize();
        LL_Update->show();
    } else {
        // An answer of "no newer version" hides a link shown earlier.
        LL_Update->hide();
    }
    // From now on the checks are two hours apart.
    Timer_Update->setInterval(kNextTimerInterval);
    // The options may have switched the check off while the question was open.
    Apply_Timer_State();
}

void TFQuiltoreFirmWare::LL_UpdateLinkClick()
{
    QDesktopServices::openUrl(QUrl(makerDownloadPageUrl()));
}

void TFQuiltoreFirmWare::L_ZentiqClick()
{
    QDesktopServices::openUrl(QUrl(makerHomePageUrl()));
}

// Returns once the updater has started: a modal "updater running" window holds every other
// window's input back until the updater ends or the limit passes, and they keep painting meanwhile.
Status TFQuiltoreFirmWare::Start_Program(SendRequest request, const SendDone &done)
{
    // The limit is set again before each start.
    m_updater->LimitMs = StartProgramLimitMs;
    return m_updater->Start_Program(std::move(request), done);
}

bool TFQuiltoreFirmWare::updaterRunning() const
{
    // Asks the launcher whether the updater it started is still running.
    return m_updater->isRunning();
}
