#pragma once
// The translate table editor: a grid of 2000 entries loaded from and saved to "var.xml".

#include "DialogFrame.h"
#include "TranslateTable.h"

#include <QAbstractTableModel>
#include <QStringList>

class TGridView;
class TLbButton;
struct Workspace;

// The grid's cells: column 0 the row number, columns 1..7 the table's texts.
class TranslateTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    static QColor tcpSideColor() { return QColor(221, 235, 255); }
    static QColor serialSideColor() { return QColor(255, 243, 214); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const TranslateTable &table() const { return m_table; }
    void setTable(const TranslateTable &table);
    void setHeaders(const QStringList &headers);
    void insertTableRow(int n);
    void deleteTableRow(int n);

private:
    void rowsChangedFrom(int n);
    TranslateTable m_table;
    QStringList m_headers;
};

class TFTranslateTable_893 : public TDialogFrame
{
    Q_OBJECT
public:
    // Edits the translate table of the active configuration of `workspace`.
    explicit TFTranslateTable_893(const Workspace &workspace, QWidget *parent = nullptr);

    void Set_Lang();
    // Fills the grid from VarFile; messages about the document follow once the editor shows.
    void FormShow();
    // True when every row up to the end of the table passes; else shows the first failure.
    bool Controllo_dati();
    void Insert_Row(int n);
    void Delete_Row(int n);

    TGridView *Grid = nullptr;
    TranslateTableModel *Model = nullptr;
    TLbButton *Btn_OK = nullptr;
    TLbButton *Btn_Cancel = nullptr;
    TLbButton *Btn_DelRow = nullptr;
    TLbButton *Btn_InsRow = nullptr;

public slots:
    void Btn_OKClick();
    void Btn_InsRowClick();
    void Btn_DelRowClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    void showLoadMessages(const QStringList &messages);
    const Workspace &m_workspace;
};
