/*
 * Edits one parameter file in a resizable dialog of six collapsible sections whose controls are
 * generated from the parameter table and bound by element Id in m_control. values() reads every
 * bound control into a ParameterSet. parameterLayout of that set decides which Wi-Fi rows show,
 * which boxes are enabled and whether the Wi-Fi and Ethernet sections are usable; Move_GroupBoxs
 * re-applies it after each change that can alter it. showWarningMarks tints boxes from fieldMarks
 * on each edit. Showing loads the file; OK validates, asks about lint findings and saves, while
 * Cancel and the close box ask before discarding edits.
 */
#include "UParGen2.h"

#include "CollapsibleSections.h"
#include "ConfigurationLint.h"
#include "MessageBoxes.h"
#include "ParameterLint.h"
#include "PictureButton.h"
#include "UComon.h"
#include "ULanguage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>

#include <limits>

using namespace Par;

namespace {

// Vertical distance between consecutive rows: a row sits 28 pixels under the one before.
constexpr int kRowStep = 28;
constexpr int kCaptionX = 14;
constexpr int kValueX = 191;
// The value column runs from 191 to 429 (191 + 238); the narrower widths below are chosen to end
// on that same right edge.
constexpr int kValueWidth = 238;
constexpr int kOctetWidth = 55;
constexpr int kOctetPitch = 61;  // 191, 252, 313, 374
constexpr int kEditHeight = 21;
constexpr int kComboHeight = 22;
constexpr int kCheckHeight = 17;
// A full-width check box reaches from the caption column to the value column's right edge: 191 +
// 238 - 14 = 415 pixels.
constexpr int kCheckWidth = kValueX + kValueWidth - kCaptionX;
// The idle-time box starts here instead of at kValueX; with its width of 177 it still ends at 429.
constexpr int kCommunicationX = 252;
// Starting at 14, a Gateway check box ends at 189, just before the first octet box at 191.
constexpr int kGatewayCheckWidth = 175;
// Left edge of the indented Cancel check box, whose width is cut by the 20 pixels of indent so it
// too ends at 429.
constexpr int kIndentX = 34;
// Smallest client size in English; fitTexts adds the extra width a translation needs.
constexpr int kFormWidth = 460;
constexpr int kFormHeight = 600;

} // namespace

// One row of a section: widgets placed at fixed offsets from the row's top, moving
// and showing together.
struct TFParGen2::Row
{
    // Each widget with its offset: x is absolute within the section, y is relative to the row's
    // top.
    QList<QPair<QWidget *, QPoint>> items;
    // The row's last y, kept so fitTexts can re-place it with a new shift.
    int top = 0;
    int shift = 0;  // how far the value column moved right for longer captions
    void add(QWidget *w, int x, int dy) { items.append({w, QPoint(x, dy)}); }
    // Only items in the value column (x at or right of 191) take the shift, while captions and
    // Gateway check boxes at 14 stay. With shift 20, an octet at 252 moves to 272.
    void place(int y)
    {
        top = y;
        for (const auto &it : std::as_const(items))
            it.first->move(it.second.x() + (it.second.x() >= kValueX ? shift : 0), y + it.second.y());
    }
    // Hides or shows every item of the row together; RePosition_Object_WiFi2 uses it for rows the
    // layout leaves out.
    void setShown(bool shown)
    {
        for (const auto &it : std::as_const(items))
            it.first->setVisible(shown);
    }
    // The widget whose bottom is lowest: a section ends under it.
    QWidget *lowestItem() const
    {
        // items must not be empty; each row built in createControls gets its caption or check box
        // before it is used.
        QWidget *lowest = items.first().first;
        for (const auto &it : items)
            if (it.first->geometry().bottom() > lowest->geometry().bottom())
                lowest = it.first;
        return lowest;
    }
};

// Everything is built here; values are loaded only when the dialog is shown (see showEvent).
TFParGen2::TFParGen2(const Workspace &workspace, QWidget *parent)
    : TDialogFrame(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("FParGen2"));
    FormCreate();
}

TFParGen2::~TFParGen2()
{
    // Removes the application-wide filter when the dialog is destroyed while still shown.
    if (m_wheelFilter)
        qApp->removeEventFilter(this);
    // The Row objects are plain allocations owned by this list; their widgets belong to their Qt
    // parents and are not deleted here.
    qDeleteAll(m_rows);
}

