/*
 * Edits the active workspace's translate table: it loads from VarFile when the dialog is shown,
 * and OK writes it back after gap, row and lint checks. A TGridView shows a TranslateTableModel.
 * Each block operation (paste, clear, fill down, sort, replace) builds a BlockEdit from the
 * current table and applies it through Model->changeRows, then reselects the rows it wrote. Table
 * rows are numbered from 1 while model rows start at 0, and column 0 only selects rows, so data
 * work starts at ColDataType. The enabled functions are read again from EnableFunctionsFile before
 * each lint or route query. Every action first commits any open cell editor.
 */
#include "UTranslateTable_893.h"

#include "Configuration.h"
#include "FileDialogs.h"
#include "GridView.h"
#include "ConfigurationLint.h"
#include "MessageBoxes.h"
#include "PictureButton.h"
#include "QtTranslations.h"
#include "ReadLimits.h"
#include "TableCsv.h"
#include "TableLint.h"
#include "TwinModel.h"
#include "UComon.h"
#include "ULanguage.h"
#include "XmlDocs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QLineEdit>
#include <QLabel>
#include <QFormLayout>
#include <QGridLayout>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

namespace {
// Pixel widths for grid columns 0 through TranslateTable::kDataColumns, which the constructor
// indexes directly, so that constant must stay below 8; column 0 is the narrow row-number column
// that the event filter turns into a row selector.
constexpr int kColumnWidths[8] = {40, 100, 85, 85, 85, 85, 85, 210};
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;
// The smallest width a left-hand tool button gets; layoutControls widens a button past this when
// its icon and caption need more.
constexpr int kToolButtonWidth = 84;
} // namespace

// An editor still open commits its text while the window's children go: by then this
// window is no longer one to tell.
TFTranslateTable_893::~TFTranslateTable_893()
{
    // Drops every connection from the model to this window, so the dataChanged and rowsRewritten
    // handlers cannot touch P_Findings or m_rewritten while the children are being destroyed.
    if (Model)
        Model->disconnect(this);
}

