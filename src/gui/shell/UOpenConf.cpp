#include "UOpenConf.h"

#include "PictureButton.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QDir>

QStringList listConfigurations(const QString &projectsFolder)
{
    QDir dir(projectsFolder);
    if (!dir.exists())
        return {};
    return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

TFOpenConf::TFOpenConf(const Workspace &workspace, QWidget *parent)
    : TDialogFrame(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("FOpenConf"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    L_SW_Code->setText(SoftwareCode);

    Label1 = new QLabel(P_Content);
    Label1->move(16, 8);
    ListBox1 = new QListWidget(P_Content);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TFOpenConf::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    Btn_OK = addBandButton(QString(), Glyphs::ok());
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = addBandButton(QString(), Glyphs::cancel());
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumSize(300, 240);
    setClientSize(377, 351, false);
    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    setWindowTitle(Str(33));
    L_SW_Desc->setText(Str(34));
    Label1->setText(Str(35));
    Label1->adjustSize();
    Btn_OK->setText(Str(36));
    Btn_Cancel->setText(Str(37));
    setClientSize(width(), height(), false);
}

void TFOpenConf::resizeEvent(QResizeEvent *event)
{
    TDialogFrame::resizeEvent(event);
    // The list grows with the window.
    ListBox1->setGeometry(16, 28, qMax(0, P_Content->width() - 32), qMax(0, P_Content->height() - 36));
}

void TFOpenConf::Load_Existing_Configuration()
{
    SL = listConfigurations(m_workspace.ProjectsFolder);
}

int TFOpenConf::Search_Open_Conf(const QString &name) const
{
    // Letters a to z compare without regard to case; everything else exactly.
    auto fold = [](const QString &s) {
        QString out = s;
        for (QChar &c : out)
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + 32);
        return out;
    };
    const QString wanted = fold(name);
    for (int i = 0; i < SL.size(); ++i)
        if (fold(SL.at(i)) == wanted)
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
    Load_Existing_Configuration();
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(SL);

    QString active;
    const QString &ConfigFolder = m_workspace.ConfigFolder;
    const QString &ProjectsFolder = m_workspace.ProjectsFolder;
    if (!ConfigFolder.isEmpty() && ConfigFolder.startsWith(ProjectsFolder))
        active = ConfigFolder.mid(ProjectsFolder.size() + 1);
    const int found = Search_Open_Conf(active);
    Name_Conf.clear();
    if (found >= 0) {
        ListBox1->setCurrentRow(found);
        Name_Conf = SL.at(found);
    } else if (!SL.isEmpty()) {
        ListBox1->setCurrentRow(0);
        Name_Conf = SL.at(0);
    }
    ListBox1->setFocus();
}

void TFOpenConf::ListBox1Click()
{
    const QListWidgetItem *item = ListBox1->currentItem();
    if (item && item->isSelected())
        Name_Conf = item->text();
}
