#pragma once
// A configuration as one value: its three documents read once, through the file
// layer's one set of read limits and messages, and every fact the program derives
// from them as a function of that value. Whatever needs a configuration — the bank
// build, the updater document, the Open dialog and `list`, diff, inspect's naming,
// the probe, the main window's steps, the send — takes this value and asks it; no
// other code reads ParGen.xml, var.xml or EnableFunctions.xml for those facts.
//
// Agreed interface (implemented in Configuration.cpp):
//
//   Result<Configuration> Configuration::read(const QString &folder);
//       The documents of a configuration folder. Only regular files inside `folder`
//       are read (a link, device or FIFO at a document's name is refused, never
//       followed), within kMaxDocumentBytes and the depth and attribute limits; a
//       missing document gives that document's defaults. A refused or malformed
//       document fails with the entry and arguments that name the file and reason.
//   Result<Configuration> Configuration::readFiles(parGen, var, enableFunctions);
//       The same for three named files (a send record keeps them side by side).
//
//   const ParameterValues &parameterValues() const;   raw element texts (ImageXml.h)
//   ParameterSet parameters() const;                  the editor's typed values
//   const TableRows &tableRows() const;               var.xml's rows as the loaders read them
//   const FunctionSwitches &functionSwitches() const; EnableFunctions.xml's mask
//
//   int deviceVariant() const;      0 the plain gateway, 1 the Wi-Fi gateway: the one rule
//                                   (Device_Select as a whole number; 1 or more is Wi-Fi,
//                                   anything else, negative, unreadable or missing, is 0)
//   bool natMode() const;           MODE 1
//   QStringList bankFileNames() const;   the bank files of deviceVariant()
//
// Consumers that only need the facts of many configurations at once (the Open dialog,
// `list`) use the same reader; the limits keep each read linear in the document.

#include "Result.h"
