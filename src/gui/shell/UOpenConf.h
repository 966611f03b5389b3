#pragma once
// Lists the existing configurations and lets the user choose one.

#include "DialogFrame.h"

#include <QListWidget>
#include <QStringList>

class TLbButton;
struct Workspace;

class TFOpenConf : public TDialogFrame
{
    Q_OBJECT
public:
    // Lists the configurations of `workspace`, preselecting the active one.
    explicit TFOpenConf(const Workspace &workspace, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    TLbButton *Btn_OK = nullptr;
    TLbButton *Btn_Cancel = nullptr;

    QStringList SL;      // configuration names found at the last showing
    QString Name_Conf;   // the chosen configuration, read by the main window after OK

    void Set_Lang();
    void Load_Existing_Configuration();
    int Search_Open_Conf(const QString &name) const;
    void ListBox1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormShow();
    const Workspace &m_workspace;
};

// Folder names directly under `projectsFolder`, hidden ones left out, in listing order.
QStringList listConfigurations(const QString &projectsFolder);
