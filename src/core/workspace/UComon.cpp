/*
 * Holds the workspace's folder layout, the paths of the active configuration's documents, and the
 * remembered settings kept as an XML document, together with title and link texts built from
 * build-time constants. Set_Program_Folder derives the three subfolders, then Set_Active_Config or
 * Set_Config_Folder sets ConfigFolder and calls Set_Files to rebuild the document paths from it.
 * Settings travel from the settings document through settingsFromDocument into Workspace fields in
 * Read_Setting, and back through writeSettingsFile in Save_Setting. Reading and writing use the
 * same group and leaf names.
 */
#include "UComon.h"

#include "Configuration.h"

#include "MakerSite.h"
#include "QuiltorVersion.h"
#include "StringTable.h"
#include "WholeNumber.h"
#include "XmlDocs.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>

const QString SoftwareCode = QStringLiteral("VA42893");
const QString VersionQueryCode = QStringLiteral("VA42893");
const QString SoftwareVersion = QStringLiteral(QUILTOR_VERSION);

QString softwareDescription()
{
    return QStringLiteral("Modbus TCP Slave / Modbus Master - ") + Str(StringId::Converter);
}

QString mainTitle()
{
    // The word from Str follows the loaded language, so the title changes when another language
    // file is in use.
    return QStringLiteral(QUILTOR_MAKER_SITE " - ") + Str(StringId::Configurator)
           + QStringLiteral(" VA42893 - Modbus TCP Slave / Modbus Master ");
}

QString makerSite()
{
    return QStringLiteral(QUILTOR_MAKER_SITE);
}

QString makerBaseUrl()
{
    return QStringLiteral("http://") + makerSite();
}

QString makerHomePageUrl()
{
    return makerBaseUrl() + QStringLiteral("/HOME/default.asp?frompg=VA42893");
}

QString makerDownloadPageUrl()
{
    return makerBaseUrl() + QStringLiteral("/Home/download/download.asp#VU42893");
}

void Workspace::Set_Program_Folder(const QString &programFolder)
{
    ProgramFolder = programFolder;
    MasterFolder = joinPath(ProgramFolder, QStringLiteral("MASTER"));
    ProjectsFolder = joinPath(ProgramFolder, QStringLiteral("PROJECTS"));
    LanguageFolder = joinPath(ProgramFolder, QStringLiteral("LANGUAGE"));
}

void Workspace::Init_Folders(const QString &programFolder)
{
    // cleanPath drops "." and "..", doubled separators and a trailing separator before the
    // subfolders are derived. For example, "C:/app/./bin/" becomes "C:\app\bin" on Windows.
    Set_Program_Folder(QDir::toNativeSeparators(QDir::cleanPath(programFolder)));
    QDir dir;
    // QDir::mkdir creates only the last level, so each of these folders needs ProgramFolder to
    // exist already.
    for (const QString &f : {MasterFolder, ProjectsFolder, LanguageFolder}) {
        if (!QFileInfo::exists(f))
            dir.mkdir(f);
    }
}

void Workspace::Set_Files()
{
    ParGenFile = joinPath(ConfigFolder, QStringLiteral("ParGen.xml"));
    VarFile = joinPath(ConfigFolder, QStringLiteral("var.xml"));
    VarFile896 = joinPath(ConfigFolder, QStringLiteral("var.xml"));
    RoutingFile = joinPath(ConfigFolder, QStringLiteral("Routing.xml"));
    EnableFunctionsFile = joinPath(ConfigFolder, QStringLiteral("EnableFunctions.xml"));
}

void Workspace::Set_Active_Config(const QString &name)
{
    ActiveConfigName = name;
    // This relies on ProjectsFolder having been set first. An empty name clears ConfigFolder
    // rather than pointing it at ProjectsFolder itself.
    ConfigFolder = name.isEmpty() ? QString() : joinPath(ProjectsFolder, name);
    Set_Files();
}

void Workspace::Set_Config_Folder(const QString &folder)
{
    ConfigFolder = folder;
    // The name is the folder's last component, so "/home/u/cfg/PlantA" gives "PlantA". A trailing
    // separator would give an empty name, because fileName takes only what follows the last one.
    ActiveConfigName = folder.isEmpty() ? QString() : QFileInfo(folder).fileName();
    Set_Files();
}

namespace {

// Text of root/group/leaf, or false when the group or the leaf is missing.
bool groupText(const QDomNode &root, const char *group, const char *leaf, QString *text)
{
    // Only the first child with each name is read; any later element of the same name is ignored.
    const QDomElement g = root.firstChildElement(QLatin1String(group));
    if (g.isNull())
        return false;
    const QDomElement e = g.firstChildElement(QLatin1String(leaf));
    if (e.isNull())
        return false;
    *text = e.text();
    return true;
}

} // namespace

Settings readSettingsFile(const QString &path)
{
    return settingsFromDocument(loadXmlDocument(path));
}

Settings readSettingsBytes(const QByteArray &bytes)
{
    return settingsFromDocument(parseXmlDocument(bytes));
}

