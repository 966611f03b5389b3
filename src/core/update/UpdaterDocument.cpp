/*
 * Builds the network updater's XML parameter document from UpdaterInputs: a fixed header of ports
 * and protection addresses, then one Operation element per step, taken from constant Operation
 * rows. Builder keeps the document and the inputs together, so addOperation can resolve each row's
 * folder, read-back flag and go-to-app-after value against the user's choices.
 * buildUpdaterDocument picks rows by form and by the firmware and configuration flags, and only
 * the plain form gets an ESP32 section. The remaining functions are fixed file paths, the form for
 * a variant and a dotted-address check.
 */
#include "UpdaterDocument.h"

#include "DeviceKindCodes.h"
#include "UComon.h"
#include "XmlDocs.h"

#include <QDir>

namespace {

// Where an operation's file lies: Master is masterFolder itself, Bin is the "bin" subfolder of
// configFolder.
enum class Folder { Master, Bin };
// Selects the Ope_Protection_Enabled text: None leaves the element empty, while K and K64 fill it
// from the matching DeviceKindCodes list.
enum class Kind { None, K, K64 };
// How Ope_GoToApp_After is decided: AfterFirm gives "0" when configuration is requested and "1"
// otherwise, Stay is always "0" and Return is always "1".
enum class AppAfter { AfterFirm, Stay, Return };

// One row of the constant operation tables; each text field is copied as Latin-1 into its element
// unchanged.
struct Operation
{
    Kind protection;
    Folder folder;
    const char *fileName;
    const char *startAddress;
    bool firmware;          // bank type "1" and ReadFirm; otherwise "2" and ReadConf
    const char *writeCss;
    const char *addressCss;
    const char *commandCss;
    bool wid;
    AppAfter goToAppAfter;
};

// The K bank's name as the updater opens it: Windows does not tell upper from lower
// case and the updater has always been given "bank_K.bin"; elsewhere the name must
// match the file written.
#ifdef Q_OS_WIN
constexpr const char *kBankKName = "bank_K.bin";
#else
constexpr const char *kBankKName = "bank_k.bin";
#endif

// Row names: P rows belong to the plain form, E rows to its ESP32 section and W rows to the Wi-Fi
// form; F rows write firmware from masterFolder and C rows write configuration from the bin
// folder. Stay keeps the device in boot mode for the next row, and Return ends a run. PF1 and PC1
// serve K devices, while PF2, PC2 and PC3 serve K64 devices.
const Operation PF1 {Kind::K, Folder::Master, "Sim42893_K.sim", "0x8000", true, "1", "0x78100", "0x0B", false,
                     AppAfter::AfterFirm};
const Operation PF2 {Kind::K64, Folder::Master, "Sim42893_K64.sim", "0x8000", true, "1", "0x07A00", "0x02", false,
                     AppAfter::AfterFirm};
const Operation PC1 {Kind::K, Folder::Bin, kBankKName, "0x68000", false, "0", "0x50100", "0x0B", false,
                     AppAfter::Return};
const Operation PC2 {Kind::K64, Folder::Bin, "bank1.bin", "0x07000", false, "0", "0x50100", "0x0B", true,
                     AppAfter::Stay};
const Operation PC3 {Kind::K64, Folder::Bin, "bank2.bin", "0x80000", false, "0", "0x50100", "0x0B", true,
                     AppAfter::Return};
const Operation EF1 {Kind::None, Folder::Master, "Sim42893_ESP32.sim", "0x110000", true, "0", "0x78100", "0x0B",
                     false, AppAfter::AfterFirm};
const Operation EC1 {Kind::None, Folder::Bin, "bank_ESP32_1.bin", "0x09000", false, "0", "0x50100", "0x0B", true,
                     AppAfter::Stay};
const Operation EC2 {Kind::None, Folder::Bin, "bank_ESP32_2.bin", "0x310000", false, "0", "0x50100", "0x0B", true,
                     AppAfter::Return};
const Operation WF1 {Kind::None, Folder::Master, "Sim42893_WiFi.sim", "0x8000", true, "1", "0x07A00", "0x02", true,
                     AppAfter::AfterFirm};
const Operation WC1 {Kind::None, Folder::Bin, "bank1.bin", "0x07000", false, "0", "0x07A00", "0x02", true,
                     AppAfter::Stay};
const Operation WC2 {Kind::None, Folder::Bin, "bank2.bin", "0x80000", false, "0", "0x07A00", "0x02", true,
                     AppAfter::Return};

// Holds references only, so the document and the inputs must outlive it; buildUpdaterDocument
// keeps all three on its stack.
class Builder
{
public:
    Builder(QDomDocument &doc, const UpdaterInputs &in)
        : m_doc(doc)
        , m_in(in)
    {
    }

