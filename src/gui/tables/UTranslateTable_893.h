#pragma once
// The translate table editor: a grid of 2000 entries loaded from and saved to "var.xml",
// edited cell by cell or in blocks through the clipboard, with undo back to the opening
// state, CSV import and export, and a list of rows that look wrong.

#include "DialogFrame.h"
#include "EnabledFunctions.h"
#include "FindingsPanel.h"
#include "TableBlocks.h"
#include "TranslateTableModel.h"

#include <QStringList>

class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QSpinBox;
class QListWidget;
class QSplitter;
class QToolButton;
class TGridView;
class TLbButton;
struct Workspace;

// A block of grid cells: rows 1..2000, columns 1..7.
using GridBlock = TableBlock;

class TFTranslateTable_893 : public TDialogFrame
{
    Q_OBJECT
public:
    // Edits the translate table of the active configuration of `workspace`.
    explicit TFTranslateTable_893(const Workspace &workspace, QWidget *parent = nullptr);
    ~TFTranslateTable_893() override;

    static constexpr int kMinimumWidth = 800;
    static constexpr int kMinimumHeight = 337;

    void Set_Lang();
    // Fills the grid from the workspace's VarFile; messages about the document follow once the editor shows.
    void FormShow();
    // True when every typed row up to the end of the table passes; else selects the
    // failing cell and shows the first failure.
    bool Controllo_dati();
    void Insert_Row(int n);
    void Delete_Row(int n);

    // The selected block, or the current cell when nothing is selected.
    GridBlock selectedBlock() const;
    void selectBlock(const GridBlock &block);
    // The selected block as tab-separated text on the clipboard.
    void copySelection();
    // A tab-separated block at the selection's top-left cell; one value fills every
    // selected cell. Refused with a message, and nothing changed, when it does not fit.
    bool pasteText(const QString &text);
    void pasteClipboard();
    void clearSelection();
    void cutSelection();
    void undo();
    void redo();
    // Fill Down over the selection (Ctrl+D), as one undo step.
    void fillDownSelection();
    // The rows before the end of the table sorted by the current cell's column, as one undo step.
    void sortByCurrentColumn(bool descending);
    // The Find and Replace box (Ctrl+F, Ctrl+H), beside the grid; it stays open while the user edits.
    void showFindReplace();
    // The next cell after the current one holding the box's text, wrapping round; false when none.
    bool findNext();
    // The current cell, when it holds the text, replaced (one undo step); then the next one found.
    void replaceCurrent();
    // Every match replaced as one undo step; the number of cells changed.
    int replaceAll();
    // The box that tells where a typed request goes by the table as it is being edited, its fields
    // filled from the current row.
    void showWhereDoesThisGo();

    // Reads a CSV file; with rows in the grid, asks whether to replace them or append.
    bool importCsvFile(const QString &path);
    // `separator`: ',' ';' or tab; the language's own by default (';' where a comma is the decimal point).
    bool exportCsvFile(const QString &path, QChar separator = defaultCsvSeparator());
    static QChar defaultCsvSeparator();

    // Looks for rows that are allowed but probably wrong and lists them under the grid.
    void Btn_CheckClick();

    TGridView *Grid = nullptr;
    TranslateTableModel *Model = nullptr;
    TLbButton *Btn_OK = nullptr;
    TLbButton *Btn_Cancel = nullptr;
    TLbButton *Btn_DelRow = nullptr;
    TLbButton *Btn_InsRow = nullptr;
    TLbButton *Btn_Import = nullptr;
    TLbButton *Btn_Export = nullptr;
    TLbButton *Btn_Check = nullptr;
    QSplitter *Splitter = nullptr;
    FindingsPanel *P_Findings = nullptr;
    QLabel *L_Findings = nullptr;
    QListWidget *LB_Findings = nullptr;
    QToolButton *Btn_HideFindings = nullptr;
    QAction *A_Undo = nullptr;
    QAction *A_Redo = nullptr;
    QAction *A_Cut = nullptr;
    QAction *A_Copy = nullptr;
    QAction *A_Paste = nullptr;
    QAction *A_Clear = nullptr;
    QAction *A_InsRow = nullptr;
    QAction *A_DelRow = nullptr;
    QAction *A_FillDown = nullptr;
    QAction *A_SortAscending = nullptr;
    QAction *A_SortDescending = nullptr;
    QAction *A_FindReplace = nullptr;
    QAction *A_WhereDoesThisGo = nullptr;
    QDialog *D_Where = nullptr;
    QSpinBox *E_WhereUnit = nullptr;
    QSpinBox *E_WhereFunction = nullptr;
    QSpinBox *E_WhereAddress = nullptr;
    QSpinBox *E_WhereCount = nullptr;
    QLabel *L_WhereAnswer = nullptr;
    QDialog *D_FindReplace = nullptr;
    QLineEdit *E_Find = nullptr;
    QLineEdit *E_Replace = nullptr;
    QCheckBox *CB_MatchCase = nullptr;
    QCheckBox *CB_WholeCell = nullptr;
    QLabel *L_FindStatus = nullptr;

public slots:
    void Btn_OKClick();
    void Btn_InsRowClick();
    void Btn_DelRowClick();
    void Btn_ImportClick();
    void Btn_ExportClick();
    // Cancel, Escape and the close box: asks before changes are thrown away.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    // A press on a row number selects the whole row; dragging or Shift extends over rows.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    void showLoadMessages(const QStringList &messages);
    void selectCell(int row, int column);
    // Asks about typed rows below the end of the table; true to go on saving.
    bool closeGapsBeforeSaving();
    void refreshFindings();
    void showFindingRow(int row);
    // Applies a block operation as one undo step.
    void applyEdit(BlockEdit edit);
    QString lastFolder() const;
    CellSearch currentSearch() const;
    void buildFindReplace();
    void updateWhere();
    // The sort actions name the current cell's column.
    void nameSortActions();
    void selectRows(int first, int last);

    const Workspace &m_workspace;
    EnabledFunctions m_functions;
    bool m_findingsPending = false;
    GridBlock m_rewritten;
    bool m_trackRewrites = false;
    int m_rowAnchor = 0;   // the row a row-number selection started from
};
