/*
 * Lists the configurations under the workspace's projects folder in a sortable, filterable table.
 * From it the user chooses one, or duplicates, renames, deletes, exports or imports. Each showing
 * rereads the folder into SL, hands it to ConfigurationListModel and chooses the active
 * configuration's row. Every change made through the side buttons ends by rereading the folder, so
 * the table matches the disk. Name_Conf follows the chosen row's name as the selection moves, and
 * is what accepting leaves behind. Names for Duplicate, Rename and Import are asked through one
 * TFConfigName, whose action does the work and can refuse with a message.
 */
#include "UOpenConf.h"

#include "ConfigurationArchive.h"
#include "ConfigurationListModel.h"
#include "Configurations.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "PictureButton.h"
#include "UComon.h"
#include "UConfigName.h"
#include "ULanguage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QStandardPaths>
#include <QStyledItemDelegate>

namespace {

// Size of each of the five side buttons; layoutContent places the column of buttons from the right
// edge with these.
constexpr int kSideButtonWidth = 130;
constexpr int kSideButtonHeight = 28;

// Right-aligned numbers keep a gap to the text of the column after them.
class RightGapDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The selection's background spans the whole cell; only the text moves in.
        QStyleOptionViewItem full(option);
        initStyleOption(&full, index);
        QStyle *style = full.widget ? full.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &full, painter, full.widget);
        QStyleOptionViewItem padded(option);
        // For example, in a 70-pixel cell the right-aligned number now ends at 62 pixels.
        padded.rect.setRight(padded.rect.right() - 8);
        QStyledItemDelegate::paint(painter, padded, index);
    }
};

// Adds an action with `keys` to `owner`, parented to it, so the shortcut lives with that widget
// and obeys `context`; the caller connects its triggered signal.
QAction *shortcut(QWidget *owner, const QKeySequence &keys, Qt::ShortcutContext context)
{
    auto *action = new QAction(owner);
    action->setShortcut(keys);
    action->setShortcutContext(context);
    owner->addAction(action);
    return action;
}

} // namespace

