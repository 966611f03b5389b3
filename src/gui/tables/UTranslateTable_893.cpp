#include "UTranslateTable_893.h"

#include "GridView.h"
#include "MessageBoxes.h"
#include "PictureButton.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QHeaderView>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

namespace {
constexpr int kColumnWidths[8] = {40, 100, 85, 85, 85, 85, 85, 210};
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;
} // namespace

int TranslateTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TranslateTable::kRows;
}

int TranslateTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TranslateTable::kDataColumns + 1;
}

QVariant TranslateTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return QString::number(index.row() + 1);
        return cellDisplayText(m_table.cell(index.row() + 1, column));
    case Qt::EditRole:
        if (column == 0)
            return QString::number(index.row() + 1);
        return m_table.cell(index.row() + 1, column);
    case Qt::BackgroundRole:
        if (column == 0)
            return TGridView::fixedColor();
        if (column == ColSlaveIdTcp || column == ColAddressTcp)
            return tcpSideColor();
        if (column == ColSlaveId || column == ColAddress)
            return serialSideColor();
        return {};
    case Qt::TextAlignmentRole:
        if (column == 0)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool TranslateTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() == 0)
        return false;
    const QString text = value.toString();
    if (m_table.cell(index.row() + 1, index.column()) == text)
        return true;
    m_table.setCell(index.row() + 1, index.column(), text);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TranslateTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TranslateTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headers.value(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString::number(section + 1);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TranslateTableModel::setTable(const TranslateTable &table)
{
    beginResetModel();
    m_table = table;
    endResetModel();
}

void TranslateTableModel::setHeaders(const QStringList &headers)
{
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TranslateTableModel::insertTableRow(int n)
{
    m_table.insertRow(n);
    rowsChangedFrom(n);
}

void TranslateTableModel::deleteTableRow(int n)
{
    m_table.deleteRow(n);
    rowsChangedFrom(n);
}

void TranslateTableModel::rowsChangedFrom(int n)
{
    emit dataChanged(index(n - 1, 1), index(TranslateTable::kRows - 1, TranslateTable::kDataColumns));
}

TFTranslateTable_893::TFTranslateTable_893(const Workspace &workspace, QWidget *parent)
    : TDialogFrame(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("FTranslateTable_893"));

    Model = new TranslateTableModel(this);
    Grid = new TGridView(P_Content);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(Model);
    Grid->verticalHeader()->hide();
    Grid->setItemDelegateForColumn(ColDataType, new TListColumnDelegate(translateDataTypes(), Grid));
    for (int c = 0; c <= TranslateTable::kDataColumns; ++c)
        Grid->setColumnWidth(c, kColumnWidths[c]);
    Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);

    // Left to right: OK, Cancel, Delete Row, Insert Row; 110 x 28, wider for a longer caption.
    setBandButtonMetrics(kButtonWidth, kButtonHeight, 8);
    Btn_OK = addBandButton(QString(), Glyphs::ok());
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = addBandButton(QString(), Glyphs::cancel());
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_DelRow = addBandButton(QString(), Glyphs::deleteRow());
    Btn_DelRow->setObjectName(QStringLiteral("Btn_DelRow"));
    Btn_InsRow = addBandButton(QString(), Glyphs::insertRow());
    Btn_InsRow->setObjectName(QStringLiteral("Btn_InsRow"));
    connect(Btn_OK, &QPushButton::clicked, this, &TFTranslateTable_893::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TFTranslateTable_893::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TFTranslateTable_893::Btn_InsRowClick);

    // FormCreate
    setClientSize(800, 337, true);
    L_SW_Code->setText(SoftwareCode);
    Set_Lang();
    layoutControls();
}

void TFTranslateTable_893::Set_Lang()
{
    setWindowTitle(Str(162));
    L_SW_Desc->setText(Str(163));
    L_SW_Desc->adjustSize();
    Btn_OK->setText(Str(164));
    Btn_Cancel->setText(Str(165));
    Btn_DelRow->setText(Str(166));
    Btn_InsRow->setText(Str(167));
    QStringList headers;
    for (int i = 168; i <= 175; ++i)
        headers << Str(i);
    Model->setHeaders(headers);
    layoutBands();
}

void TFTranslateTable_893::showEvent(QShowEvent *event)
{
    TDialogFrame::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFTranslateTable_893::resizeEvent(QResizeEvent *event)
{
    TDialogFrame::resizeEvent(event);
    layoutControls();
}

void TFTranslateTable_893::layoutControls()
{
    Grid->setGeometry(0, 0, P_Content->width(), P_Content->height());
}

void TFTranslateTable_893::FormShow()
{
    const QString &VarFile = m_workspace.VarFile;
    const TranslateTableLoad load = loadTranslateTable(VarFile);
    Model->setTable(load.table);
    Grid->scrollToTop();
    Grid->setCurrentIndex(Model->index(0, ColDataType));
    Grid->setFocus();

    // The rows beyond 2000 come first: it is what the next save would lose.
    QStringList messages;
    const QString warning = translateTableWarning(load, VarFile);
    if (!warning.isEmpty())
        messages << warning;
    if (load.failed())
        messages << translateTableError(load, VarFile);
    if (!messages.isEmpty())
        showLoadMessages(messages);
}

void TFTranslateTable_893::showLoadMessages(const QStringList &messages)
{
    QPointer<TFTranslateTable_893> self(this);
    QTimer::singleShot(0, this, [self, messages] {
        for (const QString &m : messages) {
            if (!self || !self->isVisible())
                return;
            showErrorMessage(self, m);
        }
    });
}

bool TFTranslateTable_893::Controllo_dati()
{
    const RowCheckFailure failure = checkTranslateTable(Model->table());
    if (failure.ok())
        return true;
    showErrorMessage(this, rowFailureMessage(failure));
    return false;
}

void TFTranslateTable_893::Btn_OKClick()
{
    Grid->commitEdit();
    if (!Controllo_dati())
        return;
    QString error;
    if (!saveTranslateTable(Model->table(), m_workspace.VarFile, &error)) {
        showErrorMessage(this, translateTableSaveError(m_workspace.VarFile, error));
        return;
    }
    accept();
}

void TFTranslateTable_893::Insert_Row(int n)
{
    Model->insertTableRow(n);
}

void TFTranslateTable_893::Delete_Row(int n)
{
    Model->deleteTableRow(n);
}

void TFTranslateTable_893::Btn_InsRowClick()
{
    Grid->commitEdit();
    Insert_Row(Grid->currentRowNumber());
}

void TFTranslateTable_893::Btn_DelRowClick()
{
    Grid->commitEdit();
    const int n = Grid->currentRowNumber();
    if (askYesNo(this, Str(184) + QString::number(n)))
        Delete_Row(n);
}