// The model is created before the grid and the actions, because the grid, the undo actions and the
// selection hookup all need it. Set_Lang runs before layoutControls so the buttons are measured
// with their real captions.
TFTranslateTable_893::TFTranslateTable_893(const Workspace &workspace, QWidget *parent)
    : TDialogFrame(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("FTranslateTable_893"));
    // Resizable and maximisable; 800 x 337 is where it opens and the least it shrinks to.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);

    Model = new TranslateTableModel(this);
    Splitter = new QSplitter(Qt::Vertical, P_Content);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    // Neither pane can be dragged down to nothing, so the grid and the findings list each keep
    // some height.
    Splitter->setChildrenCollapsible(false);
    Grid = new TGridView(Splitter);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(Model);
    Grid->verticalHeader()->hide();
    Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The data-type cells are edited by choosing from the list that translateDataTypes() returns
    // rather than by free typing.
    Grid->setItemDelegateForColumn(ColDataType, new TListColumnDelegate(translateDataTypes(), Grid));
    for (int c = 0; c <= TranslateTable::kDataColumns; ++c)
        Grid->setColumnWidth(c, kColumnWidths[c]);
    // The row-number column keeps its 40 pixels.
    Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // The mnemonic takes what a larger window adds.
    Grid->horizontalHeader()->setStretchLastSection(true);

    // The rows that look wrong, under the grid once Check is pressed.
    P_Findings = new FindingsPanel(Splitter);
    L_Findings = P_Findings->title();
    LB_Findings = P_Findings->list();
    Btn_HideFindings = P_Findings->hideButton();
    Splitter->addWidget(Grid);
    Splitter->addWidget(P_Findings);
    // With stretch factors 3 and 1, the grid gets three quarters of any extra height and the
    // findings list one quarter.
    Splitter->setStretchFactor(0, 3);
    Splitter->setStretchFactor(1, 1);
    // Stays hidden until Check or a declined OK shows it; FormShow hides it again on every load.
    P_Findings->hide();
    connect(P_Findings, &FindingsPanel::rowChosen, this, &TFTranslateTable_893::showFindingRow);
    // While the list shows, it follows the edits.
    connect(Model, &QAbstractItemModel::dataChanged, this, [this] {
        // m_findingsPending folds the many dataChanged signals of one paste or replace into a
        // single lint pass.
        if (!P_Findings->isVisible() || m_findingsPending)
            return;
        m_findingsPending = true;
        // A zero timeout defers the pass until the current edit has returned to the event loop.
        // Visibility is checked again because the panel may have been hidden in the meantime.
        QTimer::singleShot(0, this, [this] {
            m_findingsPending = false;
            if (P_Findings->isVisible())
                refreshFindings();
        });
    });
    // This only records while undo or redo runs, and it widens the rows to every data column. If
    // one undo step emits several times, only the last range is kept.
    connect(Model, &TranslateTableModel::rowsRewritten, this, [this](int first, int last) {
        if (m_trackRewrites)
            m_rewritten = {first, ColDataType, last, ColMnemonic};
    });

    // Right: OK, Cancel, Delete Row, Insert Row; 110 x 28, wider for a longer caption.
    setBandButtonMetrics(kButtonWidth, kButtonHeight, 8);
    // The band buttons are added in this order: OK, Cancel, Delete Row, Insert Row.
    Btn_OK = addBandButton(QString(), Glyphs::ok());
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = addBandButton(QString(), Glyphs::cancel());
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_DelRow = addBandButton(QString(), Glyphs::deleteRow());
    Btn_DelRow->setObjectName(QStringLiteral("Btn_DelRow"));
    Btn_InsRow = addBandButton(QString(), Glyphs::insertRow());
    Btn_InsRow->setObjectName(QStringLiteral("Btn_InsRow"));
    // Left: the tools, apart from the buttons that act on the dialog.
    Btn_Import = new TLbButton(QString(), P_Buttons);
    Btn_Import->setObjectName(QStringLiteral("Btn_Import"));
    Btn_Import->setGlyph(Glyphs::importTable());
    Btn_Export = new TLbButton(QString(), P_Buttons);
    Btn_Export->setObjectName(QStringLiteral("Btn_Export"));
    Btn_Export->setGlyph(Glyphs::exportTable());
    Btn_Check = new TLbButton(QString(), P_Buttons);
    Btn_Check->setObjectName(QStringLiteral("Btn_Check"));
    Btn_Check->setGlyph(Glyphs::findIssues());
    // With autoDefault off, none of these becomes the dialog's default button, so Enter stays with
    // the grid instead of pressing OK.
    for (TLbButton *b : {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_Import, Btn_Export, Btn_Check})
        b->setAutoDefault(false);
    connect(Btn_OK, &QPushButton::clicked, this, &TFTranslateTable_893::Btn_OKClick);
    // This goes through the overridden reject, which asks before discarding changes.
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFTranslateTable_893::reject);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TFTranslateTable_893::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TFTranslateTable_893::Btn_InsRowClick);
    connect(Btn_Import, &QPushButton::clicked, this, &TFTranslateTable_893::Btn_ImportClick);
    connect(Btn_Export, &QPushButton::clicked, this, &TFTranslateTable_893::Btn_ExportClick);
    connect(Btn_Check, &QPushButton::clicked, this, &TFTranslateTable_893::Btn_CheckClick);

    // Spreadsheet keys. Undo and Redo work wherever the focus is in the dialog; the
    // clipboard keys and Delete only in the grid, and an open cell editor takes them first.
    const auto action = [this](QWidget *owner, const QList<QKeySequence> &keys, auto slot) {
        // The action belongs to its owner widget. With WidgetWithChildrenShortcut, its keys only
        // fire while focus is inside that widget, and because the grid's menu lists its actions,
        // each grid-owned action also appears there.
        auto *a = new QAction(owner);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, slot);
        owner->addAction(a);
        return a;
    };
    A_Undo = action(this, QKeySequence::keyBindings(QKeySequence::Undo), &TFTranslateTable_893::undo);
    // Redo gets both Ctrl+Y and Ctrl+Shift+Z explicitly, not the platform's key list.
    A_Redo = action(this, {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                    &TFTranslateTable_893::redo);
    A_Cut = action(Grid, QKeySequence::keyBindings(QKeySequence::Cut), &TFTranslateTable_893::cutSelection);
    A_Copy = action(Grid, QKeySequence::keyBindings(QKeySequence::Copy), &TFTranslateTable_893::copySelection);
    A_Paste = action(Grid, QKeySequence::keyBindings(QKeySequence::Paste), &TFTranslateTable_893::pasteClipboard);
    A_Clear = action(Grid, QKeySequence::keyBindings(QKeySequence::Delete), &TFTranslateTable_893::clearSelection);
    // No shortcuts here: these two appear only in the grid's menu, and Set_Lang gives them the
    // band buttons' captions.
    A_InsRow = new QAction(Grid);
    A_DelRow = new QAction(Grid);
    connect(A_InsRow, &QAction::triggered, this, &TFTranslateTable_893::Btn_InsRowClick);
    connect(A_DelRow, &QAction::triggered, this, &TFTranslateTable_893::Btn_DelRowClick);
    // Both start disabled and then follow the undo stack's canUndo and canRedo signals.
    A_Undo->setEnabled(false);
    A_Redo->setEnabled(false);
    connect(Model->undoStack(), &QUndoStack::canUndoChanged, A_Undo, &QAction::setEnabled);
    connect(Model->undoStack(), &QUndoStack::canRedoChanged, A_Redo, &QAction::setEnabled);
    // The grid's menu: the dialog-wide Undo and Redo, then the grid's own actions.
    Grid->insertActions(A_Cut, {A_Undo, A_Redo});
    auto *separator1 = new QAction(Grid);
    separator1->setSeparator(true);
    Grid->insertAction(A_Cut, separator1);
    auto *separator2 = new QAction(Grid);
    separator2->setSeparator(true);
    Grid->addActions({separator2, A_InsRow, A_DelRow});
    // Ctrl+D fills the selection downward.
    A_FillDown = action(Grid, {QKeySequence(Qt::CTRL | Qt::Key_D)}, &TFTranslateTable_893::fillDownSelection);
    A_SortAscending = new QAction(Grid);
    A_SortDescending = new QAction(Grid);
    // Both captions name the current column; nameSortActions rewrites them whenever the current
    // cell moves.
    connect(A_SortAscending, &QAction::triggered, this, [this] { sortByCurrentColumn(false); });
    connect(A_SortDescending, &QAction::triggered, this, [this] { sortByCurrentColumn(true); });
    // This is owned by the dialog, so Ctrl+F and Ctrl+H work anywhere in it; the action is also
    // added to the grid's menu below.
    A_FindReplace = action(this, {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::CTRL | Qt::Key_H)},
                           &TFTranslateTable_893::showFindReplace);
    auto *separator3 = new QAction(Grid);
    separator3->setSeparator(true);
    // A widget holds each action only once, so listing A_FillDown again moves it from behind
    // Delete Row to after this separator.
    Grid->addActions({separator3, A_FillDown, A_SortAscending, A_SortDescending});
    Grid->addAction(A_FindReplace);
    A_WhereDoesThisGo = new QAction(Grid);
    connect(A_WhereDoesThisGo, &QAction::triggered, this, &TFTranslateTable_893::showWhereDoesThisGo);
    Grid->addAction(A_WhereDoesThisGo);
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The viewport's mouse events come first to eventFilter, which turns presses and drags in
    // column 0 into whole-row selections.
    Grid->viewport()->installEventFilter(this);
    // This keeps the sort captions in step with the current column.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFTranslateTable_893::nameSortActions);

    // FormCreate
    setClientSize(kMinimumWidth, kMinimumHeight, false);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // SoftwareCode is set once here, while Set_Lang handles the language-dependent texts.
    L_SW_Code->setText(SoftwareCode);
    Set_Lang();
    layoutControls();
}

