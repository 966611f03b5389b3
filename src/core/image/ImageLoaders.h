#pragma once
// The loaders that fill the images from a configuration's documents. Each takes the
// images it fills and the documents it reads as arguments.

#include "ImageDocuments.h"
#include "ImageRecords.h"

// Serial speed in bits/s for a "BAUD" code: the plain gateway's table (up to
// code 15) and the Wi-Fi gateway's (up to code 10); any other code gives 9600.
quint32 plainSerialSpeed(int code);
quint32 wifiSerialSpeed(int code);

// Fills bank_A's buffer from var.xml and ParGen.xml; stops silently at the first
// strict read that fails, leaving the rest zero.
void LoadBankAImage(BankAImageBytes &image, ImageDocuments &docs);

// The loaders below return false with a reason (file, line, column) when a
// document they read cannot be parsed; a missing document gives the defaults.

// The plain gateway's loader: both device records from ParGen.xml.
bool FillRecordsFromParameters(BankKRecordBytes &bankK, Bank1RecordBytes &bank1, ImageDocuments &docs,
                               QString *error);
// Fills `table` (cleared by the caller) from var.xml; `rows` gets 0..2000.
bool LoadEntryTable(EntryTableArray &table, ImageDocuments &docs, int *rows, QString *error);
// Bit n set for each function n (1..7, 15, 16, 17, 23) switched off in EnableFunctions.xml.
bool ReadDisabledFunctionMask(ImageDocuments &docs, quint32 *mask, QString *error);
// Configuration::deviceVariant of the documents, once ParGen.xml is known to be usable.
bool ReadDeviceVariant(ImageDocuments &docs, int *variant, QString *error);
// The Wi-Fi gateway's loader: `record` (defaults set by the caller) from ParGen.xml.
bool FillWiFiRecord(Bank1RecordBytes &record, ImageDocuments &docs, QString *error);
// Fills `table` (cleared by the caller) from var.xml; a row that is not an element fails.
bool LoadWiFiEntryTable(WiFiEntryTableArray &table, ImageDocuments &docs, int *rows, QString *error);