    // Returns the new element so that children can be added under it; an empty text adds no text
    // node and leaves an empty element, as with Ope_IP_Address.
    QDomElement add(QDomNode parent, const QString &name, const QString &text = QString())
    {
        QDomElement e = m_doc.createElement(name);
        if (!text.isEmpty())
            e.appendChild(m_doc.createTextNode(text));
        parent.appendChild(e);
        return e;
    }

    // The children come in a fixed order: the four WID elements appear only when wid is set, and
    // Ope_GoToApp_After is always last.
    void addOperation(QDomElement operations, const Operation &op)
    {
        const QString zero = QStringLiteral("0");
        QDomElement e = add(operations, QStringLiteral("Operation"));
        QString protection;
        if (op.protection == Kind::K)
            protection = DeviceKindCodes::kKList;
        else if (op.protection == Kind::K64)
            protection = DeviceKindCodes::kK64List;
        add(e, QStringLiteral("Ope_Protection_Enabled"), protection);
        add(e, QStringLiteral("Ope_GoToBoot_Before"), zero);
        add(e, QStringLiteral("Ope_GoToApp_Before"), zero);
        add(e, QStringLiteral("Ope_IP_Address"));
        add(e, QStringLiteral("Ope_Port"), QStringLiteral("2008"));
        add(e, QStringLiteral("Ope_Port_Sec"), QStringLiteral("2007"));
        add(e, QStringLiteral("Ope_Erase_Memory"), zero);
        // Example: configFolder "C:/cfg/" and the Bin file bank1.bin give "C:\cfg\bin\bank1.bin"
        // on Windows; joinPath drops the trailing slash, and toNativeSeparators turns the
        // remaining slashes into backslashes.
        const QString folder = op.folder == Folder::Master ? m_in.masterFolder
                                                           : joinPath(m_in.configFolder, QStringLiteral("bin"));
        add(e, QStringLiteral("Ope_FileName"),
            QDir::toNativeSeparators(joinPath(folder, QString::fromLatin1(op.fileName))));
        add(e, QStringLiteral("Ope_Start_Address"), QString::fromLatin1(op.startAddress));
        add(e, QStringLiteral("Ope_Memory_Type"), zero);
        add(e, QStringLiteral("Ope_Bank_Type"), op.firmware ? QStringLiteral("1") : QStringLiteral("2"));
        // Firmware rows use readFirmware and configuration rows use readConfiguration.
        const bool readBack = op.firmware ? m_in.readFirmware : m_in.readConfiguration;
        add(e, QStringLiteral("Ope_Read_Back"), readBack ? QStringLiteral("1") : zero);
        add(e, QStringLiteral("Ope_Write_CSS"), QString::fromLatin1(op.writeCss));
        add(e, QStringLiteral("Ope_Address_CSS"), QString::fromLatin1(op.addressCss));
        add(e, QStringLiteral("Ope_Command_CSS"), QString::fromLatin1(op.commandCss));
        if (op.wid) {
            add(e, QStringLiteral("Ope_Write_Internal_Data"), zero);
            add(e, QStringLiteral("Ope_WID_Address"), QStringLiteral("0x07810"));
            add(e, QStringLiteral("Ope_WID_Command"), QStringLiteral("0x02"));
            add(e, QStringLiteral("Ope_WID_Data"), QStringLiteral("0x00, 0x00, 0x00, 0x01"));
        }
        QString after;
        switch (op.goToAppAfter) {
        case AppAfter::AfterFirm:
            // A configuration write follows: the device stays in its boot mode.
            after = m_in.configuration ? zero : QStringLiteral("1");
            break;
        case AppAfter::Stay:
            after = zero;
            break;
        case AppAfter::Return:
            after = QStringLiteral("1");
            break;
        }
        add(e, QStringLiteral("Ope_GoToApp_After"), after);
    }

private:
    QDomDocument &m_doc;
    const UpdaterInputs &m_in;
};

} // namespace