// Reapplies every caption, header and action text in the current language. Find/Replace and "where
// does this go" are thrown away rather than retranslated. The dialog is laid out again because the
// button widths depend on their captions.
void TFTranslateTable_893::Set_Lang()
{
    setWindowTitle(Str(162));
    L_SW_Desc->setText(Str(163));
    L_SW_Desc->adjustSize();
    Btn_OK->setText(Str(164));
    Btn_Cancel->setText(Str(165));
    Btn_DelRow->setText(Str(166));
    Btn_InsRow->setText(Str(167));
    Btn_Import->setText(Str(StringId::Import));
    Btn_Export->setText(Str(StringId::Export));
    Btn_Check->setText(Str(StringId::Check));
    Btn_Check->setToolTip(Str(StringId::LookRowsAllowedBut));
    P_Findings->setLang();
    A_Undo->setText(Str(StringId::Undo));
    A_Redo->setText(Str(StringId::Redo));
    A_Cut->setText(Str(StringId::Cut));
    A_Copy->setText(Str(StringId::Copy));
    A_Paste->setText(Str(StringId::Paste));
    A_Clear->setText(Str(StringId::ClearCells));
    A_InsRow->setText(Str(167));
    A_DelRow->setText(Str(166));
    A_FillDown->setText(Str(StringId::FillDown));
    nameSortActions();
    A_FindReplace->setText(Str(StringId::FindReplaceMenu));
    A_WhereDoesThisGo->setText(Str(StringId::WhereDoesThisGo));
    // Deleting the dialog also destroys its spin boxes and label, so their pointers are cleared
    // too; updateWhere and currentSearch test these pointers.
    if (D_Where) {
        delete D_Where;   // built again in the new language when asked for
        D_Where = nullptr;
        E_WhereUnit = E_WhereFunction = E_WhereAddress = E_WhereCount = nullptr;
        L_WhereAnswer = nullptr;
    }
    for (QAction *a : {A_Undo, A_Redo, A_Cut, A_Copy, A_Paste, A_Clear, A_FillDown, A_FindReplace})
        a->setShortcutVisibleInContextMenu(true);
    if (D_FindReplace) {
        delete D_FindReplace;   // built again in the new language when asked for
        D_FindReplace = nullptr;
        E_Find = E_Replace = nullptr;
        CB_MatchCase = CB_WholeCell = nullptr;
        L_FindStatus = nullptr;
    }
    // There are eight headers, from string 168 to 175, one for each grid column including the
    // row-number column.
    QStringList headers;
    for (int i = 168; i <= 175; ++i)
        headers << Str(i);
    Model->setHeaders(headers);
    // The findings are language text, so a visible list is rebuilt in the new words.
    if (P_Findings->isVisible())
        refreshFindings();
    // The band buttons must be placed first, because layoutControls reads their x positions to
    // decide how wide the window must be.
    layoutBands();
    layoutControls();
}

void TFTranslateTable_893::showEvent(QShowEvent *event)
{
    TDialogFrame::showEvent(event);
    // Only a show made by the program reloads the table. A spontaneous show, as when the window
    // system restores a minimised window, keeps the edits in progress.
    if (!event->spontaneous())
        FormShow();
}

void TFTranslateTable_893::resizeEvent(QResizeEvent *event)
{
    TDialogFrame::resizeEvent(event);
    layoutControls();
}

// The splitter fills the content panel, and the tool buttons are laid out left to right with
// 8-pixel gaps. The window's minimum width is then raised until the tools and the band buttons no
// longer overlap.
void TFTranslateTable_893::layoutControls()
{
    Splitter->setGeometry(0, 0, P_Content->width(), P_Content->height());
    int x = 8;
    // This centres the 28-pixel buttons vertically in the band.
    const int y = (kButtonBandHeight - kButtonHeight) / 2;
    for (TLbButton *b : {Btn_Import, Btn_Export, Btn_Check}) {
        const QFontMetrics fm(b->font());
        // Example: a 16-pixel icon and a 60-pixel caption give 16 + 6 + 60 + 20 = 102, which beats
        // 84, so the button is 102 wide.
        const int w = std::max(kToolButtonWidth, b->iconSize().width() + 6 + fm.horizontalAdvance(b->text()) + 20);
        b->setGeometry(x, y, w, kButtonHeight);
        x += w + 8;
    }
    // Longer captions in another language: the window widens rather than letting the tools run
    // under the dialog's buttons, which keep to the right edge.
    int bandLeft = width();
    for (TLbButton *b : {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow})
        if (!b->isHidden())
            bandLeft = std::min(bandLeft, b->x());
    // x already includes the gap after the last tool. Example: if the tools end at 300 and the
    // band buttons take 480, then 780 is needed, or kMinimumWidth if that is larger.
    const int required = std::max(kMinimumWidth, x + (width() - bandLeft));
    if (minimumWidth() != required)
        setMinimumWidth(required);
    // The resize triggers another resizeEvent, but on that pass width() already equals required,
    // so it does not grow again.
    if (width() < required)
        resize(required, height());
}

