#pragma once
// The enabled functions editor: which of the eleven Modbus functions the gateway
// accepts, with a mnemonic each, loaded from and saved to "EnableFunctions.xml".

#include "DialogFrame.h"
#include "EnabledFunctions.h"

#include <QAbstractTableModel>
#include <QStringList>

class TGridView;
class TLbButton;
struct Workspace;

// Column 0 the caption, column 1 the check box ("Y" / "N"), column 2 the mnemonic.
class EnabledFunctionsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    static QColor enableColumnColor() { return QColor(168, 255, 168); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const EnabledFunctions &functions() const { return m_functions; }
    void setFunctions(const EnabledFunctions &functions);
    void setTexts(const QStringList &headers, const QStringList &captions);

private:
    EnabledFunctions m_functions;
    QStringList m_headers;
    QStringList m_captions;
};

class TFEnableFunctions : public TDialogFrame
{
    Q_OBJECT
public:
    // Edits the enabled functions of the active configuration of `workspace`.
    explicit TFEnableFunctions(const Workspace &workspace, QWidget *parent = nullptr);

    void Set_Lang();
    // Fills the grid from EnableFunctionsFile; a message about the document follows once the editor shows.
    void FormShow();

    TGridView *sga = nullptr;
    EnabledFunctionsModel *Model = nullptr;
    TLbButton *Btn_OK = nullptr;
    TLbButton *Btn_Cancel = nullptr;

public slots:
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    const Workspace &m_workspace;
};
