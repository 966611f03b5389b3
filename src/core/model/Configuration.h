#pragma once
// A configuration as one value: its three documents read once, through the file
// layer's one set of read limits and messages, and every fact the program derives
// from them as a function of that value. Whatever needs a configuration — the bank
// build, the updater document, the Open dialog and `list`, diff, inspect's naming,
// the probe, the main window's steps, the send — takes this value and asks it; no
// other code reads ParGen.xml, var.xml or EnableFunctions.xml for those facts.

#include "EnabledFunctions.h"
#include "ImageXml.h"
#include "TranslateTable.h"
#include "Result.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <memory>
#include <vector>

constexpr int kPlainVariant = 0;   // the gateway without Wi-Fi
constexpr int kWiFiVariant = 1;    // the Wi-Fi gateway

// The bank files a variant's build writes, in the order they are written.
QStringList bankFileNamesOf(int variant);

// THE rule for the device variant, from the text of "Device_Select": a whole number of 1
// or more is the Wi-Fi gateway; anything else (0, negative, not a number, blanks around
// it, missing) is the plain one. The bank build has always built by this rule, so every
// other reader of the element (the editor's list, the main window, `list`) follows it.
int deviceVariantOf(QStringView deviceSelect);

// A translate-table row as the document holds it: the seven attributes in their order
// (DATA_TYPE, TCP_ADD_DEV, TCP_ADDRESS, RTU_ADD_DEV, RTU_ADDRESS, N_POINT, MNEMONIC).
struct DocumentRow
{
    std::array<QString, 7> attributes;
    bool operator==(const DocumentRow &) const = default;
};
// The attribute names of a row, in order.
const std::array<QLatin1StringView, 7> &documentRowAttributes();

class Configuration
{
public:
    enum class Document { ParGen, Var, EnableFunctions };

    // A configuration with no documents: every document missing, so every default.
    Configuration();

    // The documents of a configuration folder. Only regular files inside `folder` are read
    // (a link, device or FIFO at a document's name is refused, never followed), within
    // kMaxDocumentBytes and the depth and attribute limits; a missing document gives that
    // document's defaults. A refused or malformed document fails with the entry and
    // arguments that name the file and the reason (the first of ParGen.xml, var.xml,
    // EnableFunctions.xml that cannot be read).
    static Result<Configuration> read(const QString &folder);
    // The same for three named files (a send record keeps them side by side); an empty
    // name is a missing document.
    static Result<Configuration> readFiles(const QString &parGenFile, const QString &varFile,
                                           const QString &enableFunctionsFile);

    // The same checks on documents held in memory (an archive's entries, before they become
    // files): nullptr is a missing document; a failure names the document by its file name.
    static Result<Configuration> readDocuments(const QByteArray *parGen, const QByteArray *var,
                                               const QByteArray *enableFunctions);

    // A document of the folder the model does not take apart (Routing.xml), held in memory:
    // within the size, depth and attribute limits and well-formed, or a failure naming it.
    static Status checkOtherDocument(const QString &name, const QByteArray &bytes);

    // Every document read the same way, but none refuses the whole: each keeps its own
    // state (documentStatus). For who reports a document's fault only where its own steps
    // reach that document (the bank build: a Wi-Fi build never looks at EnableFunctions.xml).
    static Configuration load(const QString &folder);
    static Configuration loadFiles(const QString &parGenFile, const QString &varFile,
                                   const QString &enableFunctionsFile);

    QString parGenFile() const;
    QString varFile() const;
    QString enableFunctionsFile() const;
    QString file(Document document) const;

    // Whether a document can be used: a missing one can (its defaults), a refused or
    // malformed one fails naming the file and the reason.
    Status documentStatus(Document document) const;
    // The first document that cannot be used, in the order ParGen.xml, var.xml, EnableFunctions.xml.
    Status status() const;
    bool exists(Document document) const;

    const ParameterValues &parameterValues() const;   // raw element texts
    // The bytes of a document as read (empty when it is missing or was refused): what the
    // typed views of other parts are made from (parametersOf in ParGenDocument.h), so that
    // they name the same file state as every other fact of this value.
    const QByteArray &documentBytes(Document document) const;
    const TableRows &tableRows() const;               // var.xml's rows as the loaders read them
    const FunctionSwitches &functionSwitches() const; // EnableFunctions.xml's mask

    // Fuller views for who compares configurations, made from the bytes read (no second read
    // of the files); empty for a missing or refused document.
    // ParGen.xml's elements under the root, the first of each name, in document order.
    std::vector<ElementText> parameterElementTexts() const;
    // var.xml's element rows as written, at most kMaxTranslateRows.
    std::vector<DocumentRow> tableRowTexts() const;
    // EnableFunctions.xml as the editor reads it (switch and mnemonic of each function).
    EnabledFunctions functionSettings() const;
    // The editors' views with the document's state (refused, malformed, entries that are not
    // rows), made from the bytes read: var.xml as the translate table editor, check, lint,
    // CSV and the probe take it, and EnableFunctions.xml as its editor and lint take it.
    TranslateTableLoad translateTable() const;
    EnabledFunctionsLoad enabledFunctions() const;

    // kPlainVariant or kWiFiVariant: deviceVariantOf the "Device_Select" under a root named
    // General_Parameter; plain when the document is missing or cannot be read.
    int deviceVariant() const;
    // "MODE" 1 (NAT Mode): the translate table is in use.
    bool natMode() const;
    // The bank files of deviceVariant(), in the order they are written.
    QStringList bankFileNames() const;
    // The element rows of var.xml (what `list` and the Open dialog show); -1 when unreadable.
    int tableRowCount() const;

private:
    struct Data;
    std::shared_ptr<const Data> d;
    explicit Configuration(std::shared_ptr<const Data> data);
};

// One document of a configuration read through the model (a regular file inside the read
// limits, never through a link) and taken apart as its editor takes it.
TranslateTableLoad loadTranslateTable(const QString &varFile);
EnabledFunctionsLoad loadEnabledFunctions(const QString &enableFunctionsFile);