// Replaces the model's table with the one read from VarFile, hides and clears old findings, and
// puts the focus on row 1's first data cell. The load warning and error are collected in that
// order and shown only after the window appears.
void TFTranslateTable_893::FormShow()
{
    const QString &VarFile = m_workspace.VarFile;
    const TranslateTableLoad load = loadTranslateTable(VarFile);
    Model->setTable(load.table);
    P_Findings->hide();
    P_Findings->clear();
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

// Shows the messages one by one after the current event returns, so they appear over a visible
// editor. The QPointer is checked before each message, because the editor may have been closed or
// deleted while an earlier one was open; in that case the rest are dropped.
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

// row is a 1-based table row and column a model column; for example, selectCell(5, ColDataType)
// makes model row 4 current, selects it and centres it.
void TFTranslateTable_893::selectCell(int row, int column)
{
    const QModelIndex cell = Model->index(row - 1, column);
    Grid->setCurrentIndex(cell);
    Grid->selectionModel()->select(cell, QItemSelectionModel::ClearAndSelect);
    Grid->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    Grid->setFocus();
}

// Returns true when checkTypedRows finds no failure. Otherwise it selects the first failing cell,
// with failureColumn mapping the failure's string index to a grid column, reports it, and returns
// false so OK stops before saving.
bool TFTranslateTable_893::Controllo_dati()
{
    const RowCheckFailure failure = checkTypedRows(Model->table());
    if (failure.ok())
        return true;
    selectCell(failure.row, failureColumn(failure.stringIndex));
    showErrorMessage(this, rowFailureMessage(failure));
    return false;
}

// Returns false only when the user declines to close a gap. In that case the empty row that ends
// the table gets the selection, so the user can see where the rows are cut off.
bool TFTranslateTable_893::closeGapsBeforeSaving()
{
    const TableGap gap = findTableGap(Model->table());
    if (!gap.rowsLost() || !gap.closable)
        return true;   // a filled row that ends the table is the checks' to report
    // Example: with an empty row 10 and filled rows 12 to 15 after it, the plural text gets 12, 15
    // and 10. If only row 12 is stranded, the singular text gets 12 and 10.
    const QString lost = gap.firstLost == gap.lastLost ? Str(StringId::RowComesAfterEmpty).arg(gap.firstLost).arg(gap.endRow)
                                                       : Str(StringId::RowsComeAfterEmpty).arg(gap.firstLost).arg(gap.lastLost).arg(gap.endRow);
    // Only answer 0, Close Gaps, goes on. Back to Editing, or any other result, keeps the dialog
    // open.
    if (askQuestion(this, lost + QStringLiteral("\n\n") + Str(StringId::CloseGapsMoveRows), {Str(StringId::CloseGaps), Str(StringId::BackEditing)}, 0) != 0) {
        selectCell(gap.endRow, ColSlaveIdTcp);
        return false;
    }
    // The gaps are closed on a copy, which then replaces the model's table in one changeTable
    // call.
    TranslateTable closed = Model->table();
    closeTableGaps(closed);
    Model->changeTable(closed);
    return true;
}

// The steps run in order: commit the cell editor, close gaps, check typed rows, lint, save,
// accept. Gaps come first, so the checks and the lint see the rows that will actually be written.
// A failed save keeps the dialog open with its edits.
void TFTranslateTable_893::Btn_OKClick()
{
    Grid->commitEdit();
    if (!closeGapsBeforeSaving() || !Controllo_dati())
        return;
    // Likely mistakes are asked about on OK, as before a send; the findings panel shows them
    // beside the rows for a No.
    m_functions = loadEnabledFunctions(m_workspace.EnableFunctionsFile).functions;
    const QList<TableFinding> findings = lintTranslateTable(Model->table(), m_functions);
    if (!findings.isEmpty()) {
        QStringList messages;
        for (const TableFinding &f : findings)
            messages << tableFindingMessage(f);
        if (!askYesNo(this, Str(StringId::ChecksFoundLikelyMistakes).arg(findingLines(messages)) + QStringLiteral("\n\n")
                                + Str(StringId::SaveAnyway))) {
            // If the user answers No, the findings panel opens instead of saving. Btn_CheckClick
            // reads the enabled functions again and lists the same findings next to the rows.
            Btn_CheckClick();
            return;
        }
    }
    QString error;
    if (!saveTranslateTable(Model->table(), m_workspace.VarFile, &error)) {
        showErrorMessage(this, translateTableSaveError(m_workspace.VarFile, error));
        return;
    }
    accept();
}

// Commits the open editor first, so a half-typed cell counts as a change. If the model is modified
// and the user answers No to string 316, the dialog stays open.
void TFTranslateTable_893::reject()
{
    Grid->commitEdit();
    if (Model->isModified() && !askYesNo(this, Str(316)))
        return;
    TDialogFrame::reject();
}

// n is a 1-based table row. insertTableRows reports failure when the table has no room, and that
// is shown as a message.
void TFTranslateTable_893::Insert_Row(int n)
{
    if (!Model->insertTableRows(n, 1))
        showErrorMessage(this, Str(StringId::NoRoomInsertFilled));
}

// Unlike Btn_DelRowClick, this deletes without asking.
void TFTranslateTable_893::Delete_Row(int n)
{
    Model->deleteTableRow(n);
}

// Returns the bounding box of every selection range in 1-based rows, with columns clipped to the
// data columns. Ranges lying only in column 0 are skipped. Example: model rows 2 to 4 plus model
// row 9 give rows 3 to 10, including the unselected rows between. With no usable selection, it
// falls back to the current cell, or to row 1's first data column.
GridBlock TFTranslateTable_893::selectedBlock() const
{
    GridBlock block;
    const QItemSelection selection = Grid->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        const int left = std::max(range.left(), int(ColDataType));
        if (left > range.right())
            continue;
        if (block.isEmpty()) {
            block = {range.top() + 1, left, range.bottom() + 1, range.right()};
        } else {
            block.top = std::min(block.top, range.top() + 1);
            block.left = std::min(block.left, left);
            block.bottom = std::max(block.bottom, range.bottom() + 1);
            block.right = std::max(block.right, range.right());
        }
    }
    if (block.isEmpty()) {
        const QModelIndex current = Grid->currentIndex();
        const int row = current.isValid() ? current.row() + 1 : 1;
        const int column = current.isValid() ? std::max(current.column(), int(ColDataType)) : int(ColDataType);
        block = {row, column, row, column};
    }
    return block;
}

// The current index moves with NoUpdate so the selection is not touched, and ClearAndSelect then
// replaces whatever was selected before.
void TFTranslateTable_893::selectBlock(const GridBlock &block)
{
    if (block.isEmpty())
        return;
    const QModelIndex topLeft = Model->index(block.top - 1, block.left);
    const QModelIndex bottomRight = Model->index(block.bottom - 1, block.right);
    Grid->selectionModel()->setCurrentIndex(topLeft, QItemSelectionModel::NoUpdate);
    Grid->selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
    Grid->scrollTo(topLeft);
}

// The block is copied as tab-separated text, row by row, the format pasteText reads back.
void TFTranslateTable_893::copySelection()
{
    Grid->commitEdit();
    QGuiApplication::clipboard()->setText(tabSeparatedBlock(blockTexts(Model->table(), selectedBlock())));
}

// Every block edit reaches the model here, as a run of whole rows starting at edit.first.
void TFTranslateTable_893::applyEdit(BlockEdit edit)
{
    Model->changeRows(edit.first, std::move(edit.rows));
}

// Returns false when the clipboard text parses to no cells or pasteBlock rejects it, for example
// over the table's end; rejections are shown as a message. On success, the rows written are
// selected.
bool TFTranslateTable_893::pasteText(const QString &text)
{
    Grid->commitEdit();
    const QList<QStringList> cells = parseTabSeparatedBlock(text);
    if (cells.isEmpty())
        return false;
    Result<BlockEdit> edit = pasteBlock(Model->table(), selectedBlock(), cells);
    if (!edit) {
        showErrorMessage(this, edit.message());
        return false;
    }
    // The block is copied before the edit is moved into applyEdit, because the moved-from edit can
    // no longer be relied on.
    const GridBlock written = edit->block;
    applyEdit(std::move(*edit));
    selectBlock(written);
    return true;
}

void TFTranslateTable_893::pasteClipboard()
{
    // The result is ignored, since pasteText has already reported any failure.
    pasteText(QGuiApplication::clipboard()->text());
}

