#pragma once
// What is checked before an updater is started, in the windows and in quiltor-cli alike:
// the device address it gets, and the files its instructions name.

#include <QDomDocument>
#include <QString>
#include <QStringList>

// The address in the one form every reader takes the same way: four decimal numbers
// 0..255 joined by dots, without leading zeros ("127.0.0.010" gives "127.0.0.10", which
// some readers would otherwise take as octal). Blanks and tabs around the address are
// dropped; anything else that is not such an address gives false.
bool canonicalIPv4(const QString &text, QString *canonical);
// The message for a text that is not a device address.
QString deviceAddressError(const QString &text);

// The files the network updater's document names (every Ope_FileName), in order.
QStringList updaterDocumentFiles(const QDomDocument &doc);
// Those of `paths` that are not files.
QStringList missingFiles(const QStringList &paths);
// The message for files named to an updater that are missing (firmware images belong
// in `masterFolder`).
QString missingFilesMessage(const QStringList &missing, const QString &masterFolder);
