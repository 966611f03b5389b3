/*
 * Runs the network update wizard. Page 1 takes an IPv4 address in four fields and checks that a
 * device answers there; page 2 picks what to send, and Update starts the updater on the checked
 * address. Esegui_Ping and m_checkedAddress record a check that passed, and any edit of the
 * address clears them. Next runs a check first when none has passed, then moves on by itself once
 * the device is found. While a check runs, the address fields, Ping, Next and Cancel are disabled,
 * and closing is refused. The launcher's callback shows the outcome and closes the wizard on
 * success.
 */
#include "UBootTCP.h"

#include "MessageBoxes.h"
#include "PictureButton.h"
#include "SendChecks.h"
#include "SendOutcomeBox.h"
#include "UComon.h"
#include "ULanguage.h"
#include "UpdaterLauncher.h"
#include "UpdateOptionsPage.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <utility>

TFBootTCP::TFBootTCP(Workspace &workspace, UpdaterLauncher &launcher, QWidget *parent)
    : TDialogFrame(parent)
    , m_workspace(workspace)
    , m_launcher(launcher)
{
    setObjectName(QStringLiteral("FBootTCP"));
    // FormCreate
    L_SW_Code->setText(SoftwareCode);
    setClientSize(350, 233, true);
    P_Content->setFont(updateDialogFont());

    // Positions are client coordinates less the 69 px of the title band.
    L_IP_Address = new QLabel(P_Content);
    L_IP_Address->move(16, 75 - kTitleBandHeight);
    // Pointers to the members let one loop create each field and store it in its own member.
    QLineEdit **fields[4] = {&E_IP1, &E_IP2, &E_IP3, &E_IP4};
    const int fieldLefts[4] = {35, 91, 147, 203};
    for (int i = 0; i < 4; ++i) {
        auto *e = new QLineEdit(QStringLiteral("0"), P_Content);
        e->setObjectName(QStringLiteral("E_IP%1").arg(i + 1));
        // The fields start at x 35, 91, 147 and 203 and are 41 px wide, leaving 15 px gaps for the
        // dots placed at 83, 139 and 195.
        e->setGeometry(fieldLefts[i], 97 - kTitleBandHeight, 41, 22);
        *fields[i] = e;
    }
    // A check belongs to the address it checked: any edit of a field undoes it.
    for (QLineEdit *e : {E_IP1, E_IP2, E_IP3, E_IP4})
        connect(e, &QLineEdit::textChanged, this, &TFBootTCP::addressEdited);
    // Enter in the address runs the check, as Ping does.
    for (QLineEdit *e : {E_IP1, E_IP2, E_IP3, E_IP4})
        connect(e, &QLineEdit::returnPressed, this, &TFBootTCP::LbButton1Click);
    // Only the first three fields take the filter, because the dot moves focus to a following
    // field and E_IP4 has none.
    E_IP1->installEventFilter(this);
    E_IP2->installEventFilter(this);
    E_IP3->installEventFilter(this);
    QLabel **dots[3] = {&Label2, &Label3, &Label4};
    const int dotLefts[3] = {83, 139, 195};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(QStringLiteral("."), P_Content);
        l->move(dotLefts[i], 105 - kTitleBandHeight);
        *dots[i] = l;
    }
    L_Ping = new QLabel(P_Content);
    L_Ping->move(16, 136 - kTitleBandHeight);
    Btn_Ping = new TLbButton(P_Content);
    Btn_Ping->setObjectName(QStringLiteral("Btn_Ping"));
    Btn_Ping->setGlyph(Glyphs::ping());
    Btn_Ping->setFont(updateDialogFont());
    Btn_Ping->setGeometry(35, 155 - kTitleBandHeight, 100, 28);
    connect(Btn_Ping, &QPushButton::clicked, this, &TFBootTCP::LbButton1Click);
    LPing = new QLabel(P_Content);
    LPing->setObjectName(QStringLiteral("LPing"));
    QFont boldFont = updateDialogFont();
    boldFont.setBold(true);
    LPing->setFont(boldFont);
    LPing->move(151, 163 - kTitleBandHeight);

    // The check is a child of the dialog: replies set ping_ through PingReply, and its end runs
    // showCheckResult.
    m_check = new ConnectionCheck(this);
    connect(m_check, &ConnectionCheck::replied, this, &TFBootTCP::PingReply);
    connect(m_check, &ConnectionCheck::finished, this, &TFBootTCP::showCheckResult);

    static_cast<UpdateOptionsControls &>(*this) = createUpdateOptionsPage(this);
    // Cancel goes through the reject override, so it is blocked while a check runs.
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBootTCP::reject);
    connect(Btn_Back, &QPushButton::clicked, this, [this] { showPage(1); });
    connect(Btn_Next, &QPushButton::clicked, this, &TFBootTCP::LbButton2Click);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBootTCP::LbButton4Click);

    Set_Lang();
    showPage(1);
}