void TFTranslateTable_893::clearSelection()
{
    Grid->commitEdit();
    applyEdit(clearBlock(Model->table(), selectedBlock()));
}

void TFTranslateTable_893::cutSelection()
{
    // Copies first so the clipboard holds the text before the cells are emptied.
    copySelection();
    clearSelection();
}

void TFTranslateTable_893::undo()
{
    Grid->commitEdit();
    // m_rewritten is emptied and tracking switched on only around the undo, so it records just the
    // rows this step rewrites. If nothing was rewritten, the block stays empty and selectBlock
    // leaves the selection alone.
    m_rewritten = {};
    m_trackRewrites = true;
    Model->undoStack()->undo();
    m_trackRewrites = false;
    selectBlock(m_rewritten);
}

void TFTranslateTable_893::redo()
{
    Grid->commitEdit();
    // Mirrors undo: the rows the redo rewrites are captured and then selected.
    m_rewritten = {};
    m_trackRewrites = true;
    Model->undoStack()->redo();
    m_trackRewrites = false;
    selectBlock(m_rewritten);
}

void TFTranslateTable_893::Btn_InsRowClick()
{
    Grid->commitEdit();
    const GridBlock block = selectedBlock();
    // Inserts as many empty rows as the selected block spans, at its top row; with rows 4 to 6
    // selected, three rows go in at row 4.
    if (!Model->insertTableRows(block.top, block.rows()))
        showErrorMessage(this, Str(StringId::NoRoomInsertFilled));
    Grid->setFocus();
}

void TFTranslateTable_893::fillDownSelection()
{
    Grid->commitEdit();
    BlockEdit edit = fillDown(Model->table(), selectedBlock());
    // No rows means fillDown found nothing to write, so neither the model nor the selection
    // changes.
    if (edit.rows.empty())
        return;
    const GridBlock written = edit.block;
    applyEdit(std::move(edit));
    selectBlock(written);
}

void TFTranslateTable_893::nameSortActions()
{
    // clamp maps the row-number column, and an invalid current index whose column is -1, to
    // ColDataType, so the captions always name a data column.
    const int column = std::clamp(Grid->currentIndex().column(), int(ColDataType), int(ColMnemonic));
    const QString caption = Model->headerData(column, Qt::Horizontal).toString().trimmed();
    A_SortAscending->setText(Str(StringId::SortAscending).arg(caption));
    A_SortDescending->setText(Str(StringId::SortDescending).arg(caption));
}

void TFTranslateTable_893::sortByCurrentColumn(bool descending)
{
    Grid->commitEdit();
    const int column = std::clamp(Grid->currentIndex().column(), int(ColDataType), int(ColMnemonic));
    // An empty edit means the rows are already in this order, which is reported instead of
    // changing anything.
    BlockEdit edit = sortRows(Model->table(), column, descending);
    if (edit.rows.empty()) {
        showInformationMessage(this, Str(StringId::RowsAlreadyInOrder));
        return;
    }
    const GridBlock written = edit.block;
    applyEdit(std::move(edit));
    selectBlock(written);
    // After the block is selected, the current cell moves to row 1 of the sorted column.
    Grid->setCurrentIndex(Model->index(0, column));
}

// Selects every data column from row first to row last, in either order, with both ends clamped to
// 1..kRows; for example, selectRows(7, 3) selects rows 3 to 7 and makes row 3 current. first is
// the drag anchor, and last is the row under the pointer.
void TFTranslateTable_893::selectRows(int first, int last)
{
    const int top = std::clamp(std::min(first, last), 1, TranslateTable::kRows);
    const int bottom = std::clamp(std::max(first, last), 1, TranslateTable::kRows);
    const QModelIndex from = Model->index(top - 1, ColDataType);
    Grid->selectionModel()->setCurrentIndex(Model->index(last - 1, ColDataType), QItemSelectionModel::NoUpdate);
    Grid->selectionModel()->select(QItemSelection(from, Model->index(bottom - 1, ColMnemonic)),
                                   QItemSelectionModel::ClearAndSelect);
}

bool TFTranslateTable_893::eventFilter(QObject *watched, QEvent *event)
{
    // Only viewport presses, double-clicks and moves are handled here, plus a release while a row
    // drag is active; everything else goes to the base class.
    if (watched == Grid->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
            || event->type() == QEvent::MouseButtonDblClick)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex at = Grid->indexAt(mouse->position().toPoint());
        if (event->type() == QEvent::MouseMove) {
            // While a row-number press is held, dragging over the grid extends the rows from the
            // anchor. Returning true keeps the view from running its own cell drag selection.
            if (m_rowAnchor && (mouse->buttons() & Qt::LeftButton) && at.isValid()) {
                selectRows(m_rowAnchor, at.row() + 1);
                return true;
            }
            return false;
        }
        // A left press in column 0 selects whole rows, and is consumed so the view does not select
        // just that one cell.
        if (at.isValid() && at.column() == 0 && mouse->button() == Qt::LeftButton) {
            Grid->commitEdit();
            const int row = at.row() + 1;
            const bool extend = (mouse->modifiers() & Qt::ShiftModifier) && Grid->currentIndex().isValid();
            // Shift keeps an existing anchor, or else starts from the current row. Example: with
            // row 5 current and no anchor, a Shift-click on row 9 selects rows 5 to 9; a later
            // Shift-click on row 2 keeps anchor 5 and selects rows 2 to 5.
            m_rowAnchor = extend ? (m_rowAnchor ? m_rowAnchor : Grid->currentIndex().row() + 1) : row;
            selectRows(m_rowAnchor, row);
            Grid->setFocus(Qt::MouseFocusReason);
            return true;
        }
        // Any other press ends row mode, so later moves go back to the grid's own handling.
        m_rowAnchor = 0;
    } else if (watched == Grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        if (m_rowAnchor) {
            // The anchor stays for a Shift+click on another row number.
            return true;
        }
    }
    return TDialogFrame::eventFilter(watched, event);
}

// This works before the Find dialog exists: it then gives empty text, with match case and whole
// cell both off.
CellSearch TFTranslateTable_893::currentSearch() const
{
    CellSearch search;
    search.text = E_Find ? E_Find->text() : QString();
    search.matchCase = CB_MatchCase && CB_MatchCase->isChecked();
    search.wholeCell = CB_WholeCell && CB_WholeCell->isChecked();
    return search;
}

