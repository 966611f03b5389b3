#pragma once
// The parameter document "Ethernet_Update.xml" of the network updater, in the
// plain gateway's form and in the Wi-Fi gateway's form, and the small rules the
// network update dialog shares with quiltor-cli.

#include <QDomDocument>
#include <QString>

enum class UpdaterForm { Plain, WiFi };

struct UpdaterInputs
{
    QString deviceAddress;        // exactly as typed
    bool firmware = true;
    bool readFirmware = true;
    bool configuration = true;
    bool readConfiguration = true;
    QString masterFolder;
    QString configFolder;
};

QDomDocument buildUpdaterDocument(UpdaterForm form, const UpdaterInputs &inputs);

// Builds and saves the document to `path` through an atomic save: on failure
// false with the reason, and any earlier file stays as it was.
bool writeUpdaterDocument(const QString &path, UpdaterForm form, const UpdaterInputs &inputs, QString *error);

QString updaterDocumentPath(const QString &programFolder);   // ... + "Ethernet_Update.xml"
QString networkUpdaterPath(const QString &programFolder);    // ... + "Ethernet_Update.exe"

// The form for the device variant the bank files were just built for (ConfigurationImages::
// DeviceVariant): the document then names exactly the files that build wrote for the updater.
// The parameter document is never read again for it.
UpdaterForm updaterFormForVariant(int deviceVariant);

// Splits a dotted address into its four trimmed parts; true when all four are
// whole numbers 0..255.
bool Valid_IP(const QString &text, QString &part1, QString &part2, QString &part3, QString &part4);