void TFParGen2::FormCreate()
{
    L_SW_Code->setText(SoftwareCode);
    setClientSize(kFormWidth, kFormHeight, false);
    // The user may make it larger; 460 x 600 (or the width longer texts need) is its smallest size.
    setWindowFlags(windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint);
    setMinimumSize(kFormWidth, kFormHeight);

    Btn_OK = addBandButton(QString(), Glyphs::ok());
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = addBandButton(QString(), Glyphs::cancel());
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // Enter and Escape mean nothing here: neither button is a default.
    for (TLbButton *b : {Btn_OK, Btn_Cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(Btn_OK, &QPushButton::clicked, this, [this] { Btn_OKClick(); });
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { Btn_CancelClick(); });

    // The section group fills the content area, and resizeEvent keeps it doing so when the window
    // is resized.
    CPG = new TCategoryPanelGroup(P_Content);
    CPG->setGeometry(0, 0, 460, 600 - kTitleBandHeight - kButtonBandHeight);

    // The order matters. Controls must exist before the panels are ordered and laid out, and
    // Set_Lang comes last because it measures the captions it has just set.
    createControls();
    Order_TAB_Panels();
    Move_GroupBoxs();
    Set_Lang();
}

void TFParGen2::resizeEvent(QResizeEvent *event)
{
    TDialogFrame::resizeEvent(event);
    // CPG may not exist yet: FormCreate sets the client size before it creates the group.
    if (CPG)
        CPG->setGeometry(P_Content->rect());
}

void TFParGen2::fitTexts()
{
    // The caption column widens for the longest caption, the value column moves right with it, and
    // check boxes take the width their text needs; the window widens by as much as the widest row grew.
    // In English everything stands where it always stood.
    auto textWidth = [](const QWidget *w, const QString &text) {
        return QFontMetrics(w->font()).horizontalAdvance(text);
    };
    int shift = 0;
    QList<QLabel *> captions {L_Select_Device_New, L_OperationMode_OperationMode};
    for (const auto &pair : std::as_const(m_captionLabels))
        if (pair.first != L_Modbus_Master_Communication)
            captions << pair.first;
    // Example: a caption 200 pixels wide needs 200 + 6 - 177 = 29 more pixels, so every value
    // moves right by 29; captions that fit give a negative need and change nothing.
    for (QLabel *l : std::as_const(captions))
        shift = qMax(shift, textWidth(l, l->text()) + 6 - (kValueX - kCaptionX));
    // The idle time's box starts further right to leave room for its longer caption.
    shift = qMax(shift, textWidth(L_Modbus_Master_Communication, L_Modbus_Master_Communication->text()) + 6
                            - (kCommunicationX - kCaptionX));
    // A Gateway check box stands beside its address boxes.
    for (QCheckBox *c : {CB_ModbusTCPSlave_GAT, CB_WiFi2_IP1_En_GAT, CB_WiFi2_IP2_En_GAT})
        shift = qMax(shift, c->sizeHint().width() - kGatewayCheckWidth);
    // Clamped at 0, so when every caption fits, as in English, nothing moves.
    m_valueShift = qMax(0, shift);

    // extra is how much wider the window becomes. It is at least the shift, or more when an
    // ordinary check box's text overflows its 415 pixels, with Cancel also counting its 20-pixel
    // indent.
    int extra = m_valueShift;
    for (QWidget *w : m_control) {
        auto *c = qobject_cast<QCheckBox *>(w);
        if (!c || c == CB_ModbusTCPSlave_GAT || c == CB_WiFi2_IP1_En_GAT || c == CB_WiFi2_IP2_En_GAT)
            continue;
        const int indent = c == CB_ModbusTCPSlave_CancTwoByte ? kIndentX - kCaptionX : 0;
        extra = qMax(extra, c->sizeHint().width() + indent - kCheckWidth);
    }
    // Captions grow to end 4 pixels before the shifted value column: 173 + shift pixels.
    const int captionWidth = kValueX + m_valueShift - kCaptionX - 4;
    for (QLabel *l : std::as_const(captions))
        l->resize(captionWidth, l->height());
    L_Modbus_Master_Communication->resize(kCommunicationX + m_valueShift - kCaptionX - 4,
                                          L_Modbus_Master_Communication->height());
    // The two Wi-Fi headings span the widened full width, as the ordinary check boxes do.
    for (QLabel *heading : {L_WiFi2_IP1, L_WiFi2_IP2})
        heading->resize(kCheckWidth + extra, heading->height());
    for (QWidget *w : m_control) {
        auto *c = qobject_cast<QCheckBox *>(w);
        if (!c)
            continue;
        if (c == CB_ModbusTCPSlave_GAT || c == CB_WiFi2_IP1_En_GAT || c == CB_WiFi2_IP2_En_GAT)
            c->resize(kGatewayCheckWidth + m_valueShift, c->height());
        else
            c->resize(kCheckWidth + extra - (c == CB_ModbusTCPSlave_CancTwoByte ? kIndentX - kCaptionX : 0),
                      c->height());
    }
    // Rows are re-placed at their stored tops, so only their x positions change.
    for (Row *row : std::as_const(m_rows)) {
        row->shift = m_valueShift;
        row->place(row->top);
    }
    // Example: a check box text needing 450 pixels gives extra 35 and a minimum width of 495.
    const int width = kFormWidth + extra;
    setMinimumSize(width, kFormHeight);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The window is resized when it is narrower than needed or when the extra width changed, so
    // switching back to a shorter language also narrows it to the new minimum.
    if (this->width() < width || m_extraWidth != extra)
        resize(width, qMax(height(), kFormHeight));
    m_extraWidth = extra;
}

void TFParGen2::createControls()
{
    // Each section is a collapsible panel in CPG; its caption comes later from setSectionCaptions.
    auto section = [this](const char *name) {
        TCategoryPanel *p = CPG->addPanel(QString());
        p->setObjectName(QLatin1String(name));
        return p;
    };
    CP_Select_Device_New = section("CP_Select_Device_New");
    CP_Ethernet_Connection = section("CP_Ethernet_Connection");
    CP_Operation_Mode_893 = section("CP_Operation_Mode_893");
    CP_Modbus_Master = section("CP_Modbus_Master");
    CP_Modbus_TCP_Slave = section("CP_Modbus_TCP_Slave");
    CP_WiFi2 = section("CP_WiFi2");

    // The controls of the elements: name, list entries and limits come from the parameter
    // table, and each control is bound to its element as it is made.
    auto contentOf = [this](Id id) {
        // Wi-Fi elements and any element without a section land in the Wi-Fi panel.
        switch (element(id).section) {
        case Section::SelectDevice: return CP_Select_Device_New->content();
        case Section::EthernetConnection: return CP_Ethernet_Connection->content();
        case Section::OperationMode: return CP_Operation_Mode_893->content();
        case Section::ModbusMaster: return CP_Modbus_Master->content();
        case Section::ModbusTCPSlave: return CP_Modbus_TCP_Slave->content();
        case Section::WiFi:
        case Section::None: break;
        }
        return CP_WiFi2->content();
    };
    // m_control is the one map from element Id to widget: values, setValues, Set_Lang and the
    // warning marks all walk it.
    auto bind = [this](Id id, QWidget *w) {
        w->setObjectName(QLatin1String(element(id).control));
        m_control[id] = w;
    };
    auto label = [](QWidget *parent, const QString &name) {
        auto *l = new QLabel(parent);
        l->setObjectName(name);
        // 191 - 14 - 4 = 173 pixels: a caption ends 4 pixels before the value column.
        l->resize(kValueX - kCaptionX - 4, 17);
        return l;
    };
    // A row's caption label, captioned from the element it stands for.
    auto captionLabel = [&](Id id, const QString &name) {
        QLabel *l = label(contentOf(id), name);
        // Only labels whose element has a caption are recorded; Set_Lang and fitTexts work from
        // that list.
        if (element(id).caption)
            m_captionLabels.append({l, id});
        return l;
    };
    auto edit = [&](Id id, int width = kValueWidth) {
        auto *e = new QLineEdit(contentOf(id));
        bind(id, e);
        e->resize(width, kEditHeight);
        ValueRange range;
        // A Characters range caps typing at its upper bound: a range up to 32 allows 32
        // characters.
        if (allowedRange(id, &range) && range.unit == Unit::Characters)
            e->setMaxLength(int(range.high));
        else
            // A value from a document is kept whole, however long: cut at the box's default
            // 32767 characters, "000...0300" would pass the checks as 0 and be saved so.
            e->setMaxLength(std::numeric_limits<int>::max());
        // Every keystroke goes through On_Change, which marks the form changed and refreshes the
        // warning marks.
        connect(e, &QLineEdit::textChanged, this, [this, e] { On_Change(e); });
        return e;
    };
    auto combo = [&](Id id) {
        auto *c = new QComboBox(contentOf(id));
        bind(id, c);
        c->setEditable(false);
        c->resize(kValueWidth, kComboHeight);
        // Lists of fixed texts are filled once; those from the string table by Set_Lang.
        const ListEntries &list = element(id).list;
        // Fixed lists are Latin-1 texts from the table, added once; a list without fixed entries
        // stays empty until Set_Lang fills it.
        if (list.fixed) {
            for (int i = 0; i < list.size; ++i)
                c->addItem(QString::fromLatin1(list.fixed[i]));
        }
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] { On_Change(c); });
        return c;
    };
    auto check = [&](Id id, int width = kCheckWidth) {
        auto *c = new QCheckBox(contentOf(id));
        bind(id, c);
        c->resize(width, kCheckHeight);
        connect(c, &QCheckBox::toggled, this, [this, c] { On_Click(c); });
        return c;
    };
    // The four octet boxes of an address from element `first` on, with dots between
    // them; `boxes` gets them in order.
    auto octets = [&](Id first, QLineEdit **boxes, Row *row) {
        // Expects the four octets of an address to be four consecutive Ids starting at first.
        for (int i = 0; i < 4; ++i) {
            boxes[i] = edit(Id(first + i), kOctetWidth);
            // Boxes stand at 191, 252, 313 and 374, 3 pixels above the row's top like every value
            // widget placed by labelRow.
            row->add(boxes[i], kValueX + i * kOctetPitch, -3);
            if (i < 3) {
                // A dot fills the 6-pixel gap after each of the first three boxes, the first from
                // 246 to 252.
                auto *dot = new QLabel(QStringLiteral("."), contentOf(first));
                dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
                dot->resize(kOctetPitch - kOctetWidth, kEditHeight - 4);
                row->add(dot, kValueX + kOctetWidth + i * kOctetPitch, -3);
            }
        }
    };
    auto newRow = [this] {
        m_rows.append(new Row);
        return m_rows.last();
    };
    // The caption sits at the row's top and the value 3 pixels higher. The row is placed at once,
    // so items added afterwards need another place call.
    auto labelRow = [&](QLabel *l, QWidget *value, int y, int x = kValueX) {
        Row *r = newRow();
        r->add(l, kCaptionX, 0);
        if (value)
            r->add(value, x, -3);
        r->place(y);
        return r;
    };

    // 1. Select Device
    L_Select_Device_New = captionLabel(Device_Select, QStringLiteral("L_Select_Device_New"));
    CB_Select_Device_New = combo(Device_Select);
    labelRow(L_Select_Device_New, CB_Select_Device_New, 12);

    // 2. Ethernet Connection: fixed places, never re-laid.
    L_EthConn_Device_Name = captionLabel(Eth_Conn_Device_Name, QStringLiteral("L_EthConn_Device_Name"));
    E_EthConn_Device_Name = edit(Eth_Conn_Device_Name);
    labelRow(L_EthConn_Device_Name, E_EthConn_Device_Name, 12);
    CB_EthConn_En_DHCP_Cable = check(Eth_Conn_DHCP_Cable);
    CB_EthConn_En_DHCP_Cable->move(kCaptionX, 40);
    CB_EthConn_En_DHCP_WiFi = check(Eth_Conn_DHCP_WiFi);
    CB_EthConn_En_DHCP_WiFi->move(kCaptionX, 68);
    CB_EthConn_Enable_DNS = check(Eth_Conn_Enable_DNS);
    CB_EthConn_Enable_DNS->move(kCaptionX, 96);
    L_EthConn_Pri_DNS = captionLabel(Eth_Conn_Primary_DNS1, QStringLiteral("L_EthConn_Pri_DNS"));
    Row *r = labelRow(L_EthConn_Pri_DNS, nullptr, 124);
    octets(Eth_Conn_Primary_DNS1, E_EthConn_Pri_DNS_IP, r);
    // labelRow placed only the caption; this second call positions the octet boxes just added.
    r->place(124);
    L_EthConn_Sec_DNS = captionLabel(Eth_Conn_Secondary_DNS1, QStringLiteral("L_EthConn_Sec_DNS"));
    r = labelRow(L_EthConn_Sec_DNS, nullptr, 152);
    octets(Eth_Conn_Secondary_DNS1, E_EthConn_Sec_DNS_IP, r);
    r->place(152);
    // This section is never re-laid, so its height is fixed here, ending under the secondary DNS
    // boxes.
    fitSection(CP_Ethernet_Connection, E_EthConn_Sec_DNS_IP[0]);

    // 3. Operation Mode
    L_OperationMode_OperationMode = captionLabel(MODE, QStringLiteral("L_OperationMode_OperationMode"));
    CB_OperationMode_OperationMode = combo(MODE);
    labelRow(L_OperationMode_OperationMode, CB_OperationMode_OperationMode, 12);

    // 4. Modbus Master
    L_Modbus_Master_Serial = captionLabel(SEL_SER, QStringLiteral("L_Modbus_Master_Serial"));
    CB_Modbus_Master_Serial = combo(SEL_SER);
    L_Modbus_Master_Baudrate = captionLabel(BAUD, QStringLiteral("L_Modbus_Master_Baudrate"));
    CB_Modbus_Master_Baudrate = combo(BAUD);
    L_Modbus_Master_Parity = captionLabel(PARITY, QStringLiteral("L_Modbus_Master_Parity"));
    CB_Modbus_Master_Parity = combo(PARITY);
    L_Modbus_Master_RS485StopBits = captionLabel(StopBit_RS485, QStringLiteral("L_Modbus_Master_RS485StopBits"));
    CB_Modbus_Master_RS485StopBits = combo(StopBit_RS485);
    L_Modbus_Master_DataBits = captionLabel(DATABITS, QStringLiteral("L_Modbus_Master_DataBits"));
    CB_Modbus_Master_DataBits = combo(DATABITS);
    L_Modbus_Master_TimeOut = captionLabel(TIME_OUT, QStringLiteral("L_Modbus_Master_TimeOut"));
    E_Modbus_Master_TimeOut = edit(TIME_OUT);
    L_Modbus_Master_Communication = captionLabel(Delay_From_Last_Byte, QStringLiteral("L_Modbus_Master_Communication"));
    // The idle-time caption gets 234 pixels instead of 173, matching its box at 252.
    L_Modbus_Master_Communication->resize(kCommunicationX - kCaptionX - 4, 17);
    // 177 pixels wide so the box ends at 429 like every other value.
    E_Modbus_Master_Communication = edit(Delay_From_Last_Byte, 177);
    L_Modbus_Master_Time_Between_Byte = captionLabel(Time_Between_Byte, QStringLiteral("L_Modbus_Master_Time_Between_Byte"));
    E_Modbus_Master_Time_Between_Byte = edit(Time_Between_Byte);
    CB_Modbus_Master_Filter = check(Modbus_Filter);

    // 5. Modbus TCP Slave
    L_ModbusTCPSlave_IP = captionLabel(TCP_IP1, QStringLiteral("L_ModbusTCPSlave_IP"));
    r = labelRow(L_ModbusTCPSlave_IP, nullptr, 12);
    octets(TCP_IP1, E_ModbusTCPSlave_IP, r);
    r->place(12);
    L_ModbusTCPSlave_SM = captionLabel(TCP_SUB1, QStringLiteral("L_ModbusTCPSlave_SM"));
    r = labelRow(L_ModbusTCPSlave_SM, nullptr, 40);
    octets(TCP_SUB1, E_ModbusTCPSlave_SM, r);
    r->place(40);
    // The Gateway check box stands where a caption would, with the gateway address boxes beside it
    // in the same row.
    CB_ModbusTCPSlave_GAT = check(EN_Gateway, kGatewayCheckWidth);
    r = newRow();
    r->add(CB_ModbusTCPSlave_GAT, kCaptionX, 0);
    octets(TCP_GAT1, E_ModbusTCPSlave_GAT, r);
    r->place(68);
    L_ModbusTCPSlave_Port = captionLabel(TCP_PORT, QStringLiteral("L_ModbusTCPSlave_Port"));
    E_ModbusTCPSlave_Port = edit(TCP_PORT);
    labelRow(L_ModbusTCPSlave_Port, E_ModbusTCPSlave_Port, 96);
    CB_ModbusTCPSlave_EnUDP = check(UDP_Port);
    CB_ModbusTCPSlave_EnSpecialCmd = check(Enable_AA55);
    // Narrowed by the 20-pixel indent it gets in RePosition_Object_Modbus_TCP_Slave.
    CB_ModbusTCPSlave_CancTwoByte = check(Cancel_AA55, kCheckWidth - (kIndentX - kCaptionX));
    CB_ModbusTCPSlave_NoTCPFrame = check(NoFrame_RTU_Timeout);

    // 6. Wi-Fi: rows are placed by the Wi-Fi layout.
    L_WiFi2_Type = captionLabel(WiFi_Type, QStringLiteral("L_WiFi2_Type"));
    CB_WiFi2_Type = combo(WiFi_Type);
    // Type is the one Wi-Fi row at a fixed place; every other Wi-Fi row is laid out under it by
    // slot.
    labelRow(L_WiFi2_Type, CB_WiFi2_Type, 12);
    L_WiFi2_IP1 = label(CP_WiFi2->content(), QStringLiteral("L_WiFi2_IP1"));
    L_WiFi2_IP1->resize(kCheckWidth, 17);
    // Builds the address, mask and gateway rows of one Wi-Fi address into three consecutive
    // entries of rows; setAddressEnabled relies on that order.
    auto addressRows = [&](const QString &p, Id ipFirst, QLabel *&ipLabel, QLineEdit **ip, Id smFirst,
                           QLabel *&smLabel, QLineEdit **sm, Id gatFlag, QCheckBox *&gatCheck, Id gatFirst,
                           QLineEdit **gat, Row **rows) {
        ipLabel = captionLabel(ipFirst, QStringLiteral("L_WiFi2_%1_IP").arg(p));
        rows[0] = labelRow(ipLabel, nullptr, 0);
        octets(ipFirst, ip, rows[0]);
        smLabel = captionLabel(smFirst, QStringLiteral("L_WiFi2_%1_SM").arg(p));
        rows[1] = labelRow(smLabel, nullptr, 0);
        octets(smFirst, sm, rows[1]);
        gatCheck = check(gatFlag, kGatewayCheckWidth);
        rows[2] = newRow();
        rows[2]->add(gatCheck, kCaptionX, 0);
        octets(gatFirst, gat, rows[2]);
    };
    m_wifiRow[int(WiFiRow::FirstHeading)] = labelRow(L_WiFi2_IP1, nullptr, 0);
    addressRows(QStringLiteral("IP1"), WiFi_IP1, L_WiFi2_IP1_IP, E_WiFi2_IP1_IP, WiFi_SM1, L_WiFi2_IP1_SM,
                E_WiFi2_IP1_SM, WiFi_EN_Gateway, CB_WiFi2_IP1_En_GAT, WiFi_GAT1, E_WiFi2_IP1_GAT,
                &m_wifiRow[int(WiFiRow::FirstAddress)]);
    L_WiFi2_IP2 = label(CP_WiFi2->content(), QStringLiteral("L_WiFi2_IP2"));
    L_WiFi2_IP2->resize(kCheckWidth, 17);
    m_wifiRow[int(WiFiRow::SecondHeading)] = labelRow(L_WiFi2_IP2, nullptr, 0);
    addressRows(QStringLiteral("IP2"), WiFi_IP2_IP1, L_WiFi2_IP2_IP, E_WiFi2_IP2_IP, WiFi_IP2_SM1, L_WiFi2_IP2_SM,
                E_WiFi2_IP2_SM, WiFi_IP2_EN_Gateway, CB_WiFi2_IP2_En_GAT, WiFi_IP2_GAT1, E_WiFi2_IP2_GAT,
                &m_wifiRow[int(WiFiRow::SecondAddress)]);
    L_WiFi2_SSID = captionLabel(WiFi_SSID, QStringLiteral("L_WiFi2_SSID"));
    E_WiFi2_SSID = edit(WiFi_SSID);
    m_wifiRow[int(WiFiRow::Ssid)] = labelRow(L_WiFi2_SSID, E_WiFi2_SSID, 0);
    L_WiFi2_Password = captionLabel(WiFi_PWD, QStringLiteral("L_WiFi2_Password"));
    E_WiFi2_Password = edit(WiFi_PWD);
    // Hidden while typed; the eye shows it. It is still stored as typed.
    E_WiFi2_Password->setEchoMode(QLineEdit::Password);
    // The trailing action toggles between hidden and plain echo; the text itself is unaffected.
    A_WiFi2_ShowPassword = E_WiFi2_Password->addAction(Glyphs::eye(), QLineEdit::TrailingPosition);
    A_WiFi2_ShowPassword->setObjectName(QStringLiteral("A_WiFi2_ShowPassword"));
    A_WiFi2_ShowPassword->setCheckable(true);
    connect(A_WiFi2_ShowPassword, &QAction::toggled, this, [this](bool shown) {
        E_WiFi2_Password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    m_wifiRow[int(WiFiRow::Password)] = labelRow(L_WiFi2_Password, E_WiFi2_Password, 0);
    L_WiFi2_Secure_Type = captionLabel(WiFi_Secure_Type, QStringLiteral("L_WiFi2_Secure_Type"));
    CB_WiFi2_Secure_Type = combo(WiFi_Secure_Type);
    m_wifiRow[int(WiFiRow::SecureType)] = labelRow(L_WiFi2_Secure_Type, CB_WiFi2_Secure_Type, 0);
    CB_WiFi2_En_DHCP = check(WiFi_EN_DHCP);
    m_wifiRow[int(WiFiRow::Dhcp)] = newRow();
    m_wifiRow[int(WiFiRow::Dhcp)]->add(CB_WiFi2_En_DHCP, kCaptionX, 0);
    L_WiFi2_DHCP_First_IP = captionLabel(WiFi_DHCP_First_IP1, QStringLiteral("L_WiFi2_DHCP_First_IP"));
    m_wifiRow[int(WiFiRow::DhcpFirstAddress)] = labelRow(L_WiFi2_DHCP_First_IP, nullptr, 0);
    octets(WiFi_DHCP_First_IP1, E_WiFi2_DHCP_First_IP, m_wifiRow[int(WiFiRow::DhcpFirstAddress)]);
    L_WiFi2_DHCP_SM = captionLabel(WiFi_DHCP_SM1, QStringLiteral("L_WiFi2_DHCP_SM"));
    m_wifiRow[int(WiFiRow::DhcpMask)] = labelRow(L_WiFi2_DHCP_SM, nullptr, 0);
    octets(WiFi_DHCP_SM1, E_WiFi2_DHCP_SM, m_wifiRow[int(WiFiRow::DhcpMask)]);
    L_WiFi2_Lease_Time = captionLabel(WiFi_Lease_Time, QStringLiteral("L_WiFi2_Lease_Time"));
    E_WiFi2_Lease_Time = edit(WiFi_Lease_Time);
    m_wifiRow[int(WiFiRow::LeaseTime)] = labelRow(L_WiFi2_Lease_Time, E_WiFi2_Lease_Time, 0);
    L_WiFi2_Max_Client = captionLabel(WiFi_Max_Client, QStringLiteral("L_WiFi2_Max_Client"));
    CB_WiFi2_Max_Client = combo(WiFi_Max_Client);
    m_wifiRow[int(WiFiRow::MaxClient)] = labelRow(L_WiFi2_Max_Client, CB_WiFi2_Max_Client, 0);
    L_WiFi2_Channel = captionLabel(WiFi_Channel, QStringLiteral("L_WiFi2_Channel"));
    CB_WiFi2_Channel = combo(WiFi_Channel);
    m_wifiRow[int(WiFiRow::Channel)] = labelRow(L_WiFi2_Channel, CB_WiFi2_Channel, 0);

    // The dot key walks these boxes in order.
    auto chain = [](std::initializer_list<QLineEdit *const *> rows) {
        QList<QLineEdit *> c;
        for (QLineEdit *const *row : rows)
            for (int i = 0; i < 4; ++i)
                c << row[i];
        return c;
    };
    m_chains = {chain({E_ModbusTCPSlave_IP, E_ModbusTCPSlave_SM, E_ModbusTCPSlave_GAT}),
                chain({E_EthConn_Pri_DNS_IP, E_EthConn_Sec_DNS_IP}),
                chain({E_WiFi2_IP1_IP, E_WiFi2_IP1_SM, E_WiFi2_IP1_GAT}),
                chain({E_WiFi2_IP2_IP, E_WiFi2_IP2_SM, E_WiFi2_IP2_GAT}),
                chain({E_WiFi2_DHCP_First_IP, E_WiFi2_DHCP_SM})};
    // The filter on each box lets eventFilter catch the dot key before the box types it.
    for (const QList<QLineEdit *> &c : std::as_const(m_chains))
        for (QLineEdit *box : c)
            box->installEventFilter(this);
}

void TFParGen2::Order_TAB_Panels()
{
    const QList<TCategoryPanel *> order {CP_Select_Device_New, CP_Ethernet_Connection, CP_Operation_Mode_893,
                                         CP_Modbus_Master,     CP_Modbus_TCP_Slave,    CP_WiFi2};
    // Each panel is shown before ordering; CPG then displays them in this list's order.
    for (TCategoryPanel *p : order)
        p->setVisible(true);
    setSectionCaptions();
    CPG->setPanelOrder(order);
}

void TFParGen2::setSectionCaptions()
{
    // The numbers are fixed; only the titles come from the string table.
    CP_Select_Device_New->setCaption(QStringLiteral("1. ") + Str(252));
    CP_Ethernet_Connection->setCaption(QStringLiteral("2. ") + Str(360));
    CP_Operation_Mode_893->setCaption(QStringLiteral("3. ") + Str(91));
    CP_Modbus_Master->setCaption(QStringLiteral("4. ") + Str(108));
    CP_Modbus_TCP_Slave->setCaption(QStringLiteral("5. ") + Str(98));
    CP_WiFi2->setCaption(QStringLiteral("6. ") + Str(355));
}

void TFParGen2::Set_Lang()
{
    setWindowTitle(Str(89));
    L_SW_Desc->setText(Str(90));
    Btn_OK->setText(Str(225));
    Btn_Cancel->setText(Str(226));

    setSectionCaptions();
    L_Select_Device_New->setText(Str(252));
    L_OperationMode_OperationMode->setText(Str(91));
    L_WiFi2_IP1->setText(Str(384));
    L_WiFi2_IP2->setText(Str(401));
    // Caption labels follow the element table, so a new element needs no line here.
    for (const auto &[label, id] : std::as_const(m_captionLabels))
        label->setText(Str(element(id).caption));

    // Check box captions, hints and the lists of string-table entries, from the parameter table.
    for (int i = 0; i < kElementCount; ++i) {
        const Element &e = element(Id(i));
        QWidget *w = m_control[i];
        if (!w)
            continue;
        // Each bound control gets its field hint as tooltip; for line edits, showWarningMarks
        // later appends any warning to it.
        w->setToolTip(fieldHint(Id(i)));
        if (auto *box = qobject_cast<QCheckBox *>(w); box && e.caption)
            box->setText(Str(e.caption));
        if (auto *list = qobject_cast<QComboBox *>(w); list && e.list.firstString) {
            QStringList entries;
            for (int k = 0; k < e.list.size; ++k)
                entries << Str(e.list.firstString + k);
            // Relabelling keeps the chosen entry and is no edit of the user's.
            const QSignalBlocker quiet(list);
            const int chosen = list->currentIndex();
            list->clear();
            list->addItems(entries);
            // The old choice survives when it still exists; otherwise, or when the list had none
            // (-1), the first entry is chosen.
            list->setCurrentIndex(chosen >= 0 && chosen < entries.size() ? chosen : 0);
        }
    }
    // Re-lays the sections, refits widths to the new texts and recomputes the marks so tooltips
    // combine the new hints with any warning.
    Move_GroupBoxs();
    fitTexts();
    showWarningMarks();
}

void TFParGen2::fitSection(TCategoryPanel *section, QWidget *lowest)
{
    // Example: a lowest widget at y 152 and 21 high under a 20-pixel header gives 152 + 21 + 20 +
    // 12 = 205.
    section->setPanelHeight(lowest->y() + lowest->height() + CPG->headerHeight() + 12);
}

void TFParGen2::Move_GroupBoxs()
{
    // Each section is placed before applyDeviceVariant decides whether the Wi-Fi and Ethernet
    // sections are open.
    RePosition_Object_Select_Device_New();
    RePosition_Object_Operation_Mode_893();
    RePosition_Object_Modbus_Master();
    RePosition_Object_Modbus_TCP_Slave();
    RePosition_Object_WiFi2();
    applyDeviceVariant();
}

void TFParGen2::RePosition_Object_Select_Device_New()
{
    fitSection(CP_Select_Device_New, CB_Select_Device_New);
}

void TFParGen2::RePosition_Object_Operation_Mode_893()
{
    fitSection(CP_Operation_Mode_893, CB_OperationMode_OperationMode);
}

void TFParGen2::RePosition_Object_Modbus_Master()
{
    const QList<QPair<QLabel *, QWidget *>> rows {
        {L_Modbus_Master_Serial, CB_Modbus_Master_Serial},
        {L_Modbus_Master_Baudrate, CB_Modbus_Master_Baudrate},
        {L_Modbus_Master_Parity, CB_Modbus_Master_Parity},
        {L_Modbus_Master_RS485StopBits, CB_Modbus_Master_RS485StopBits},
        {L_Modbus_Master_DataBits, CB_Modbus_Master_DataBits},
        {L_Modbus_Master_TimeOut, E_Modbus_Master_TimeOut},
        {L_Modbus_Master_Communication, E_Modbus_Master_Communication},
        {L_Modbus_Master_Time_Between_Byte, E_Modbus_Master_Time_Between_Byte},
    };
    // Eight rows from 12 in steps of 28 put the filter check box at 236.
    int y = 12;
    for (const auto &[label, value] : rows) {
        label->move(kCaptionX, y);
        label->show();
        // The idle time's caption is longer: its box starts further right.
        value->move((value == E_Modbus_Master_Communication ? kCommunicationX : kValueX) + m_valueShift, y - 3);
        value->show();
        y += kRowStep;
    }
    CB_Modbus_Master_Filter->move(kCaptionX, y);
    CB_Modbus_Master_Filter->show();
    fitSection(CP_Modbus_Master, CB_Modbus_Master_Filter);
}

void TFParGen2::RePosition_Object_Modbus_TCP_Slave()
{
    // Fixed places under the Gateway row at 68 and the port at 96; Cancel is indented under the
    // special-command check box.
    CB_ModbusTCPSlave_EnUDP->move(kCaptionX, 124);
    CB_ModbusTCPSlave_EnSpecialCmd->move(kCaptionX, 152);
    CB_ModbusTCPSlave_CancTwoByte->move(kIndentX, 172);
    CB_ModbusTCPSlave_NoTCPFrame->move(kCaptionX, 200);
    for (QCheckBox *c : {CB_ModbusTCPSlave_EnUDP, CB_ModbusTCPSlave_EnSpecialCmd, CB_ModbusTCPSlave_CancTwoByte,
                         CB_ModbusTCPSlave_NoTCPFrame})
        c->show();
    fitSection(CP_Modbus_TCP_Slave, CB_ModbusTCPSlave_NoTCPFrame);
    // Enablement is refreshed here because this runs after each change that re-lays the form.
    updateDependentChecks();
}

void TFParGen2::RePosition_Object_WiFi2()
{
    // One layout computed from the current values serves every row, heading and enablement below.
    const ParameterLayout layout = layoutState();
    // Rows follow one another under Type, one slot each.
    const int t = L_WiFi2_Type->y();
    for (int i = 0; i < kWiFiRowCount; ++i) {
        Row *row = m_wifiRow[i];
        // A slot of 0 or less hides the row; slot n puts it n row steps below Type, so slot 3
        // lands at 12 + 84 = 96 when Type sits at 12.
        const int slot = layout.slot(WiFiRow(i));
        row->setShown(slot > 0);
        if (slot > 0)
            row->place(t + kRowStep * slot);
    }
    // An empty heading from the layout keeps the text Set_Lang gave.
    if (!layout.firstHeading.isEmpty())
        L_WiFi2_IP1->setText(layout.firstHeading);
    if (!layout.secondHeading.isEmpty())
        L_WiFi2_IP2->setText(layout.secondHeading);
    // An address's boxes and Gateway tick; its captions stay as they are.
    auto setAddressEnabled = [this](WiFiRow first, bool enabled) {
        for (int i = 0; i < 3; ++i)
            for (const auto &it : std::as_const(m_wifiRow[int(first) + i]->items))
                if (!qobject_cast<QLabel *>(it.first) || it.first->objectName().isEmpty())
                    it.first->setEnabled(enabled);
    };
    setAddressEnabled(WiFiRow::FirstAddress, layout.wifiFirstAddressEnabled);
    setAddressEnabled(WiFiRow::SecondAddress, layout.wifiSecondAddressEnabled);
    // The section ends under its last row (every layout has one).
    fitSection(CP_WiFi2, m_wifiRow[int(layout.wifiRows.last())]->lowestItem());
}

void TFParGen2::updateDependentChecks()
{
    const ParameterLayout layout = layoutState();
    // Re-evaluated whenever the special-command or DNS tick changes (see On_Click), as well as on
    // every re-lay.
    CB_ModbusTCPSlave_CancTwoByte->setEnabled(layout.cancelTwoBytesEnabled);
    // The DNS boxes keep their values while off; only what can be typed is checked on OK.
    for (QLabel *l : {L_EthConn_Pri_DNS, L_EthConn_Sec_DNS})
        l->setEnabled(layout.dnsEnabled);
    for (int i = 0; i < 4; ++i) {
        E_EthConn_Pri_DNS_IP[i]->setEnabled(layout.dnsEnabled);
        E_EthConn_Sec_DNS_IP[i]->setEnabled(layout.dnsEnabled);
    }
}

void TFParGen2::applyDeviceVariant()
{
    // Without the Wi-Fi sections, both panels are folded and then disabled; with them, they are
    // enabled and then unfolded.
    if (layoutState().wifiSections) {
        CP_WiFi2->setEnabled(true);
        CP_Ethernet_Connection->setEnabled(true);
        CP_WiFi2->expand();
        CP_Ethernet_Connection->expand();
    } else {
        CP_WiFi2->collapse();
        CP_Ethernet_Connection->collapse();
        CP_WiFi2->setEnabled(false);
        CP_Ethernet_Connection->setEnabled(false);
    }
}

void TFParGen2::On_Change(QObject *sender)
{
    // Any edit marks the form changed, including those setValues causes; FormShow clears the flag
    // after loading.
    Is_Change = true;
    // Device, Wi-Fi type and security are the combo boxes that re-lay the form.
    if (sender == CB_Select_Device_New || sender == CB_WiFi2_Type || sender == CB_WiFi2_Secure_Type)
        Move_GroupBoxs();
    showWarningMarks();
}

void TFParGen2::On_Click(QObject *sender)
{
    Is_Change = true;
    if (sender == CB_ModbusTCPSlave_EnSpecialCmd || sender == CB_EthConn_Enable_DNS)
        updateDependentChecks();
    // The DHCP ticks are the check boxes that re-lay the form.
    if (sender == CB_WiFi2_En_DHCP || sender == CB_EthConn_En_DHCP_WiFi)
        Move_GroupBoxs();
    showWarningMarks();
}

void TFParGen2::showWarningMarks()
{
    // Marks come from the whole set, so a change in one box can mark or clear another.
    const ParameterSet set = values();
    const QMap<Id, FieldMark> marks = fieldMarks(set, parameterLayout(set));
    for (int i = 0; i < kElementCount; ++i) {
        auto *box = qobject_cast<QLineEdit *>(m_control[i]);
        if (!box)
            continue;
        const FieldMark mark = marks.value(Id(i));
        const bool marked = !mark.reason.isEmpty();
        const QString base = fieldHint(Id(i));
        // The tip shows the hint and the reason on two lines; a box without a hint shows only the
        // reason.
        const QString tip = marked ? (base.isEmpty() ? mark.reason : base + QStringLiteral("\n") + mark.reason) : base;
        const QColor tint = mark.refused ? refusedColor() : warningColor();
        // Boxes whose mark, tip and tint already match are left alone, so typing does not reset
        // palettes on each keystroke.
        if (box->property("warningMark").toBool() == marked && box->toolTip() == tip
            && (!marked || box->palette().color(QPalette::Base) == tint))
            continue;
        box->setProperty("warningMark", marked);
        if (marked) {
            QPalette tinted = box->palette();
            tinted.setColor(QPalette::Base, tint);
            box->setPalette(tinted);
        } else {
            // An unmarked box returns to the default palette rather than keeping a copy of the
            // tinted one.
            box->setPalette(QPalette());
        }
        box->setToolTip(tip);
    }
}

ParameterSet TFParGen2::values() const
{
    // Elements without a control, or with one of another kind, keep the ParameterSet's defaults.
    ParameterSet set;
    for (int i = 0; i < kElementCount; ++i) {
        QWidget *w = m_control[i];
        // A combo's value is its index in the list, -1 when nothing is chosen.
        if (auto *c = qobject_cast<QComboBox *>(w))
            set.values[i].position = c->currentIndex();
        else if (auto *b = qobject_cast<QCheckBox *>(w))
            set.values[i].checked = b->isChecked();
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            set.values[i].text = e->text();
    }
    return set;
}

void TFParGen2::setValues(const ParameterSet &set)
{
    for (int i = 0; i < kElementCount; ++i) {
        QWidget *w = m_control[i];
        // Setting values fires the change signals, so each control runs On_Change or On_Click as
        // it is filled.
        if (auto *c = qobject_cast<QComboBox *>(w))
            c->setCurrentIndex(set.values[i].position);
        else if (auto *b = qobject_cast<QCheckBox *>(w))
            b->setChecked(set.values[i].checked);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(set.values[i].text);
    }
}

QWidget *TFParGen2::control(Par::Id id) const
{
    // Out-of-range Ids give null instead of reading past m_control.
    return id >= 0 && id < kElementCount ? m_control[id] : nullptr;
}

ParameterLayout TFParGen2::layoutState() const
{
    // Recomputed from the controls on each call; nothing is cached.
    return parameterLayout(values());
}

void TFParGen2::FormShow()
{
    const ParameterLoad load = loadParameterFile(m_workspace.ParGenFile);
    // setValues triggers On_Change for each control, so Is_Change is cleared only afterwards.
    setValues(load.values);
    Is_Change = false;
    Move_GroupBoxs();
    showWarningMarks();
    // The loaded values are shown either way; a malformed or unreadable file is reported once
    // control returns to the event loop.
    if (load.status == LoadStatus::Malformed || load.status == LoadStatus::Unreadable) {
        const QString text = Str(StringId::FileCannotReadDefault).arg(QDir::toNativeSeparators(m_workspace.ParGenFile), load.error);
        // singleShot 0 defers the message until the showEvent that called FormShow has finished,
        // so the dialog is on screen behind it.
        QTimer::singleShot(0, this, [this, text] { showErrorMessage(this, text); });
    }
}

bool TFParGen2::Controllo_Dati()
{
    const ParameterSet set = values();
    // Only the first failure is reported; OK stays blocked until it is mended, and the next one,
    // if any, then shows.
    const std::optional<ParameterFailure> failure = firstParameterFailure(set, parameterLayout(set));
    if (!failure)
        return true;
    showErrorMessage(this, parameterFailureText(*failure, set));
    // The box to mend gets the focus, its section opened and scrolled into view.
    if (QWidget *box = control(failure->field); box && !box->isHidden()) {
        // Every enclosing section is unfolded, as the box may sit inside a collapsed one.
        for (QWidget *w = box->parentWidget(); w; w = w->parentWidget())
            if (auto *section = qobject_cast<TCategoryPanel *>(w))
                section->expand();
        CPG->ensureWidgetVisible(box);
        box->setFocus(Qt::OtherFocusReason);
        // Selecting the text lets the user overwrite the faulty value at once.
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->selectAll();
    }
    return false;
}

void TFParGen2::Btn_OKClick()
{
    if (!Controllo_Dati())
        return;
    // What OK lets through but is almost always a mistake is asked about, as before a send.
    const ParameterSet set = values();
    QStringList findings;
    // Lint findings do not block saving: they are gathered into one question, and No keeps the
    // dialog open.
    for (const ParameterFinding &f : lintParameters(set, parameterLayout(set)))
        findings << f.message;
    if (!findings.isEmpty()
        && !askYesNo(this, Str(StringId::ChecksFoundLikelyMistakes).arg(findingLines(findings)) + QStringLiteral("\n\n")
                               + Str(StringId::SaveAnyway)))
        return;
    QString error;
    // A failed save leaves the dialog open with its edits; only a written file closes it with
    // accept.
    if (!saveParameterFile(set, m_workspace.ParGenFile, &error)) {
        showErrorMessage(this, Str(StringId::CannotWriteFile).arg(QDir::toNativeSeparators(m_workspace.ParGenFile), error));
        return;
    }
    accept();
}

void TFParGen2::Btn_CancelClick()
{
    // Cancel closes at once when nothing changed; with edits it asks first, and No keeps the
    // dialog open.
    if (Is_Change && !askYesNo(this, Str(316)))
        return;
    reject();
}

bool TFParGen2::FormMouseWheel(int wheelDelta, const QPoint &globalPos)
{
    // A wheel outside the section group is left to Qt.
    if (!CPG->rect().contains(CPG->mapFromGlobal(globalPos)))
        return false;
    // Example: with three scroll lines a wheel notch scrolls three lines, up when the delta is
    // positive.
    const int lines = QApplication::wheelScrollLines();
    for (int i = 0; i < lines; ++i)
        CPG->scrollLine(wheelDelta > 0);
    return true;
}

bool TFParGen2::dotKey(QLineEdit *box)
{
    // A box in no chain returns false, so the dot types normally; this matters because the
    // application-wide filter also brings key presses of other line edits here.
    for (const QList<QLineEdit *> &c : std::as_const(m_chains)) {
        const qsizetype i = c.indexOf(box);
        if (i < 0)
            continue;
        // At the end of a chain, or when the next box is hidden or disabled, the dot is swallowed
        // and focus stays put.
        if (i + 1 < c.size()) {
            QLineEdit *next = c.at(i + 1);
            if (next->isVisible() && next->isEnabled())
                next->setFocus(Qt::TabFocusReason);
        }
        return true;
    }
    return false;
}

bool TFParGen2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (box && static_cast<QKeyEvent *>(event)->text() == QLatin1String("."))
            return dotKey(box);
    } else if (event->type() == QEvent::Wheel) {
        auto *w = qobject_cast<QWidget *>(watched);
        // The application-wide filter sees wheel events of every window; only those aimed at this
        // dialog or its children are taken.
        if (w && (w == this || isAncestorOf(w))) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            // A purely horizontal wheel has a vertical delta of 0 and passes on untouched.
            const int delta = wheel->angleDelta().y();
            if (delta != 0 && FormMouseWheel(delta, wheel->globalPosition().toPoint())) {
                wheel->accept();
                // Consuming the event keeps combo boxes and edits under the pointer from changing
                // their value on the wheel.
                return true;
            }
        }
    }
    return TDialogFrame::eventFilter(watched, event);
}