// Builds the non-modal Find/Replace window as a child of the editor, so it is deleted with it.
// Find Next is its default button, so Enter in either box searches, and its other buttons have
// autoDefault off. Typing new find text clears the last status line.
void TFTranslateTable_893::buildFindReplace()
{
    D_FindReplace = new QDialog(this);
    D_FindReplace->setObjectName(QStringLiteral("D_FindReplace"));
    D_FindReplace->setWindowTitle(Str(StringId::FindReplaceTitle));
    auto *grid = new QGridLayout(D_FindReplace);
    E_Find = new QLineEdit(D_FindReplace);
    E_Find->setObjectName(QStringLiteral("E_Find"));
    E_Replace = new QLineEdit(D_FindReplace);
    E_Replace->setObjectName(QStringLiteral("E_Replace"));
    CB_MatchCase = new QCheckBox(Str(StringId::MatchCase), D_FindReplace);
    CB_MatchCase->setObjectName(QStringLiteral("CB_MatchCase"));
    CB_WholeCell = new QCheckBox(Str(StringId::WholeCellsOnly), D_FindReplace);
    CB_WholeCell->setObjectName(QStringLiteral("CB_WholeCell"));
    L_FindStatus = new QLabel(D_FindReplace);
    L_FindStatus->setObjectName(QStringLiteral("L_FindStatus"));
    auto *findLabel = new QLabel(Str(StringId::FindWhat), D_FindReplace);
    findLabel->setBuddy(E_Find);
    auto *replaceLabel = new QLabel(Str(StringId::ReplaceWith), D_FindReplace);
    replaceLabel->setBuddy(E_Replace);
    auto button = [this](StringId::Id text, const char *name) {
        auto *b = new QPushButton(Str(text), D_FindReplace);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *next = button(StringId::FindNext, "Btn_FindNext");
    next->setDefault(true);
    QPushButton *replace = button(StringId::Replace, "Btn_Replace");
    QPushButton *all = button(StringId::ReplaceAll, "Btn_ReplaceAll");
    QPushButton *close = button(StringId::Close, "Btn_CloseFind");
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(E_Find, 0, 1);
    grid->addWidget(next, 0, 2);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(E_Replace, 1, 1);
    grid->addWidget(replace, 1, 2);
    grid->addWidget(CB_MatchCase, 2, 1);
    grid->addWidget(all, 2, 2);
    grid->addWidget(CB_WholeCell, 3, 1);
    grid->addWidget(close, 3, 2);
    grid->addWidget(L_FindStatus, 4, 0, 1, 3);
    grid->setColumnMinimumWidth(1, 220);
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(replace, &QPushButton::clicked, this, &TFTranslateTable_893::replaceCurrent);
    connect(all, &QPushButton::clicked, this, [this] { replaceAll(); });
    connect(close, &QPushButton::clicked, D_FindReplace, &QDialog::close);
    connect(E_Find, &QLineEdit::textChanged, L_FindStatus, &QLabel::clear);
}

void TFTranslateTable_893::showFindReplace()
{
    Grid->commitEdit();
    if (!D_FindReplace)
        buildFindReplace();
    // A single cell's text is offered as what to find, as editors do.
    const GridBlock block = selectedBlock();
    // The cell's text is only offered when the find box is empty and exactly one cell is selected,
    // so earlier search text is kept.
    if (E_Find->text().isEmpty() && block.rows() == 1 && block.columns() == 1)
        E_Find->setText(Model->table().cell(block.top, block.left));
    L_FindStatus->clear();
    // The window is positioned only when it is hidden, so a window the user has moved stays where
    // they put it.
    if (!D_FindReplace->isVisible()) {
        // Beside the table where the screen has room, else in its top right corner, over the heading.
        D_FindReplace->adjustSize();
        const QRect frame = frameGeometry();
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
        const QSize size = D_FindReplace->frameGeometry().size();
        QPoint at(frame.right() + 8, frame.top());
        // Example: with the frame's right edge at 900, a 400-wide window and the screen ending at
        // 1280, 908 + 400 passes 1280, so it goes to x = 900 - 400 - 16 = 484, 24 pixels below the
        // top.
        if (!screen.isValid() || at.x() + size.width() > screen.right())
            at = QPoint(frame.right() - size.width() - 16, frame.top() + 24);
        D_FindReplace->move(at);
    }
    D_FindReplace->show();
    D_FindReplace->raise();
    D_FindReplace->activateWindow();
    E_Find->setFocus();
    E_Find->selectAll();
}

// Moves to the first match in findCells' order that lies after the current cell, by row and then
// column, wrapping to the list's first match. Returns false and shows "not found" when nothing
// matches.
bool TFTranslateTable_893::findNext()
{
    Grid->commitEdit();
    const QList<TableCell> cells = findCells(Model->table(), currentSearch());
    if (cells.isEmpty()) {
        if (L_FindStatus)
            L_FindStatus->setText(Str(StringId::TextNotFound).arg(currentSearch().text));
        return false;
    }
    const QModelIndex current = Grid->currentIndex();
    // With no current cell, this becomes row 0, so any match in row 1 or later counts as after it.
    const TableCell here {current.isValid() ? current.row() + 1 : 0, current.isValid() ? current.column() : 0};
    // Example: with the cursor at row 4, column 3 and matches at (2,5), (4,3) and (4,6), the
    // result is (4,6), since a cell is not after itself. From (4,6) the search wraps to (2,5).
    auto after = [&here](const TableCell &c) {
        return c.row > here.row || (c.row == here.row && c.column > here.column);
    };
    const auto it = std::find_if(cells.cbegin(), cells.cend(), after);
    const TableCell next = it != cells.cend() ? *it : cells.constFirst();
    selectCell(next.row, next.column);
    if (L_FindStatus)
        L_FindStatus->clear();
    return true;
}

void TFTranslateTable_893::replaceCurrent()
{
    Grid->commitEdit();
    const QModelIndex current = Grid->currentIndex();
    // Replacement happens only in the current cell, and only if it is a data cell. Then the cursor
    // moves to the next match, as a Replace button does in editors.
    if (current.isValid() && current.column() >= ColDataType) {
        CellSearch search = currentSearch();
        // within narrows the search to the one current cell, given as a 1-based one-cell block.
        search.within = {current.row() + 1, current.column(), current.row() + 1, current.column()};
        int count = 0;
        BlockEdit edit = replaceInCells(Model->table(), search, E_Replace->text(), &count);
        if (count > 0)
            applyEdit(std::move(edit));
    }
    findNext();
}

int TFTranslateTable_893::replaceAll()
{
    Grid->commitEdit();
    int count = 0;
    // No within is set, so the whole table is searched and all replacements go to the model in a
    // single edit, whose rows are then selected.
    BlockEdit edit = replaceInCells(Model->table(), currentSearch(), E_Replace ? E_Replace->text() : QString(), &count);
    if (count > 0) {
        const GridBlock written = edit.block;
        applyEdit(std::move(edit));
        selectBlock(written);
    }
    if (L_FindStatus)
        L_FindStatus->setText(count > 0 ? Str(StringId::CellsReplaced).arg(count)
                                        : Str(StringId::TextNotFound).arg(currentSearch().text));
    return count;
}

// Opens a small query window. It is prefilled from the current row's unit, function, address and
// quantity, and it reports how the table would route that request. The window is built on first
// use, and every spin box change runs updateWhere again.
void TFTranslateTable_893::showWhereDoesThisGo()
{
    Grid->commitEdit();
    // The enabled functions as saved: the documents are the editors' only link.
    m_functions = loadEnabledFunctions(m_workspace.EnableFunctionsFile).functions;
    if (!D_Where) {
        D_Where = new QDialog(this);
        D_Where->setObjectName(QStringLiteral("D_Where"));
        D_Where->setWindowTitle(Str(StringId::WhereTitle));
        auto *form = new QFormLayout(D_Where);
        auto spin = [this](int low, int high, const char *name) {
            auto *s = new QSpinBox(D_Where);
            s->setRange(low, high);
            s->setObjectName(QLatin1String(name));
            connect(s, &QSpinBox::valueChanged, this, &TFTranslateTable_893::updateWhere);
            return s;
        };
        // The spin box ranges bound each value: unit 0 to 255, function 1 to 127, address 0 to
        // 65535, quantity 1 to 2000. They fit the casts to quint8 and quint16 in updateWhere.
        E_WhereUnit = spin(0, 255, "E_WhereUnit");
        E_WhereFunction = spin(1, 127, "E_WhereFunction");
        E_WhereAddress = spin(0, 65535, "E_WhereAddress");
        E_WhereCount = spin(1, 2000, "E_WhereCount");
        L_WhereAnswer = new QLabel(D_Where);
        L_WhereAnswer->setObjectName(QStringLiteral("L_WhereAnswer"));
        L_WhereAnswer->setWordWrap(true);
        L_WhereAnswer->setMinimumSize(360, 48);
        form->addRow(Str(StringId::UnitLabel), E_WhereUnit);
        form->addRow(Str(StringId::FunctionLabel), E_WhereFunction);
        form->addRow(Str(StringId::AddressLabel), E_WhereAddress);
        form->addRow(Str(StringId::QuantityLabel), E_WhereCount);
        form->addRow(L_WhereAnswer);
    }
    // The current row's own range asked, as the TCP client would ask it.
    const int row = std::max(1, Grid->currentRowNumber());
    const TranslateTable &t = Model->table();
    const int type = dataTypeNumber(t.cell(row, ColDataType));
    {
        // The blockers stop each setValue from running updateWhere with half-filled values; it
        // runs once, afterwards.
        const QSignalBlocker a(E_WhereUnit), b(E_WhereFunction), c(E_WhereAddress), d(E_WhereCount);
        E_WhereUnit->setValue(std::max(0, translateCellNumber(t.cell(row, ColSlaveIdTcp))));
        // A data type that dataTypeNumber maps to 0 falls back to function 3.
        E_WhereFunction->setValue(type ? type : 3);
        E_WhereAddress->setValue(std::max(0, translateCellNumber(t.cell(row, ColAddressTcp))));
        // Any negative cell number becomes 0, and the quantity is clamped to 1..2000 to fit its
        // spin box.
        E_WhereCount->setValue(std::clamp(translateCellNumber(t.cell(row, ColNPoint)), 1, 2000));
    }
    updateWhere();
    D_Where->show();
    D_Where->raise();
    D_Where->activateWindow();
}

// Rebuilds the routing model from the current table and the enabled functions last loaded, then
// routes a request made from the four spin boxes. The answer is written to the label.
void TFTranslateTable_893::updateWhere()
{
    if (!D_Where)
        return;
    const TwinModel model = twinModelOfTable(Model->table(), m_functions);
    TwinRequest request;
    request.unit = quint8(E_WhereUnit->value());
    request.function = quint8(E_WhereFunction->value());
    request.address = quint16(E_WhereAddress->value());
    request.count = quint16(E_WhereCount->value());
    request.writeAddress = request.address;
    // The write fields repeat the read request, with the count capped at 121.
    request.writeCount = quint16(std::min<int>(request.count, 121));
    TwinRoute route = routeTwinRequest(model, request);
    // A range running past the last address gets exception 2 when routing found none; for example,
    // address 65530 with quantity 10 reaches 65539.
    if (!route.exception && E_WhereAddress->value() + E_WhereCount->value() - 1 > 65535)
        route.exception = 2;
    L_WhereAnswer->setText(describeTwinRoute(model, request, route));
}

// Asks before deleting every row of the selected block, starting at its top row. The question
// names one row, or the first and last rows.
void TFTranslateTable_893::Btn_DelRowClick()
{
    Grid->commitEdit();
    const GridBlock block = selectedBlock();
    // One row or several, asked in the same words.
    const QString question = block.rows() == 1 ? Str(184) + QString::number(block.top) + QLatin1Char('?')
                                               : Str(StringId::YouSureDeleteRows).arg(block.top).arg(block.bottom);
    if (askYesNo(this, question))
        Model->deleteTableRows(block.top, block.rows());
    Grid->setFocus();
}

QString TFTranslateTable_893::lastFolder() const
{
    // The folder of the translate table's document, used as the starting folder for both Import
    // and Export.
    return QFileInfo(m_workspace.VarFile).absolutePath();
}

void TFTranslateTable_893::Btn_ImportClick()
{
    const QString path = chooseOpenFile(this, Str(StringId::ImportTranslateTable), lastFolder(),
                                        Str(StringId::CSVFilesCsvTxt) + QStringLiteral(";;") + Str(StringId::AllFiles),
                                        QStringLiteral("ImportDialog"));
    // An empty path means the file dialog was cancelled, so nothing is read.
    if (!path.isEmpty())
        importCsvFile(path);
    Grid->setFocus();
}

void TFTranslateTable_893::Btn_ExportClick()
{
    const QString folder = lastFolder();
    // The suggested file name comes from the folder's name; for a VarFile in a folder named plant,
    // it is plant.csv.
    const QString name = QFileInfo(folder).fileName() + QStringLiteral(".csv");
    // The separator is chosen with the file's type; the language's own is offered first.
    const QList<QPair<QString, QChar>> kinds {{Str(StringId::CsvCommaSeparated), QLatin1Char(',')},
                                             {Str(StringId::CsvSemicolonSeparated), QLatin1Char(';')},
                                             {Str(StringId::TextTabSeparated), QLatin1Char('\t')}};
    QStringList filters;
    for (const auto &kind : kinds)
        filters << kind.first;
    QFileDialog dialog(this, Str(StringId::ExportTranslateTable), QDir(folder).filePath(name), filters.join(QStringLiteral(";;")));
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    prepareFileDialog(dialog);
    // The filter whose separator matches the language's default is preselected.
    const QChar preferred = defaultCsvSeparator();
    for (const auto &kind : kinds)
        if (kind.second == preferred)
            dialog.selectNameFilter(kind.first);
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &kinds](const QString &filter) {
        // The last kind is the tab-separated one, so choosing it switches the default suffix to
        // txt.
        dialog.setDefaultSuffix(filter == kinds.last().first ? QStringLiteral("txt") : QStringLiteral("csv"));
    });
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString path = dialog.selectedFiles().first();
        // The separator comes from the chosen filter; if no filter matches, the language's default
        // is kept.
        QChar separator = preferred;
        for (const auto &kind : kinds)
            if (kind.first == dialog.selectedNameFilter())
                separator = kind.second;
        // A save dialog that just closes says nothing: tell where the rows went.
        if (exportCsvFile(path, separator))
            showInformationMessage(this, Str(StringId::RowsWritten).arg(Model->table().lastFilledRow()).arg(QDir::toNativeSeparators(path)));
    }
    Grid->setFocus();
}

