#pragma once
// The main window: the active configuration and the numbered workflow steps.

#include "LanguageRelabelling.h"
#include "LazyWindow.h"
#include "UpdaterLauncher.h"

#include <QDomDocument>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class TLbButton;
class TLinkLabel;
class QFrame;
class TFNew_Project;
class TFOpenConf;
class TFSoftOptions;
class TFAbout;
class TFParGen;
class TFTranslateTable_893;
class TFTranslateTable_896;
class TFRouting_Slave_Address;
class TFBootSer;
class TFBootTCP;
class TFBootUSB;
class TFParGen2;
class TFEnableFunctions;
class TFHistory;
class TUpdaterLauncher;
class TVersionCheck;
struct Workspace;

// Starts updaters for the update dialogs and relabels every window for the options
// dialog; the dialogs see only those two interfaces.
class TFQuiltoreFirmWare : public QWidget, public UpdaterLauncher, public LanguageRelabelling
{
    Q_OBJECT
public:
    // Fills `workspace` (folders, remembered settings, active configuration) and keeps
    // it current; it must outlive the window. `programFolder` empty: the folder of the
    // executable.
    explicit TFQuiltoreFirmWare(Workspace &workspace, const QString &programFolder = QString(),
                                QWidget *parent = nullptr);
    ~TFQuiltoreFirmWare() override;

    int Version_893Wifi = 0;
    QDomDocument XML1;
    QTimer *Timer_Update = nullptr;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *LL_Update = nullptr;
    TLbButton *Btn_Info = nullptr;
    TLbButton *Btn_Opz = nullptr;
    TLbButton *Btn_Close = nullptr;
    QLabel *L_Begin = nullptr;
    QFrame *Shape2 = nullptr;
    QLabel *L_Name_Conf = nullptr;
    QLabel *L_Name_Conf_L2 = nullptr;
    QLabel *L_Step[8] = {};
    TLbButton *Btn_New = nullptr;
    TLbButton *Btn_Open = nullptr;
    TLbButton *Btn_Prm_Gen = nullptr;
    TLbButton *Btn_TranslateTable = nullptr;
    TLbButton *Btn_Enable_Functions = nullptr;
    TLbButton *Btn_CreateBin_UDP = nullptr;
    TLbButton *Btn_CreateBin_Serial = nullptr;
    TLbButton *Btn_CreateBin_USB = nullptr;
    TLbButton *Btn_TestGateway = nullptr;   // step 6: reads the table back through the gateway
    TLbButton *Btn_History = nullptr;   // step 6: the sends of the configuration
    TLbButton *Btn_SimulateGateway = nullptr;   // step 6: the configuration's gateway twin
    // Why the steps are greyed, beside them: a disabled button shows no tooltip. The first sits
    // beside Step 2 while no configuration is open, the second beside the translate table while
    // the operation mode leaves it out.
    QLabel *L_Hint_Steps = nullptr;
    QLabel *L_Hint_TranslateTable = nullptr;
    TLinkLabel *L_Zentiq = nullptr;
    QFrame *Shape1 = nullptr;

    // Every other window, each made the first time it is used.
    LazyWindow<TFNew_Project> FNew_Project;
    LazyWindow<TFOpenConf> FOpenConf;
    LazyWindow<TFSoftOptions> FSoftOptions;
    LazyWindow<TFAbout> FAbout;
    LazyWindow<TFParGen> FParGen;
    LazyWindow<TFTranslateTable_893> FTranslateTable_893;
    LazyWindow<TFTranslateTable_896> FTranslateTable_896;
    LazyWindow<TFRouting_Slave_Address> FRouting_Slave_Address;
    LazyWindow<TFBootSer> FBootSer;
    LazyWindow<TFBootTCP> FBootTCP;
    LazyWindow<TFBootUSB> FBootUSB;
    LazyWindow<TFParGen2> FParGen2;
    LazyWindow<TFEnableFunctions> FEnableFunctions;
    LazyWindow<TFHistory> FHistory;

    void Btn_Click(TLbButton *button);
    void Create_New_Project();
    void Open_Project();
    void Check_Conf_En_Translate_Table();
    void Update_Device(int TypeUpdate);
    void Set_Lang();
    // Enables the steps that need an open configuration (and the translate table step by the
    // operation mode); the hint beside them and each disabled one's tooltip say why.
    void Update_Step_States();
    void Change_Language() override;
    // Sends the version question; the link and the next interval follow its answer.
    void Timer_UpdateTimer();
    void LL_UpdateLinkClick();
    void L_ZentiqClick();
    // Sends through the one send service and waits until the updater ends or the limit passes;
    // a refusal comes back at once, otherwise `done` hears the outcome.
    Status Start_Program(SendRequest request, const SendDone &done) override;
    // An updater started by Start_Program has not yet ended and the limit has not passed.
    bool updaterRunning() const;

    // Switches the update timer on (first tick after 60 s) or off, as the internet options say.
    void Apply_Timer_State();

    // Limit of Start_Program's wait (150 s); tests shorten it.
    int StartProgramLimitMs = 150000;

    // Where the version check asks; tests point it at a local server.
    QString VersionCheckBaseUrl;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const QString &programFolder);
    void FormShow();
    void FormClose();
    void saveSettingsOrWarn();
    void createWindows();
    void Update_Active_Config_Text();
    TLbButton *makeStepButton(int x, int y, const QIcon &glyph);

    void Version_Checked(bool newer);

    QStringList m_startProblems;   // settings or language file that could not be read

    Workspace &m_workspace;
    TUpdaterLauncher *m_updater = nullptr;
    TVersionCheck *m_versionCheck = nullptr;
    bool m_shown = false;
    bool m_closing = false;
};