TFOpenConf::TFOpenConf(Workspace &workspace, QWidget *parent)
    : TDialogFrame(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("FOpenConf"));
    // Only a title bar with a close button is requested for the frame.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    L_SW_Code->setText(SoftwareCode);

    Label1 = new QLabel(P_Content);
    Label1->move(16, 10);
    L_Count = new QLabel(P_Content);
    L_Count->setObjectName(QStringLiteral("L_Count"));
    L_Count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    E_Filter = new QLineEdit(P_Content);
    E_Filter->setObjectName(QStringLiteral("E_Filter"));
    E_Filter->setClearButtonEnabled(true);
    // Each keystroke in the filter refilters the model and chooses the row again.
    connect(E_Filter, &QLineEdit::textChanged, this, &TFOpenConf::filterChanged);

    // The model is parented to the dialog and kept across showings; only its contents are
    // replaced.
    Model = new ConfigurationListModel(this);
    ListBox1 = new QTreeView(P_Content);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Every row is one line high: the view then lays out ten thousand rows without asking each for its size.
    ListBox1->setUniformRowHeights(true);
    ListBox1->setRootIsDecorated(false);
    ListBox1->setItemsExpandable(false);
    ListBox1->setAllColumnsShowFocus(true);
    ListBox1->setAlternatingRowColors(true);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setModel(Model);
    // Only the table rows column gets the gap delegate, since only it is right-aligned.
    ListBox1->setItemDelegateForColumn(ConfigurationListModel::ColRows, new RightGapDelegate(ListBox1));
    // The indicator is set before sorting is enabled, because enabling it makes the view sort by
    // the indicator at once. The first order is therefore by name ascending, which the model takes
    // from the listing order without reading any configuration.
    ListBox1->header()->setSortIndicator(ConfigurationListModel::ColName, Qt::AscendingOrder);
    ListBox1->setSortingEnabled(true);
    ListBox1->header()->setSectionsMovable(false);
    ListBox1->header()->setStretchLastSection(false);
    // The name column takes the free width; the other five get fixed widths in Set_Lang.
    ListBox1->header()->setSectionResizeMode(ConfigurationListModel::ColName, QHeaderView::Stretch);
    // A mouse press moves the current row first and selects it a moment later, so the choice follows both:
    // following the current row alone left the buttons greyed and Name_Conf on the previous line.
    const auto chosenChanged = [this] {
        ListBox1Click();
        updateButtons();
    };
    connect(ListBox1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, chosenChanged);
    connect(ListBox1->selectionModel(), &QItemSelectionModel::selectionChanged, this, chosenChanged);
    // A double click opens the line under the pointer, whatever the selection says.
    connect(ListBox1, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        // The row under the pointer becomes the chosen one, and Name_Conf is set from it directly
        // before accepting; a row with an empty name leaves the dialog open.
        setCurrentRow(index.row());
        Name_Conf = currentName();
        updateButtons();
        if (!Name_Conf.isEmpty())
            accept();
    });

    auto side = [this](const QString &name, const QIcon &glyph) {
        auto *b = new TLbButton(P_Content);
        b->setObjectName(name);
        b->setGlyph(glyph);
        // Tab focus only: a click on a button leaves the focus in the list, where the Del shortcut
        // and the arrow keys act.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    Btn_Duplicate = side(QStringLiteral("Btn_Duplicate"), Glyphs::newDocument());
    Btn_Rename = side(QStringLiteral("Btn_Rename"), QIcon());
    Btn_Delete = side(QStringLiteral("Btn_Delete"), Glyphs::deleteRow());
    Btn_Export = side(QStringLiteral("Btn_Export"), Glyphs::upload());
    Btn_Import = side(QStringLiteral("Btn_Import"), Glyphs::open());
    connect(Btn_Duplicate, &QPushButton::clicked, this, &TFOpenConf::Duplicate_Configuration);
    connect(Btn_Rename, &QPushButton::clicked, this, &TFOpenConf::Rename_Configuration);
    connect(Btn_Delete, &QPushButton::clicked, this, &TFOpenConf::Delete_Configuration);
    connect(Btn_Export, &QPushButton::clicked, this, &TFOpenConf::Export_Configuration);
    connect(Btn_Import, &QPushButton::clicked, this, &TFOpenConf::Import_Configuration);

    // The keyboard reaches everything: Ctrl+D, F2, Del (in the list, so that Del still edits the filter),
    // Ctrl+E, Ctrl+I, and Ctrl+F for the filter.
    connect(shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_D), Qt::WidgetWithChildrenShortcut), &QAction::triggered,
            this, &TFOpenConf::Duplicate_Configuration);
    connect(shortcut(this, QKeySequence(Qt::Key_F2), Qt::WidgetWithChildrenShortcut), &QAction::triggered, this,
            &TFOpenConf::Rename_Configuration);
    connect(shortcut(ListBox1, QKeySequence(QKeySequence::Delete), Qt::WidgetShortcut), &QAction::triggered, this,
            &TFOpenConf::Delete_Configuration);
    connect(shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_E), Qt::WidgetWithChildrenShortcut), &QAction::triggered,
            this, &TFOpenConf::Export_Configuration);
    connect(shortcut(this, QKeySequence(Qt::CTRL | Qt::Key_I), Qt::WidgetWithChildrenShortcut), &QAction::triggered,
            this, &TFOpenConf::Import_Configuration);
    connect(shortcut(this, QKeySequence(QKeySequence::Find), Qt::WidgetWithChildrenShortcut), &QAction::triggered,
            this, [this] {
                E_Filter->setFocus();
                E_Filter->selectAll();
            });
    // Down from the filter goes to the list; Enter there opens the chosen configuration.
    connect(shortcut(E_Filter, QKeySequence(Qt::Key_Down), Qt::WidgetShortcut), &QAction::triggered, ListBox1,
            qOverload<>(&QWidget::setFocus));

    Btn_OK = addBandButton(QString(), Glyphs::ok());
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setDefault(true);
    Btn_Cancel = addBandButton(QString(), Glyphs::cancel());
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // One name dialog, parented here, serves Duplicate, Rename and Import in turn.
    FConfigName = new TFConfigName(this);

    // The file choosers are members so another chooser can take their place; an empty path from
    // either cancels the command.
    AskExportPath = [this](const QString &suggested) {
        return chooseSaveFile(this, Str(StringId::ExportConfiguration), suggested, Str(StringId::ConfigurationArchivesZip),
                              QStringLiteral("zip"));
    };
    AskImportPath = [this] {
        return chooseOpenFile(this, Str(StringId::ImportConfiguration),
                              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                              Str(StringId::ConfigurationArchivesZip));
    };

    // The five fixed columns take about 560 pixels; the name column gets the rest.
    setMinimumSize(800, 320);
    // Placed before Set_Lang, which sizes the columns for the current language and lays out the
    // content.
    setClientSize(960, 480, false);
    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    setWindowTitle(Str(33));
    L_SW_Desc->setText(Str(34));
    Label1->setText(Str(35));
    Label1->adjustSize();
    E_Filter->setPlaceholderText(Str(StringId::FilterName));
    Btn_Duplicate->setText(Str(StringId::Duplicate));
    Btn_Duplicate->setToolTip(Str(StringId::CopyDocumentsNewConfiguration));
    Btn_Rename->setText(Str(StringId::Rename));
    Btn_Rename->setToolTip(Str(StringId::GiveAnotherNameF2));
    Btn_Delete->setText(Str(StringId::Delete));
    Btn_Delete->setToolTip(Str(StringId::MoveTrashDel));
    Btn_Export->setText(Str(StringId::ConfigurationExport));
    Btn_Export->setToolTip(Str(StringId::SaveOneZipFile));
    Btn_Import->setText(Str(StringId::ConfigurationImport));
    Btn_Import->setToolTip(Str(StringId::AddConfigurationZipFile));
    Btn_OK->setText(Str(36));
    Btn_Cancel->setText(Str(37));
    // Headers and the language-dependent cells refresh in the view before the columns are
    // measured.
    Model->retranslate();

    // Fixed widths from the texts the columns hold: measuring every row would cost a read of every
    // configuration.
    const QFontMetrics fm = ListBox1->fontMetrics();
    const QFontMetrics headerFm = ListBox1->header()->fontMetrics();
    // A header leaves room for the sort arrow beside its text.
    auto widthOf = [&](int column, std::initializer_list<QString> cells) {
        // For example, a header 40 pixels wide gives 68, and cells of 50 and 75 pixels give 66 and
        // 91, so the column is 91 wide.
        int w = headerFm.horizontalAdvance(Str(StringId::Name + column)) + 28;
        for (const QString &t : cells)
            w = std::max(w, fm.horizontalAdvance(t) + 16);
        return w;
    };
    QHeaderView *header = ListBox1->header();
    // A sample with the shape of dateText's output, so both date columns fit text in that format.
    const QString date = QStringLiteral("2000-00-00 00:00");
    using M = ConfigurationListModel;
    // Each column is sized for its header and the sample texts given, including the Unreadable
    // text a row may show.
    header->resizeSection(M::ColDevice, widthOf(M::ColDevice, {QStringLiteral("VU42893 Wi-Fi"), Str(StringId::Unreadable)}));
    header->resizeSection(M::ColMode, widthOf(M::ColMode, {Str(92), Str(93), Str(StringId::Unreadable)}));
    header->resizeSection(M::ColRows, widthOf(M::ColRows, {QStringLiteral("2000"), Str(StringId::Unreadable)}));
    header->resizeSection(M::ColLastChange, widthOf(M::ColLastChange, {date}));
    header->resizeSection(M::ColLastSend, widthOf(M::ColLastSend, {date}));
    // Refit the client area and place the widgets again, since the label and the column widths may
    // have changed.
    setClientSize(width(), height(), false);
    layoutContent();
}