Settings settingsFromDocument(const LoadedDocument &loaded)
{
    Settings s;
    // Any status other than Ok gives every field its default from Settings' initialisers.
    if (loaded.status != LoadStatus::Ok)
        return s;
    // The settings root is the document element, whatever its name; a declaration may precede it.
    const QDomElement root = loaded.doc.documentElement();
    QString text;
    if (groupText(root, "lastproj", "projectname", &text))
        s.projectName = text;
    if (groupText(root, "lastipadd", "ipaddress", &text))
        s.ipAddress = text;
    if (groupText(root, "lastlang", "language", &text))
        s.language = text;
    const QDomElement internet = root.firstChildElement(QStringLiteral("lastinternet"));
    if (!internet.isNull()) {
        const QDomElement en = internet.firstChildElement(QStringLiteral("enable_internet"));
        // Only the exact text "1" enables the option; "true", " 1" or an absent leaf gives false.
        // When the whole group is absent, both fields keep their defaults.
        s.internetEnabled = !en.isNull() && en.text() == QLatin1String("1");
        const QDomElement up = internet.firstChildElement(QStringLiteral("enable_update"));
        s.updateCheckEnabled = !up.isNull() && up.text() == QLatin1String("1");
    }
    return s;
}

bool writeSettingsFile(const QString &path, const Settings &s, QString *error)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Conf_Settings"));
    doc.appendChild(root);
    // Each call appends one group element under root and, inside it, one leaf element per pair,
    // with the value as its text. This is the shape that groupText reads back.
    auto group = [&](const char *g, std::initializer_list<std::pair<const char *, QString>> leaves) {
        QDomElement ge = doc.createElement(QLatin1String(g));
        root.appendChild(ge);
        for (const auto &[name, value] : leaves) {
            QDomElement le = doc.createElement(QLatin1String(name));
            le.appendChild(doc.createTextNode(value));
            ge.appendChild(le);
        }
    };
    group("lastproj", {{"projectname", s.projectName}});
    group("lastipadd", {{"ipaddress", s.ipAddress}});
    group("lastlang", {{"language", s.language}});
    // Booleans are written as "1" or "0"; "1" is the only text settingsFromDocument reads as true.
    group("lastinternet", {{"enable_internet", s.internetEnabled ? QStringLiteral("1") : QStringLiteral("0")},
                           {"enable_update", s.updateCheckEnabled ? QStringLiteral("1") : QStringLiteral("0")}});
    return saveXmlDocument(doc, path, error);
}

QString Workspace::settingsFilePath() const
{
    return joinPath(ProgramFolder, QStringLiteral("Quiltor.xml"));
}

void Workspace::Read_Setting(QString *problem)
{
    const LoadedDocument loaded = loadXmlDocument(settingsFilePath());
    // Only an unreadable or malformed document fills in the problem; any other status leaves it
    // untouched, and the defaults still apply.
    if (problem && (loaded.status == LoadStatus::Unreadable || loaded.status == LoadStatus::Malformed))
        *problem = loaded.error;
    const Settings s = settingsFromDocument(loaded);
    // Only the name is set here. ConfigFolder and the document paths keep their old values until
    // Set_Active_Config is called with this name.
    ActiveConfigName = s.projectName;
    LastIpAddress = s.ipAddress;
    SelectedLanguage = s.language;
    InternetEnabled = s.internetEnabled;
    UpdateCheckEnabled = s.updateCheckEnabled;
}

bool Workspace::Save_Setting(QString *error) const
{
    Settings s;
    s.projectName = ActiveConfigName;
    s.ipAddress = LastIpAddress;
    s.language = SelectedLanguage;
    s.internetEnabled = InternetEnabled;
    s.updateCheckEnabled = UpdateCheckEnabled;
    QString reason;
    // The reason is collected locally so that a null error pointer is allowed; error is written
    // only when the save fails.
    const bool ok = writeSettingsFile(settingsFilePath(), s, &reason);
    if (!ok && error)
        *error = reason;
    return ok;
}

ConfigurationFlags configurationFlags(const Configuration &configuration)
{
    ConfigurationFlags flags;
    flags.translateTableEnabled = configuration.natMode();
    flags.version893Wifi = configuration.deviceVariant();
    return flags;
}

ConfigurationFlags readConfigurationFlags(const QString &parGenFile)
{
    // Only the parameter document's path is given and the other two are left empty. Flags are
    // taken only when ParGen loaded, so a failed load gives the defaults: translation off and
    // variant 0.
    const Configuration c = Configuration::loadFiles(parGenFile, QString(), QString());
    return c.documentStatus(Configuration::Document::ParGen) ? configurationFlags(c) : ConfigurationFlags();
}

WiFiIpRoles Get_WiFi_IP_Roles()
{
    WiFiIpRoles r;
    // There is always exactly one role, and secondRole stays empty.
    r.count = 1;
    r.firstRole = QStringLiteral("Modbus TCP Slave");
    return r;
}