// Both forms share the root and header; the Wi-Fi form returns right after its own operations, so
// only the plain form gets Address_Protection_Sec and the ESP32 section. With both flags false,
// the Operations element is still written, empty.
QDomDocument buildUpdaterDocument(UpdaterForm form, const UpdaterInputs &in)
{
    QDomDocument doc;
    Builder b(doc, in);
    QDomElement root = doc.createElement(QStringLiteral("Ethernet_Update"));
    doc.appendChild(root);
    const bool wifi = form == UpdaterForm::WiFi;

    b.add(root, QStringLiteral("Version"), QStringLiteral("1000"));
    b.add(root, QStringLiteral("Title"),
          makerSite() + (wifi ? QStringLiteral(" - VA42893 Wi-Fi Ethernet Update")
                              : QStringLiteral(" - VA42893 Ethernet Update")));
    b.add(root, QStringLiteral("IP_Address_Dev"), in.deviceAddress);
    b.add(root, QStringLiteral("Application_Port"), wifi ? QStringLiteral("10000") : QStringLiteral("2007"));
    b.add(root, QStringLiteral("Boot_Port"), QStringLiteral("2008"));
    b.add(root, QStringLiteral("Boot_Port_Sec"), QStringLiteral("2007"));
    b.add(root, QStringLiteral("Address_Protection"), wifi ? QStringLiteral("0x07800") : QStringLiteral("0x78000"));
    if (!wifi)
        b.add(root, QStringLiteral("Address_Protection_Sec"), QStringLiteral("0x07800"));
    QDomElement protections = b.add(root, QStringLiteral("Protections"));
    if (wifi) {
        // The Wi-Fi form lists a single accepted code; the plain form writes one Protection per
        // code in kPlainAccepted, in that list's order.
        b.add(protections, QStringLiteral("Protection"), DeviceKindCodes::kWiFiAccepted);
    } else {
        for (const QString &code : DeviceKindCodes::kPlainAccepted)
            b.add(protections, QStringLiteral("Protection"), code);
    }
    QDomElement operations = b.add(root, QStringLiteral("Operations"));
    if (wifi) {
        if (in.firmware)
            b.addOperation(operations, WF1);
        if (in.configuration) {
            b.addOperation(operations, WC1);
            b.addOperation(operations, WC2);
        }
        return doc;
    }
    // Firmware rows precede configuration rows, which is why AfterFirm leaves the device in boot
    // mode when configuration is requested.
    if (in.firmware) {
        b.addOperation(operations, PF1);
        b.addOperation(operations, PF2);
    }
    if (in.configuration) {
        b.addOperation(operations, PC1);
        b.addOperation(operations, PC2);
        b.addOperation(operations, PC3);
    }
    QDomElement esp32 = b.add(root, QStringLiteral("ESP32"));
    b.add(esp32, QStringLiteral("Address_Protection"), QStringLiteral("0x7800"));
    QDomElement espOperations = b.add(esp32, QStringLiteral("Operations"));
    if (in.firmware)
        b.addOperation(espOperations, EF1);
    if (in.configuration) {
        b.addOperation(espOperations, EC1);
        b.addOperation(espOperations, EC2);
    }
    return doc;
}

bool writeUpdaterDocument(const QString &path, UpdaterForm form, const UpdaterInputs &inputs, QString *error)
{
    return saveXmlDocument(buildUpdaterDocument(form, inputs), path, error);
}

QString updaterDocumentPath(const QString &programFolder)
{
    return joinPath(programFolder, QStringLiteral("Ethernet_Update.xml"));
}

QString networkUpdaterPath(const QString &programFolder)
{
    return joinPath(programFolder, QStringLiteral("Ethernet_Update.exe"));
}

// Variant 0 or any negative value gives the plain form; 1 and above give the Wi-Fi form.
UpdaterForm updaterFormForVariant(int deviceVariant)
{
    return deviceVariant >= 1 ? UpdaterForm::WiFi : UpdaterForm::Plain;
}

// The parts are cleared first, so on false they hold only what was split before the failure.
// Example: " 10. 0.1 .5 " splits at its first three dots into "10", "0", "1" and "5" and passes;
// "1.2.3" fails because it lacks a third dot; "1.2.3.4.5" leaves "4.5" as the fourth part, which
// does not parse.
bool Valid_IP(const QString &text, QString &part1, QString &part2, QString &part3, QString &part4)
{
    part1.clear();
    part2.clear();
    part3.clear();
    part4.clear();
    QString rest = text.trimmed();
    QString *firstThree[3] = {&part1, &part2, &part3};
    for (QString *part : firstThree) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return false;
        *part = rest.left(dot).trimmed();
        rest = rest.mid(dot + 1).trimmed();
    }
    part4 = rest.trimmed();
    for (const QString *part : {&part1, &part2, &part3, &part4}) {
        bool ok = false;
        int v = part->toInt(&ok, 10);
        // A part that is not a decimal number, an empty one included, gets an out-of-range value
        // so that the range check below rejects it.
        if (!ok)
            v = 1000;
        if (v < 0 || v > 255)
            return false;
    }
    return true;
}
