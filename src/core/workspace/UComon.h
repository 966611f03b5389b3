#pragma once
// The workspace: where the program, the configurations, the firmware images and
// the language files lie, which configuration is active, and the remembered
// settings. main() makes the one value of a run and hands it to the windows and
// to the functions that need it; nothing else holds this state.

#include "FileSteps.h"   // joinPath

#include <QString>

struct Workspace
{
    QString ProgramFolder;
    QString ProjectsFolder;
    QString MasterFolder;
    QString LanguageFolder;

    QString ActiveConfigName;   // empty when no configuration is active
    QString ConfigFolder;       // empty when no configuration is active

    QString ParGenFile;
    QString VarFile;
    QString VarFile896;
    QString RoutingFile;
    QString EnableFunctionsFile;

    // Remembered in "Quiltor.xml".
    QString LastIpAddress = QStringLiteral("192.168.2.205");
    QString SelectedLanguage = QStringLiteral("English");
    bool InternetEnabled = false;
    bool UpdateCheckEnabled = false;

    bool TranslateTableEnabled = false;

    // Sets ProgramFolder and the three folders below it, creating "MASTER",
    // "PROJECTS" and "LANGUAGE" (in that order) when missing. Failures are silent.
    void Init_Folders(const QString &programFolder);
    // Sets the four folders from `programFolder` as given, creating nothing.
    void Set_Program_Folder(const QString &programFolder);

    // Recomputes the five document paths from ConfigFolder.
    void Set_Files();

    // Makes `name` the active configuration (empty name: none active) and recomputes
    // the document paths.
    void Set_Active_Config(const QString &name);
    // Makes the folder `folder`, wherever it lies, the active configuration (the
    // command-line tool takes configurations by path).
    void Set_Config_Folder(const QString &folder);

    QString settingsFilePath() const;  // ProgramFolder + "Quiltor.xml"
    // Start-up read of "Quiltor.xml" into the remembered settings.
    // A document that is there but cannot be read gives the defaults and sets `problem`
    // to the reason.
    void Read_Setting(QString *problem = nullptr);
    // Writes the remembered settings to "Quiltor.xml"; false and a reason on failure.
    bool Save_Setting(QString *error = nullptr) const;
};

extern const QString SoftwareCode;          // "VA42893"
// "Modbus TCP Slave / Modbus Master - Converter", its word in the user's language.
QString softwareDescription();
extern const QString VersionQueryCode;      // "VA42893"
extern const QString SoftwareVersion;       // "2.711"
// The main window's and the message boxes' title: the maker's site, then the product line, its
// word in the user's language ("… - Configurator VA42893 - Modbus TCP Slave / Modbus Master ").
QString mainTitle();

// Host name of the maker's site (build-time constant) and the pages built on it.
QString makerSite();
QString makerHomePageUrl();      // /HOME/default.asp?frompg=VA42893
QString makerDownloadPageUrl();  // /Home/download/download.asp#VU42893
QString makerBaseUrl();          // http://<site>

// Joins a folder and a name with the platform's separator.

// The remembered settings as they stand in "Quiltor.xml".
struct Settings
{
    QString projectName;
    QString ipAddress = QStringLiteral("192.168.2.205");
    QString language = QStringLiteral("English");
    bool internetEnabled = false;
    bool updateCheckEnabled = false;
    bool operator==(const Settings &) const = default;
};

// Reads a settings document; a missing or malformed one gives the defaults,
// a missing group gives that group's default.
Settings readSettingsFile(const QString &path);
Settings readSettingsBytes(const QByteArray &bytes);
struct LoadedDocument;
Settings settingsFromDocument(const LoadedDocument &loaded);
// Writes a settings document through an atomic save; false and a reason on failure.
bool writeSettingsFile(const QString &path, const Settings &settings, QString *error);

// What the main window takes from a configuration's parameter document: NAT Mode
// enables the translate table step; the device variant (Configuration::deviceVariant,
// the rule the bank build uses) is kept for the update windows.
struct ConfigurationFlags
{
    bool translateTableEnabled = false;
    int version893Wifi = 0;
};
class Configuration;
ConfigurationFlags configurationFlags(const Configuration &configuration);
// The same from a file; a missing or unreadable document gives the defaults.
ConfigurationFlags readConfigurationFlags(const QString &parGenFile);

struct WiFiIpRoles
{
    int count = 1;
    QString firstRole;
    QString secondRole;
};
WiFiIpRoles Get_WiFi_IP_Roles();
