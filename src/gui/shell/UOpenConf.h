#pragma once
// Lists the existing configurations with what tells them apart (device, mode, table rows, last change, last
// send), lets the user choose one, and keeps them: duplicate, rename, move to the trash, export to and import
// from one zip file.

#include "DialogFrame.h"

#include <QLineEdit>
#include <QStringList>
#include <QTreeView>

#include <functional>

class ConfigurationListModel;
class TLbButton;
class TFConfigName;
struct Workspace;

class TFOpenConf : public TDialogFrame
{
    Q_OBJECT
public:
    // Lists the configurations of `workspace`, preselecting the active one. Renaming or deleting the active
    // configuration changes `workspace`.
    explicit TFOpenConf(Workspace &workspace, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *L_Count = nullptr;
    QLineEdit *E_Filter = nullptr;
    QTreeView *ListBox1 = nullptr;
    ConfigurationListModel *Model = nullptr;
    TLbButton *Btn_Duplicate = nullptr;
    TLbButton *Btn_Rename = nullptr;
    TLbButton *Btn_Delete = nullptr;
    TLbButton *Btn_Export = nullptr;
    TLbButton *Btn_Import = nullptr;
    TLbButton *Btn_OK = nullptr;
    TLbButton *Btn_Cancel = nullptr;
    TFConfigName *FConfigName = nullptr;

    QStringList SL;      // configuration names found at the last showing, in listing order
    QString Name_Conf;   // the chosen configuration, read by the main window after OK

    // Where an export is written and what an import reads; the file dialogs unless replaced (tests do).
    std::function<QString(const QString &suggested)> AskExportPath;
    std::function<QString()> AskImportPath;

    void Set_Lang();
    void Load_Existing_Configuration();
    int Search_Open_Conf(const QString &name) const;
    void ListBox1Click();

    // The row chosen in the list (-1: none) and its name.
    int currentRow() const;
    void setCurrentRow(int row);
    QString currentName() const;

    void Duplicate_Configuration();
    void Rename_Configuration();
    void Delete_Configuration();
    void Export_Configuration();
    void Import_Configuration();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormShow();
    // Lists again and selects `name` (when listed), else the first line.
    void reload(const QString &name);
    // The same with the listing in SL as it stands (a folder of ten thousand is listed once per showing).
    void showListing(const QString &name);
    void filterChanged();
    void updateButtons();
    void layoutContent();
    Workspace &m_workspace;
};
