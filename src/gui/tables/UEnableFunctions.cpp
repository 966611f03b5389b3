/*
 * Shows the enabled-functions list as a three-column grid and saves it back to the workspace's
 * file. EnabledFunctionsModel holds the list: column 0 is a caption from the string table, column
 * 1 a check box for enabled, and column 2 an editable mnemonic. View row r is list entry r + 1.
 * TFEnableFunctions reloads the file each time the program shows the window and fills the model
 * from it; OK writes the model's functions back to the same file. A failed load still shows what
 * was read and reports the error once the window is up.
 */
#include "UEnableFunctions.h"

#include "Configuration.h"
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
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;

// The model and the dialog use the grid view's fonts: bold for captions and headers, plain for the
// rest.
QFont gridFont(bool bold)
{
    return TGridView::gridFont(bold);
}
} // namespace

int EnabledFunctionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : EnabledFunctions::kCount;
}

int EnabledFunctionsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant EnabledFunctionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Looked up once for every column; view rows are 0-based and list entries 1-based.
    const EnabledFunction &f = m_functions.row(index.row() + 1);
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole)
            return m_captions.value(index.row());
        if (role == Qt::FontRole)
            return gridFont(true);
        if (role == Qt::BackgroundRole)
            return TGridView::fixedColor();
        return {};
    case 1:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return f.enabled ? QStringLiteral("Y") : QStringLiteral("N");
        if (role == Qt::CheckStateRole)
            return f.enabled ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::BackgroundRole)
            return enableColumnColor();
        return {};
    default:
        if (role == Qt::DisplayRole)
            return cellDisplayText(f.mnemonic);
        if (role == Qt::EditRole)
            return f.mnemonic;
        if (role == Qt::FontRole)
            return gridFont(false);
        return {};
    }
}

bool EnabledFunctionsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    EnabledFunction &f = m_functions.row(index.row() + 1);
    if (index.column() == 1 && role == Qt::CheckStateRole) {
        // The flag changes only through the check-state role; an edit role on column 1 returns
        // false.
        f.enabled = value.value<Qt::CheckState>() == Qt::Checked;
    } else if (index.column() == 2 && role == Qt::EditRole) {
        // The mnemonic is taken exactly as typed.
        f.mnemonic = value.toString();
    } else {
        return false;
    }
    // Edits change only the model's copy; nothing reaches the file until OK saves it.
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags EnabledFunctionsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    switch (index.column()) {
    case 0: return Qt::ItemIsEnabled;
    case 1: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    default: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
}

QVariant EnabledFunctionsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return m_headers.value(section);
        if (role == Qt::FontRole)
            return gridFont(true);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void EnabledFunctionsModel::setFunctions(const EnabledFunctions &functions)
{
    beginResetModel();
    m_functions = functions;
    endResetModel();
}

void EnabledFunctionsModel::setTexts(const QStringList &headers, const QStringList &captions)
{
    m_headers = headers;
    m_captions = captions;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // Captions live in column 0, so only that column's cells are reported as changed.
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

TFEnableFunctions::TFEnableFunctions(const Workspace &workspace, QWidget *parent)
    : TDialogFrame(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("FEnableFunctions"));
    // Lets the dialog be resized; resizeEvent keeps the grid filling the content panel.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    P_Buttons->setObjectName(QStringLiteral("P_Button"));

    Model = new EnabledFunctionsModel(this);
    sga = new TGridView(P_Content);
    sga->setObjectName(QStringLiteral("sga"));
    sga->setFont(gridFont(false));
    sga->horizontalHeader()->setFont(gridFont(true));
    sga->setModel(Model);
    sga->verticalHeader()->hide();
    // Column 1 draws and toggles its check box through its own delegate.
    sga->setItemDelegateForColumn(1, new TCheckColumnDelegate(sga));
    sga->setBaseColumnWidths({280, 45, 280});
    sga->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sga->horizontalHeader()->setStretchLastSection(false);

    // 110 x 28 and kept at the band's right edge: OK 243 and Cancel 125 px from it.
    setBandButtonMetrics(kButtonWidth, kButtonHeight, 15);
    Btn_OK = addBandButton(QString(), Glyphs::ok());
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = addBandButton(QString(), Glyphs::cancel());
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(Btn_OK, &QPushButton::clicked, this, &TFEnableFunctions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate
    L_SW_Code->setText(SoftwareCode);
    setClientSize(640, 370, false);
    // Texts are set before the layout, because the captions and headers decide the column widths.
    Set_Lang();
    layoutControls();
}

void TFEnableFunctions::Set_Lang()
{
    setWindowTitle(Str(500));
    L_SW_Desc->setText(Str(501));
    L_SW_Desc->adjustSize();
    Btn_OK->setText(Str(502));
    Btn_Cancel->setText(Str(503));
    QStringList captions;
    for (int r = 1; r <= EnabledFunctions::kCount; ++r)
        captions << Str(EnabledFunctions::captionString(r));
    Model->setTexts({Str(504), Str(505), Str(506)}, captions);
    // Columns are refitted after new texts, since another language's headers may be wider.
    sga->fitColumnsToHeaders();
    layoutBands();
}

void TFEnableFunctions::showEvent(QShowEvent *event)
{
    TDialogFrame::showEvent(event);
    // Only a show requested by the program reloads the file. A spontaneous show from the window
    // system, such as restoring a minimized window, keeps unsaved edits.
    if (!event->spontaneous())
        FormShow();
}

void TFEnableFunctions::resizeEvent(QResizeEvent *event)
{
    TDialogFrame::resizeEvent(event);
    layoutControls();
}

void TFEnableFunctions::layoutControls()
{
    sga->setGeometry(0, 0, P_Content->width(), P_Content->height());
}

void TFEnableFunctions::FormShow()
{
    const QString &EnableFunctionsFile = m_workspace.EnableFunctionsFile;
    // Read fresh on each show, so after Cancel the next show discards the edits that were not
    // saved.
    const EnabledFunctionsLoad load = loadEnabledFunctions(EnableFunctionsFile);
    Model->setFunctions(load.functions);
    // Starts on the first function's check box.
    sga->setCurrentIndex(Model->index(0, 1));
    sga->setFocus();
    if (!load.failed())
        return;
    const QString message = enabledFunctionsError(load, EnableFunctionsFile);
    // The message is posted to run after the show has finished. The guard skips it if the dialog
    // was deleted or hidden before the event loop ran it.
    QPointer<TFEnableFunctions> self(this);
    QTimer::singleShot(0, this, [self, message] {
        if (self && self->isVisible())
            showErrorMessage(self, message);
    });
}

void TFEnableFunctions::Btn_OKClick()
{
    // Any cell still being edited is committed first, so the save reads what is on screen.
    sga->commitEdit();
    QString error;
    if (!saveEnabledFunctions(Model->functions(), m_workspace.EnableFunctionsFile, &error)) {
        // After a failed save the dialog stays open with the edits intact, so the user can retry
        // or cancel.
        showErrorMessage(this, enabledFunctionsSaveError(m_workspace.EnableFunctionsFile, error));
        return;
    }
    accept();
}