// Reads the file, parses it, and writes its rows into the table, asking whether to replace or
// append when the table already holds rows. Every failure is reported and returns false with the
// table unchanged. On success the placed rows are selected.
bool TFTranslateTable_893::importCsvFile(const QString &path)
{
    Grid->commitEdit();
    QByteArray bytes;
    QString reason;
    if (!readImportFile(path, &bytes, &reason)) {
        showErrorMessage(this, Str(StringId::FileCouldNotRead).arg(QDir::toNativeSeparators(path), reason));
        return false;
    }
    const TranslateCsvImport import = readTranslateCsv(bytes);
    if (!import.ok()) {
        showErrorMessage(this, csvImportErrorMessage(import, path));
        return false;
    }

    // An empty table takes the imported rows without asking.
    const int last = Model->table().lastFilledRow();
    RowPlacement placement = RowPlacement::Replace;
    if (last > 0) {
        // Replace, Append, or neither (the editor's own Cancel caption).
        const int answer = askQuestion(this, Str(StringId::ReplaceTableRowsAppend).arg(import.rows.size()).arg(QDir::toNativeSeparators(path)).arg(last),
                                       {Str(StringId::Replace), Str(StringId::Append), Str(165)}, 2);
        // Answer 2, Cancel, leaves the table as it is; answer 1 appends, and 0 replaces.
        if (answer == 2)
            return false;
        if (answer == 1)
            placement = RowPlacement::Append;
    }
    // placeRows can refuse, for example when the rows do not fit; its message is shown and nothing
    // changes.
    const Result<PlacedRows> placed = placeRows(Model->table(), import.rows, placement);
    if (!placed) {
        showErrorMessage(this, placed.message());
        return false;
    }
    Model->changeTable(placed->table);
    selectBlock(placed->block);
    return true;
}

