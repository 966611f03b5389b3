/*
 * Holds a configuration's three documents in one Data object behind a shared pointer to const, so
 * copies share it and nothing changes it once built. loadFiles and readDocuments fill each
 * document's state and bytes without failing as a whole, and read, readFiles and readDocuments
 * then turn the first unusable state into a Failure through status(). The fuller views (element
 * texts, row texts, translate table, enabled functions) are parsed again from the kept bytes, not
 * the files, and each gives empty or default results unless that document's state allows it. The
 * device variant and bank file names come from ParGen.xml's general parameter.
 */
#include "Configuration.h"

#include "ReadLimits.h"
#include "StringTable.h"
#include "FileSteps.h"
#include "XmlDocs.h"
#include "WholeNumber.h"

#include <QDir>

int deviceVariantOf(QStringView deviceSelect)
{
    int v = 0;
    // Only a successful parse with a value of at least 1 selects Wi-Fi: "2" gives kWiFiVariant,
    // while "0" or text that parseWholeNumber rejects gives kPlainVariant.
    return parseWholeNumber(deviceSelect, &v) && v >= 1 ? kWiFiVariant : kPlainVariant;
}

// Per document, the name that failures show, the parsed state, and the bytes that state came from.
struct Configuration::Data
{
    QString parGenFile;
    QString varFile;
    QString enableFunctionsFile;
    ParameterValues parameters;
    TableRows table;
    FunctionSwitches functions;
    QByteArray parGenBytes;
    QByteArray varBytes;
    QByteArray functionsBytes;
};

Configuration::Configuration()
    : Configuration(std::make_shared<const Data>())
{
}