void TFOpenConf::resizeEvent(QResizeEvent *event)
{
    TDialogFrame::resizeEvent(event);
    layoutContent();
}

void TFOpenConf::layoutContent()
{
    // The list grows with the window; the buttons stand in a column on its right.
    const int w = P_Content->width();
    const int h = P_Content->height();
    // For example, content 944 pixels wide gives sideX 798, the list's right edge at 788, the
    // filter from 568 to 788, and a list 772 wide starting at x 16.
    const int sideX = w - 16 - kSideButtonWidth;
    const int listRight = sideX - 10;
    const int filterWidth = 220;
    E_Filter->setGeometry(listRight - filterWidth, 6, filterWidth, 24);
    const int labelRight = Label1->x() + Label1->width() + 12;
    // The count label fills the room between the heading and the filter; qMax keeps a cramped
    // width at zero rather than negative.
    L_Count->setGeometry(labelRight, 6, qMax(0, E_Filter->x() - 8 - labelRight), 24);
    ListBox1->setGeometry(16, 36, qMax(0, listRight - 16), qMax(0, h - 44));
    int y = 36;
    for (TLbButton *b : {Btn_Duplicate, Btn_Rename, Btn_Delete, Btn_Export, Btn_Import}) {
        b->setGeometry(sideX, y, kSideButtonWidth, kSideButtonHeight);
        y += kSideButtonHeight + 6;
        if (b == Btn_Delete)
            y += 14;   // export and import stand apart from the three that change a configuration
    }
}

