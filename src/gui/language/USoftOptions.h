#pragma once
// Software options: the language of the texts (six flags a page), the two
// internet options and an immediate check for a newer version.

#include "DialogFrame.h"

#include <QCheckBox>
#include <QLabel>
#include <QStringList>
#include <QTabWidget>

class TLbButton;
class LanguageRelabelling;
class TVersionCheck;
struct Workspace;

class TFSoftOptions : public TDialogFrame
{
    Q_OBJECT
public:
    // Shows and, on OK, changes the language and internet options of `workspace`;
    // `relabelling` relabels every window once another language is confirmed.
    TFSoftOptions(Workspace &workspace, LanguageRelabelling &relabelling, QWidget *parent = nullptr);

    static constexpr int kSlots = 6;

    QTabWidget *PC_Options = nullptr;
    QWidget *TS_Language = nullptr;
    QWidget *TS_Con_Options = nullptr;
    QLabel *L_Sel_Lang = nullptr;
    QLabel *I_L[kSlots] = {};  // I_L1 ... I_L6
    QLabel *L_L[kSlots] = {};  // L_L1 ... L_L6
    QLabel *L_Page_Lang = nullptr;
    TLbButton *Btn_Prev = nullptr;
    TLbButton *Btn_Next = nullptr;
    QCheckBox *CB_En_Con = nullptr;
    QCheckBox *CB_Update = nullptr;
    TLbButton *Btn_Check_Update = nullptr;
    QLabel *LL_Check_Update = nullptr;
    TLbButton *Btn_OK = nullptr;
    TLbButton *Btn_Cancel = nullptr;

    QStringList SL_Languages;  // file names of the language files, sorted
    int Show_Page = 1;
    QString Language_In_Use;

    // Where "Check Available Update" asks; tests point it at a local server.
    QString VersionCheckBaseUrl;

    void Set_Lang();
    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    int pageCount() const { return (static_cast<int>(SL_Languages.size()) + kSlots - 1) / kSlots; }
    void Btn_NextClick(TLbButton *sender);
    // Slot `slot` (0 to 5) of the page shown.
    void LangClick(int slot);
    void Update_CheckBox();
    void CB_En_ConClick();
    // Sends the version question; LL_Check_Update shows the answer when it comes.
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString &link);
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void refreshPageTexts();
    void Version_Checked(bool newer);
    Workspace &m_workspace;
    LanguageRelabelling &m_relabelling;
    TVersionCheck *m_versionCheck = nullptr;
};

// File names of the language files in `folder` ("*.lng", plain files that are not
// read-only), sorted without regard to case.
QStringList listLanguageFiles(const QString &folder);