void TFParGen2::showEvent(QShowEvent *event)
{
    // Spontaneous shows, such as restoring a minimized window, neither reload the file nor
    // recentre the window.
    if (!event->spontaneous()) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        FormShow();
        // The form sees the wheel before any control under the pointer does.
        if (!m_wheelFilter) {
            qApp->installEventFilter(this);
            // The flag keeps the filter from being installed twice and tells hideEvent and the
            // destructor to remove it.
            m_wheelFilter = true;
        }
    }
    TDialogFrame::showEvent(event);
}

void TFParGen2::hideEvent(QHideEvent *event)
{
    // The filter goes when the program hides the dialog, so a hidden dialog takes no wheel events.
    if (!event->spontaneous() && m_wheelFilter) {
        qApp->removeEventFilter(this);
        m_wheelFilter = false;
    }
    TDialogFrame::hideEvent(event);
}

// The close box is Cancel, and like Cancel it does not drop edits without asking.
void TFParGen2::closeEvent(QCloseEvent *event)
{
    // Only a visible dialog with edits asks; ignoring the event keeps it open.
    if (isVisible() && Is_Change && !askYesNo(this, Str(316))) {
        event->ignore();
        return;
    }
    TDialogFrame::closeEvent(event);
}

void TFParGen2::keyPressEvent(QKeyEvent *event)
{
    // Enter, Return and Escape are swallowed so none of them confirms or discards the form; only
    // the buttons and the close box do.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        TDialogFrame::keyPressEvent(event);
    }
}