void TFOpenConf::Load_Existing_Configuration()
{
    // Refilled from disk before every showing and after every change; the model and
    // Search_Open_Conf both work from this listing.
    SL = listConfigurations(m_workspace.ProjectsFolder);
}

int TFOpenConf::Search_Open_Conf(const QString &name) const
{
    // Letters a to z compare without regard to case; everything else exactly. Compared in place: this runs
    // over every configuration each time the dialog is shown.
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    auto same = [&](const QString &a) {
        if (a.size() != name.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (fold(a.at(i).unicode()) != fold(name.at(i).unicode()))
                return false;
        return true;
    };
    // The first match in listing order wins, and -1 means none; an empty name matches only an
    // empty entry. For example, "line1" finds "LINE1", but "Ä" does not find "ä".
    for (int i = 0; i < SL.size(); ++i)
        if (same(SL.at(i)))
            return i;
    return -1;
}

void TFOpenConf::showEvent(QShowEvent *event)
{
    TDialogFrame::showEvent(event);
    FormShow();
}

void TFOpenConf::FormShow()
{
    QString active;
    const QString &ConfigFolder = m_workspace.ConfigFolder;
    const QString &ProjectsFolder = m_workspace.ProjectsFolder;
    // The active configuration's name is its folder path after the projects folder and one
    // separator. For example, projects folder "/data/PROJECTS" and config folder
    // "/data/PROJECTS/Plant" give "Plant"; a config folder elsewhere gives an empty name.
    if (!ConfigFolder.isEmpty() && ConfigFolder.startsWith(ProjectsFolder))
        active = ConfigFolder.mid(ProjectsFolder.size() + 1);
    // The filter of an earlier showing would hide configurations without saying why.
    {
        // Signals are blocked so filterChanged does not run against the old listing; the model's
        // filter is cleared directly instead.
        const QSignalBlocker block(E_Filter);
        E_Filter->clear();
        Model->setFilterText(QString());
    }
    Load_Existing_Configuration();
    const int found = Search_Open_Conf(active);
    // The listing's own spelling is passed, so the exact match in rowOfName finds the row even
    // when the active folder's name differs in the case of a to z. When nothing is found, the
    // first row is chosen.
    showListing(found >= 0 ? SL.at(found) : QString());
    // The list gets the focus so arrows, Enter and Del act on it at once.
    ListBox1->setFocus();
}

void TFOpenConf::reload(const QString &name)
{
    // Rereads the folder, keeping the filter, and chooses `name`, or the first shown row when that
    // name is gone or filtered away.
    Load_Existing_Configuration();
    showListing(name);
}

void TFOpenConf::showListing(const QString &name)
{
    // setConfigurations keeps the model's filter text, so a filtered list stays filtered after a
    // duplicate, rename or import.
    Model->setConfigurations(m_workspace.ProjectsFolder, SL);
    const int row = Model->rowOfName(name);
    setCurrentRow(row >= 0 ? row : (Model->rowCount() > 0 ? 0 : -1));
    Name_Conf = currentName();
    updateButtons();
}

void TFOpenConf::filterChanged()
{
    // Taken before the filter changes, because the model reset clears the view's current row.
    const QString keep = currentName();
    Model->setFilterText(E_Filter->text());
    const int row = Model->rowOfName(keep);
    // For example, with "Plant" chosen and the filter turned to "line", Plant is hidden, so the
    // first shown row is chosen, or none when nothing matches.
    setCurrentRow(row >= 0 ? row : (Model->rowCount() > 0 ? 0 : -1));
    Name_Conf = currentName();
    updateButtons();
}

void TFOpenConf::updateButtons()
{
    // The four commands that act on one configuration need a chosen row; Import does not, and
    // stays enabled.
    const bool chosen = currentRow() >= 0;
    for (TLbButton *b : {Btn_Duplicate, Btn_Rename, Btn_Delete, Btn_Export})
        b->setEnabled(chosen);
    // With every configuration filtered away OK would close the active one; it waits for a choice instead.
    Btn_OK->setEnabled(chosen || Model->totalCount() == 0);
    if (E_Filter->text().isEmpty())
        L_Count->clear();
    else
        L_Count->setText(Str(StringId::Configurations).arg(Model->rowCount()).arg(Model->totalCount()));
}

int TFOpenConf::currentRow() const
{
    const QModelIndex i = ListBox1->currentIndex();
    // A current index counts only when its row is also selected; a current index left without a
    // selection means nothing is chosen.
    return i.isValid() && ListBox1->selectionModel()->isRowSelected(i.row(), QModelIndex()) ? i.row() : -1;
}

void TFOpenConf::setCurrentRow(int row)
{
    if (row < 0 || row >= Model->rowCount()) {
        ListBox1->selectionModel()->clearSelection();
        ListBox1->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex i = Model->index(row, 0);
    // Selecting and making current in one call emits both signals connected to chosenChanged.
    ListBox1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListBox1->scrollTo(i);
}

QString TFOpenConf::currentName() const
{
    return Model->nameAt(currentRow());
}

void TFOpenConf::ListBox1Click()
{
    // Name_Conf changes only on a real choice, so the moment between a press moving the current
    // row and selecting it does not clear it.
    if (currentRow() >= 0)
        Name_Conf = currentName();
}

void TFOpenConf::Duplicate_Configuration()
{
    const QString name = currentName();
    if (name.isEmpty())
        return;
    QString created;
    // The suggested name is the source name passed through freeConfigurationName. The action runs
    // inside exec while these locals live; `created` is set only on success, and returning
    // r.message keeps the dialog open on failure.
    const bool done = FConfigName->run(Str(StringId::DuplicateConfiguration), Str(StringId::NameCopy), freeConfigurationName(m_workspace.ProjectsFolder, name), [&](const QString &newName) {
        const ConfigurationResult r = duplicateConfiguration(m_workspace.ProjectsFolder, name, newName);
        if (r.ok)
            created = newName;
        return r.message;
    });
    // On cancel the source stays chosen; the folder is reread either way.
    reload(done ? created : name);
}

void TFOpenConf::Rename_Configuration()
{
    const QString name = currentName();
    if (name.isEmpty())
        return;
    QString renamed;
    QString warning;
    // A refusal keeps the dialog open with its message. On success a message is a warning, set
    // aside and shown after the dialog closes, since returning it would keep the dialog open.
    const bool done = FConfigName->run(Str(StringId::RenameConfiguration), Str(StringId::NewNameConfiguration), name, [&](const QString &newName) {
        const ConfigurationResult r = renameConfiguration(m_workspace, name, newName);
        if (!r.ok)
            return r.message;
        renamed = newName;
        warning = r.message;
        return QString();
    });
    reload(done ? renamed : name);
    if (!warning.isEmpty())
        showErrorMessage(this, warning);
}

void TFOpenConf::Delete_Configuration()
{
    const QString name = currentName();
    if (name.isEmpty() || !askYesNo(this, Str(StringId::MoveConfigurationTrash).arg(name)))
        return;
    // The row is taken before the removal, to choose the line that moves into its place.
    const int row = currentRow();
    ConfigurationResult r = moveConfigurationToTrash(m_workspace, name);
    // A failure with a non-empty trashReason leads to offering permanent deletion; any other
    // failure goes straight to the error below.
    if (!r.ok && !r.trashReason.isEmpty()) {
        // No trash here: deleting for good is offered, never done without a clear Yes.
        if (!askYesNo(this, Str(StringId::DeletePermanentlyNoTrash).arg(name, r.trashReason))) {
            reload(name);
            return;
        }
        r = deleteConfigurationPermanently(m_workspace, name);
    }
    if (!r.ok) {
        showErrorMessage(this, r.message);
        reload(name);
        return;
    }
    // The line that took its place is chosen next.
    Load_Existing_Configuration();
    Model->setConfigurations(m_workspace.ProjectsFolder, SL);
    // For example, deleting the last of five rows, row 4, leaves four rows and chooses row 3.
    // Deleting the only row gives min(0, -1) = -1, which clears the choice.
    setCurrentRow(std::min(row, Model->rowCount() - 1));
    Name_Conf = currentName();
    updateButtons();
}

void TFOpenConf::Export_Configuration()
{
    const QString name = currentName();
    if (name.isEmpty())
        return;
    // Suggests the name with .zip in the user's documents folder.
    const QString suggested =
        joinPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), name + QStringLiteral(".zip"));
    const QString path = AskExportPath ? AskExportPath(suggested) : QString();
    if (path.isEmpty())
        return;
    const ConfigurationResult r = exportConfiguration(m_workspace.ProjectsFolder, name, path);
    // Success is silent; only a failure shows its message.
    if (!r.ok)
        showErrorMessage(this, r.message);
}

void TFOpenConf::Import_Configuration()
{
    const QString path = AskImportPath ? AskImportPath() : QString();
    if (path.isEmpty())
        return;
    // The archive is checked first: a file that is not one is refused before a name is asked for.
    ConfigurationArchive archive;
    const ConfigurationResult read = readConfigurationArchive(path, &archive);
    if (!read.ok) {
        showErrorMessage(this, read.message);
        return;
    }
    QString imported;
    // The suggested name is the archive's own name passed through freeConfigurationName.
    // `imported` is filled by importConfiguration and is what reload chooses afterwards.
    const bool done = FConfigName->run(Str(StringId::ImportConfiguration), Str(StringId::NameImportedConfiguration), freeConfigurationName(m_workspace.ProjectsFolder, archive.name), [&](const QString &name) {
        // An empty name is refused here, before any import is tried.
        if (name.isEmpty())
            return Str(StringId::ConfigurationNameEmpty);
        const ConfigurationResult r = importConfiguration(m_workspace.ProjectsFolder, path, name, &imported);
        return r.ok ? QString() : r.message;
    });
    // When the dialog is cancelled, the row chosen before the import stays chosen.
    reload(done ? imported : currentName());
}
