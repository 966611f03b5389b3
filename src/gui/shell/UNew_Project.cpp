/*
 * Asks for a name and, once checkNewConfigurationName accepts it, makes the configuration folder
 * with a bin folder inside. It then sets that configuration active in the workspace and closes
 * with OK. Every showing clears the field, and a refused name leaves the dialog open.
 */
#include "UNew_Project.h"

#include "ConfigurationNames.h"
#include "MessageBoxes.h"
#include "PictureButton.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QDir>
#include <QFileInfo>

TFNew_Project::TFNew_Project(Workspace &workspace, QWidget *parent)
    : TDialogFrame(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("FNew_Project"));
    L_SW_Code->setText(SoftwareCode);
    setClientSize(331, 162, true);

    Label1 = new QLabel(P_Content);
    Label1->move(16, 6);
    E_New_Proj = new QLineEdit(P_Content);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 24, 297, 24);
    // Enter in the name field acts as OK.
    connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);

    // Texts are left empty here and filled by Set_Lang, which a change of language calls again.
    Btn_OK = addBandButton(QString(), Glyphs::ok());
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = addBandButton(QString(), Glyphs::cancel());
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    setWindowTitle(Str(25));
    L_SW_Desc->setText(Str(26));
    Label1->setText(Str(27));
    Label1->adjustSize();
    Btn_OK->setText(Str(28));
    Btn_Cancel->setText(Str(29));
    setClientSize(width(), height(), true);
}

void TFNew_Project::showEvent(QShowEvent *event)
{
    TDialogFrame::showEvent(event);
    FormShow();
}

void TFNew_Project::FormShow()
{
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    const QString name = E_New_Proj->text();
    // The rule Duplicate, Rename and Import share: one folder directly under "PROJECTS" on every system.
    if (const int message = checkNewConfigurationName(m_workspace.ProjectsFolder, name)) {
        showErrorMessage(this, Str(message));
        return;
    }
    const QString folder = joinPath(m_workspace.ProjectsFolder, name);
    // QDir::mkdir fails when the folder already exists, so a folder that appeared after the check
    // is not taken over and the dialog stays open.
    if (!QDir().mkdir(folder)) {
        showErrorMessage(this, Str(StringId::ConfigurationFolderNotMade).arg(name));
        return;
    }
    QDir().mkpath(joinPath(folder, QStringLiteral("bin")));
    // Set active only after the folder exists and before accept, so the code that opened the
    // dialog finds the new configuration active.
    m_workspace.Set_Active_Config(name);
    accept();
}