QChar TFTranslateTable_893::defaultCsvSeparator()
{
    // The separator follows the interface language's locale, not the system's.
    return csvSeparatorForLocale(languageLocale());
}

// Writes the table as CSV with translated headers, through saveFileAtomically. A failure is shown
// with the path and the error text, and returns false.
bool TFTranslateTable_893::exportCsvFile(const QString &path, QChar separator)
{
    Grid->commitEdit();
    const QByteArray bytes = translateCsvBytes(Model->table(), translateCsvHeaders(), separator, true);
    QString error;
    if (!saveFileAtomically(path, bytes, &error)) {
        showErrorMessage(this, Str(StringId::TableCouldNotExported).arg(QDir::toNativeSeparators(path), error));
        return false;
    }
    return true;
}

// Reads the enabled functions again, shows the findings panel and fills it. The splitter is sized
// only when the panel first appears, so later sizes the user drags to are kept.
void TFTranslateTable_893::Btn_CheckClick()
{
    Grid->commitEdit();
    // The enabled functions as saved: the documents are the editors' only link.
    m_functions = loadEnabledFunctions(m_workspace.EnableFunctionsFile).functions;
    const bool wasVisible = P_Findings->isVisible();
    P_Findings->show();
    refreshFindings();
    // As high as its lines need, at most a third of the window: a short list leaves the grid its room.
    if (!wasVisible) {
        const int total = Splitter->height();
        // Example: in a 600-pixel splitter, a list that fits in 120 pixels gets 120 and the grid
        // 480. A list needing 300 is capped at a third, 200.
        const int pane = std::min(total / 3, P_Findings->fittingHeight());
        Splitter->setSizes({total - pane, pane});
    }
    LB_Findings->setFocus();
}

void TFTranslateTable_893::refreshFindings()
{
    // Lints the whole table against m_functions as last read from file; the edit-driven refreshes
    // do not read the document again.
    P_Findings->setFindings(lintTranslateTable(Model->table(), m_functions));
}

// row is the 1-based row a finding names. The whole data width of that row is selected and then
// scrolled to the middle of the view, which selectBlock's own scroll does not do.
void TFTranslateTable_893::showFindingRow(int row)
{
    selectBlock({row, ColDataType, row, ColMnemonic});
    Grid->scrollTo(Model->index(row - 1, ColDataType), QAbstractItemView::PositionAtCenter);
}