void TFBootTCP::Set_Lang()
{
    setWindowTitle(Str(57));
    L_SW_Desc->setText(Str(57));
    L_Ping->setText(Str(59));
    L_Ping->adjustSize();
    Btn_Ping->setText(Str(60));
    Btn_Cancel->setText(Str(61));
    Btn_Back->setText(Str(StringId::Back));
    Btn_Next->setText(Str(62));
    L_Options->setText(Str(63));
    L_Options->adjustSize();
    CB_Firmware->setText(Str(64));
    CB_Read_Firm->setText(Str(65));
    CB_Conf->setText(Str(66));
    CB_Read_Conf->setText(Str(67));
    for (QCheckBox *cb : {CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        cb->adjustSize();
    Btn_Update->setText(Str(68));
    const QFontMetrics fm(Btn_Update->font());
    // The Update button is as wide as its text plus 46 px, as in the serial and USB wizard.
    Btn_Update->setGeometry(16, 7, fm.horizontalAdvance(Btn_Update->text()) + 46, 26);
    // Redraws the current page, so a language change keeps the user where they were.
    showPage(m_page);
}

void TFBootTCP::showEvent(QShowEvent *event)
{
    TDialogFrame::showEvent(event);
    FormShow();
}

void TFBootTCP::showPage(int page)
{
    m_page = page;
    const bool first = page == 1;
    for (QWidget *w : std::initializer_list<QWidget *> {L_IP_Address, E_IP1, E_IP2, E_IP3, E_IP4, Label2, Label3,
                                                        Label4, L_Ping, Btn_Ping, LPing})
        w->setVisible(first);
    for (QWidget *w : std::initializer_list<QWidget *> {L_Options, CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf})
        w->setVisible(!first);
    showUpdateBand(this, *this, page, 233);
}

void TFBootTCP::FormShow()
{
    showPage(1);
    LPing->clear();
    QString p1, p2, p3, p4;
    const QString &LastIpAddress = m_workspace.LastIpAddress;
    // When LastIpAddress is empty or Valid_IP rejects it, the fields keep what they already hold.
    if (!LastIpAddress.isEmpty() && Valid_IP(LastIpAddress, p1, p2, p3, p4)) {
        E_IP1->setText(p1);
        E_IP2->setText(p2);
        E_IP3->setText(p3);
        E_IP4->setText(p4);
    }
    L_IP_Address->setText(Str(58) + QStringLiteral("VU42893"));
    L_IP_Address->adjustSize();
    // The check state is cleared after the fields are filled, so no earlier check survives a new
    // showing, whatever the setText calls above triggered through addressEdited.
    Esegui_Ping = false;
    m_nextAfterCheck = false;
    m_checkedAddress.clear();
    E_IP1->setFocus();
}

bool TFBootTCP::eventFilter(QObject *watched, QEvent *event)
{
    // Only a key press whose text is "." is taken over; every other event goes on to the base
    // filter.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String(".")) {
        QLineEdit *next = nullptr;
        if (watched == E_IP1)
            next = E_IP2;
        else if (watched == E_IP2)
            next = E_IP3;
        else if (watched == E_IP3)
            next = E_IP4;
        if (next) {
            // The dot is never inserted; it moves on when the next field can take the focus.
            if (next->isVisible() && next->isEnabled())
                next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return TDialogFrame::eventFilter(watched, event);
}

QString TFBootTCP::typedAddress() const
{
    return E_IP1->text() + QLatin1Char('.') + E_IP2->text() + QLatin1Char('.') + E_IP3->text() + QLatin1Char('.')
         + E_IP4->text();
}

void TFBootTCP::PingReply(const EchoResult &reply)
{
    // ping_ is 1 for an answer that carried bytes and 2 for anything else; LbButton1Click sets it
    // to 0 before each check.
    ping_ = (reply.status == EchoResult::Status::Answered && reply.bytes > 0) ? 1 : 2;
}

void TFBootTCP::LbButton1Click()
{
    // A second press while a check runs is ignored.
    if (m_check->isRunning())
        return;
    Esegui_Ping = false;
    ping_ = 0;
    m_checkedAddress.clear();
    // The window stays live while the check runs; presses of these buttons meanwhile are not
    // taken, and the address it checks cannot change under it.
    for (QWidget *w : std::initializer_list<QWidget *> {Btn_Ping, Btn_Next, Btn_Cancel, E_IP1, E_IP2, E_IP3, E_IP4})
        w->setEnabled(false);
    // The address is kept as it was at the start of the check, so the result belongs to that
    // address.
    m_checkingAddress = typedAddress();
    m_check->start(m_checkingAddress, Ping, PingTiming);
}

void TFBootTCP::showCheckResult(const ConnectionCheckResult &result)
{
    // Red is the default; only Found switches to green.
    QColor colour(255, 0, 0);
    switch (result.outcome) {
    case ConnectionCheckResult::Outcome::Found:
        // Found counts as passed only when canonicalIPv4 accepts the checked address; it writes
        // the address that Next and Update then use into m_checkedAddress.
        Esegui_Ping = canonicalIPv4(m_checkingAddress, &m_checkedAddress);
        LPing->setText(Str(69));
        colour = QColor(0, 128, 0);
        break;
    case ConnectionCheckResult::Outcome::NotFound:
        LPing->setText(Str(70));
        break;
    case ConnectionCheckResult::Outcome::Failed:
        LPing->setText(Str(71));
        LPing->setToolTip(result.error);
        break;
    }
    // The error tooltip stays only for Failed, so an older error does not linger on a new result.
    if (result.outcome != ConnectionCheckResult::Outcome::Failed)
        LPing->setToolTip(QString());
    QPalette pal = LPing->palette();
    pal.setColor(QPalette::WindowText, colour);
    LPing->setPalette(pal);
    LPing->adjustSize();

    for (QWidget *w : std::initializer_list<QWidget *> {Btn_Ping, Btn_Next, Btn_Cancel, E_IP1, E_IP2, E_IP3, E_IP4})
        w->setEnabled(true);
    // Next asked for this check: it goes on once the device is found; otherwise the result above says why not.
    if (std::exchange(m_nextAfterCheck, false) && Esegui_Ping)
        LbButton2Click();
}

void TFBootTCP::addressEdited()
{
    // Nothing needs undoing when no check has passed. The fields are disabled during a check, so
    // the first test guards only programmatic changes.
    if (m_check->isRunning() || !Esegui_Ping)
        return;
    Esegui_Ping = false;
    m_checkedAddress.clear();
    LPing->clear();
}

void TFBootTCP::LbButton2Click()
{
    // Next is ignored while a check runs; its result will decide.
    if (m_check->isRunning())
        return;
    if (!Esegui_Ping) {
        // Nothing checked this address yet: check it now rather than call the device missing.
        m_nextAfterCheck = true;
        LbButton1Click();
        return;
    }
    showPage(2);
    // Only an address that passed a check is remembered, so FormShow restores it on the next
    // showing.
    m_workspace.LastIpAddress = m_checkedAddress;
}

// Builds the same request as the serial and USB wizard, with the checked device address in place
// of a port. It also sets a wait time and a retry notice for the updater lock.
SendRequest TFBootTCP::sendRequest() const
{
    SendRequest request;
    request.way = SendWay::Network;
    request.origin = QStringLiteral("windows");
    request.programFolder = m_workspace.ProgramFolder;
    request.masterFolder = m_workspace.MasterFolder;
    request.configFolder = m_workspace.ConfigFolder;
    request.deviceAddress = m_checkedAddress;
    request.firmware = CB_Firmware->isChecked();
    request.readFirmware = CB_Read_Firm->isChecked();
    request.configuration = CB_Conf->isChecked();
    request.readConfiguration = CB_Read_Conf->isChecked();
    request.banks = Banks;
    request.updaterLock.waitMs = kWindowLockWaitMs;
    request.updaterLock.tellRetry = true;
    return request;
}

void TFBootTCP::LbButton4Click()
{
    // Only an address a check found a device at is handed over.
    if (m_checkedAddress.isEmpty()) {
        showErrorMessage(this, Str(72));
        return;
    }
    // A send that succeeded ends the job of the wizard: it closes once the outcome is read. Any other
    // outcome leaves it open on this page for another try.
    const Status started = m_launcher.Start_Program(sendRequest(), [this](const SendReport &report) {
        showSendOutcome(this, report);
        if (report.outcome == SendOutcome::Succeeded && isVisible())
            accept();
    });
    // A failed start with an empty message shows nothing here.
    if (!started && !started.message().isEmpty())
        showErrorMessage(this, started.message());
}

void TFBootTCP::reject()
{
    // Escape and Cancel do nothing while a check runs, so the check always ends in showCheckResult
    // with the dialog open.
    if (m_check->isRunning())
        return;
    TDialogFrame::reject();
}

void TFBootTCP::closeEvent(QCloseEvent *event)
{
    // The close box is refused for the same reason as reject.
    if (m_check->isRunning()) {
        event->ignore();
        return;
    }
    TDialogFrame::closeEvent(event);
}