Configuration::Configuration(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

Configuration Configuration::loadFiles(const QString &parGenFile, const QString &varFile,
                                       const QString &enableFunctionsFile)
{
    auto data = std::make_shared<Data>();
    data->parGenFile = parGenFile;
    data->varFile = varFile;
    data->enableFunctionsFile = enableFunctionsFile;
    // Each reader also gets the place for its document's bytes, which the later views parse again.
    // The three reads run whatever the others' outcome.
    readParameterValues(data->parameters, parGenFile, &data->parGenBytes);
    readTableRows(data->table, varFile, &data->varBytes);
    readFunctionSwitches(data->functions, enableFunctionsFile, &data->functionsBytes);
    return Configuration(std::move(data));
}

Configuration Configuration::load(const QString &folder)
{
    return loadFiles(joinPath(folder, QStringLiteral("ParGen.xml")), joinPath(folder, QStringLiteral("var.xml")),
                     joinPath(folder, QStringLiteral("EnableFunctions.xml")));
}

Result<Configuration> Configuration::readFiles(const QString &parGenFile, const QString &varFile,
                                               const QString &enableFunctionsFile)
{
    // Loading itself never fails; the Result is decided afterwards by status(), so the first
    // unusable document becomes the failure.
    Configuration c = loadFiles(parGenFile, varFile, enableFunctionsFile);
    if (const Status s = c.status(); !s)
        return s.failure();
    return c;
}

namespace {

// What loading a file does after the read: the size limit, then the one parse.
template <typename State, typename Parse>
void fromBytes(State &d, const QByteArray *bytes, QByteArray *kept, Parse parse)
{
    // A null pointer stands for an absent document: Missing, no error text, and nothing kept.
    if (!bytes) {
        d.status = LoadStatus::Missing;
        return;
    }
    // Checked before parsing, so an oversized document is never parsed; the message gets the
    // actual size as its first argument and the limit as its second.
    if (bytes->size() > kMaxDocumentBytes) {
        d.status = LoadStatus::Unreadable;
        d.error = Str(StringId::FileBytesLongFile).arg(bytes->size()).arg(kMaxDocumentBytes);
        return;
    }
    // The bytes are kept whatever status the parse set, so a Malformed document still has bytes
    // for enabledFunctions and translateTable to examine again.
    parse(d, *bytes);
    *kept = *bytes;
}

} // namespace

Result<Configuration> Configuration::readDocuments(const QByteArray *parGen, const QByteArray *var,
                                                   const QByteArray *enableFunctions)
{
    auto data = std::make_shared<Data>();
    // Documents in memory have no path, so a failure names them by these plain file names.
    data->parGenFile = QStringLiteral("ParGen.xml");
    data->varFile = QStringLiteral("var.xml");
    data->enableFunctionsFile = QStringLiteral("EnableFunctions.xml");
    fromBytes(data->parameters, parGen, &data->parGenBytes, parseParameterValues);
    fromBytes(data->table, var, &data->varBytes, parseTableRows);
    fromBytes(data->functions, enableFunctions, &data->functionsBytes, parseFunctionSwitches);
    Configuration c(std::move(data));
    if (const Status s = c.status(); !s)
        return s.failure();
    return c;
}

Status Configuration::checkOtherDocument(const QString &name, const QByteArray &bytes)
{
    ImageDocumentState state;
    QByteArray kept;
    // The same size limit and parse run on a throwaway state; `kept` is discarded. The pointer is
    // never null, so Missing cannot arise here.
    fromBytes(state, &bytes, &kept, parseAnyDocument);
    if (state.status == LoadStatus::Ok)
        return {};
    return fail(StringId::CannotRead, name, state.error);
}

Result<Configuration> Configuration::read(const QString &folder)
{
    Configuration c = load(folder);
    if (const Status s = c.status(); !s)
        return s.failure();
    return c;
}

QString Configuration::parGenFile() const
{
    return d->parGenFile;
}

QString Configuration::varFile() const
{
    return d->varFile;
}

QString Configuration::enableFunctionsFile() const
{
    return d->enableFunctionsFile;
}

QString Configuration::file(Document document) const
{
    // EnableFunctions, and any value outside the enum, falls through to the functions file, so
    // every path returns a name.
    switch (document) {
    case Document::ParGen:
        return d->parGenFile;
    case Document::Var:
        return d->varFile;
    case Document::EnableFunctions:
        break;
    }
    return d->enableFunctionsFile;
}

namespace {

// The three document types all bind to ImageDocumentState here, so one lookup serves
// documentStatus and exists.
const ImageDocumentState &stateOf(const ParameterValues &p, const TableRows &t, const FunctionSwitches &f,
                                  Configuration::Document document)
{
    switch (document) {
    case Configuration::Document::ParGen:
        return p;
    case Configuration::Document::Var:
        return t;
    case Configuration::Document::EnableFunctions:
        break;
    }
    return f;
}

} // namespace

Status Configuration::documentStatus(Document document) const
{
    const ImageDocumentState &s = stateOf(d->parameters, d->table, d->functions, document);
    // Missing counts as usable because its defaults apply; Unreadable and Malformed fail with the
    // path in native separators and the stored error.
    if (s.status == LoadStatus::Ok || s.status == LoadStatus::Missing)
        return {};
    return fail(StringId::CannotRead, QDir::toNativeSeparators(file(document)), s.error);
}

Status Configuration::status() const
{
    // The first failure wins: when var.xml and EnableFunctions.xml are both malformed, only
    // var.xml is reported.
    for (const Document doc : {Document::ParGen, Document::Var, Document::EnableFunctions}) {
        if (Status s = documentStatus(doc); !s)
            return s;
    }
    return {};
}

bool Configuration::exists(Document document) const
{
    // True for Unreadable and Malformed as well: the file was there even if it could not be used.
    return stateOf(d->parameters, d->table, d->functions, document).status != LoadStatus::Missing;
}

const ParameterValues &Configuration::parameterValues() const
{
    return d->parameters;
}

const TableRows &Configuration::tableRows() const
{
    return d->table;
}

const FunctionSwitches &Configuration::functionSwitches() const
{
    return d->functions;
}

// Built once. tableRowTexts fills DocumentRow::attributes by position in this order, so the two
// must stay aligned.
const std::array<QLatin1StringView, 7> &documentRowAttributes()
{
    static const std::array<QLatin1StringView, 7> names = {
        QLatin1StringView("DATA_TYPE"),   QLatin1StringView("TCP_ADD_DEV"), QLatin1StringView("TCP_ADDRESS"),
        QLatin1StringView("RTU_ADD_DEV"), QLatin1StringView("RTU_ADDRESS"), QLatin1StringView("N_POINT"),
        QLatin1StringView("MNEMONIC"),
    };
    return names;
}

const QByteArray &Configuration::documentBytes(Document document) const
{
    switch (document) {
    case Document::ParGen:
        return d->parGenBytes;
    case Document::Var:
        return d->varBytes;
    case Document::EnableFunctions:
        break;
    }
    return d->functionsBytes;
}

std::vector<ElementText> Configuration::parameterElementTexts() const
{
    // Only an Ok document is taken apart; a Malformed one gives an empty list, not a partial one.
    if (d->parameters.status != LoadStatus::Ok)
        return {};
    return parseElementTexts(d->parGenBytes);
}

std::vector<DocumentRow> Configuration::tableRowTexts() const
{
    if (d->table.status != LoadStatus::Ok)
        return {};
    // Each text vector that parseRowAttributeTexts returns is indexed by its position in this list
    // of names.
    const QList<QLatin1StringView> names(documentRowAttributes().begin(), documentRowAttributes().end());
    std::vector<DocumentRow> rows;
    for (std::vector<QString> &texts : parseRowAttributeTexts(d->varBytes, names)) {
        DocumentRow &row = rows.emplace_back();
        // Indices 0 to 6 of each text vector are moved into the row's seven slots, one for each
        // attribute name.
        for (size_t a = 0; a < row.attributes.size(); ++a)
            row.attributes[a] = std::move(texts[a]);
    }
    return rows;
}

EnabledFunctions Configuration::functionSettings() const
{
    // Goes through enabledFunctions, which parses the kept bytes again rather than using the
    // stored switches.
    if (d->functions.status != LoadStatus::Ok)
        return EnabledFunctions();
    return enabledFunctions().functions;
}

EnabledFunctionsLoad Configuration::enabledFunctions() const
{
    EnabledFunctionsLoad out;
    out.status = d->functions.status;
    out.error = d->functions.error;
    // Malformed is examined again. The bytes are parsed afresh and the new status and error
    // replace the stored ones. Missing and Unreadable keep their stored state with no parse, and
    // only a clean parse fills `out`.
    if (out.status == LoadStatus::Ok || out.status == LoadStatus::Malformed) {
        const LoadedDocument parsed = parseXmlDocument(d->functionsBytes);
        out.status = parsed.status;
        out.error = parsed.error;
        if (parsed.status == LoadStatus::Ok)
            readEnabledFunctionsDocument(parsed.doc, &out);
    }
    return out;
}

TranslateTableLoad Configuration::translateTable() const
{
    // Missing gives a default load and Unreadable copies the stored error, neither with a parse;
    // Ok and Malformed hand the bytes to readTranslateDocument, which sets its own status.
    switch (d->table.status) {
    case LoadStatus::Missing:
        return {};
    case LoadStatus::Unreadable: {
        TranslateTableLoad out;
        out.status = LoadStatus::Unreadable;
        out.error = d->table.error;
        return out;
    }
    case LoadStatus::Ok:
    case LoadStatus::Malformed:
        break;
    }
    return readTranslateDocument(d->varBytes);
}

TranslateTableLoad loadTranslateTable(const QString &varFile)
{
    // The other two names are empty; only var.xml's state feeds translateTable.
    return Configuration::loadFiles(QString(), varFile, QString()).translateTable();
}

EnabledFunctionsLoad loadEnabledFunctions(const QString &enableFunctionsFile)
{
    return Configuration::loadFiles(QString(), QString(), enableFunctionsFile).enabledFunctions();
}

int Configuration::deviceVariant() const
{
    QString text;
    // When the element's text cannot be had, the result is the plain variant; otherwise
    // deviceVariantOf decides.
    if (!ParameterReader::generalParameter(d->parameters).text(Par::Device_Select, &text))
        return kPlainVariant;
    return deviceVariantOf(text);
}

bool Configuration::natMode() const
{
    int v = 0;
    // True only when MODE reads as an integer equal to 1; 2 or an unreadable value gives false.
    return ParameterReader::generalParameter(d->parameters).integer(Par::MODE, &v) && v == 1;
}

QStringList bankFileNamesOf(int variant)
{
    // Any variant other than kWiFiVariant gets the six-file list; variant 5, for example, is built
    // as plain.
    if (variant == kWiFiVariant)
        return {QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")};
    return {QStringLiteral("bank_A.bin"),       QStringLiteral("bank_k.bin"),
            QStringLiteral("bank1.bin"),        QStringLiteral("bank2.bin"),
            QStringLiteral("bank_ESP32_1.bin"), QStringLiteral("bank_ESP32_2.bin")};
}

QStringList Configuration::bankFileNames() const
{
    return bankFileNamesOf(deviceVariant());
}

int Configuration::tableRowCount() const
{
    // Ok gives the named rows and Missing gives 0; Unreadable and Malformed give -1, so callers
    // can tell an empty table from an unusable one.
    switch (d->table.status) {
    case LoadStatus::Ok:
        return d->table.namedRows;
    case LoadStatus::Missing:
        return 0;
    default:
        return -1;
    }
}
