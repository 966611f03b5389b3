#pragma once
// The eleven Modbus functions the gateway accepts, each switched on or off with a
// free mnemonic, and their document "EnableFunctions.xml".

#include "XmlDocs.h"

#include <QDomDocument>
#include <QString>

#include <array>

struct EnabledFunction
{
    bool enabled = true;
    QString mnemonic;
    bool operator==(const EnabledFunction &) const = default;
};

class EnabledFunctions
{
public:
    static constexpr int kCount = 11;

    // Function code of grid row 1..11.
    static int code(int row);
    // Grid row of a function code, 0 for a code that has no row.
    static int rowOf(int code);
    // String table entry of row 1..11's caption.
    static int captionString(int row) { return 506 + row; }

    EnabledFunction &row(int r) { return m_rows[r - 1]; }
    const EnabledFunction &row(int r) const { return m_rows[r - 1]; }

    // One document row into the table: "Y" (exactly) switches the function on, any other
    // text off; a code without a row changes nothing.
    void Compile_Row(int code, const QString &enabled, const QString &mnemonic);

    bool operator==(const EnabledFunctions &) const = default;

private:
    std::array<EnabledFunction, kCount> m_rows;
};

struct EnabledFunctionsLoad
{
    LoadStatus status = LoadStatus::Missing;
    EnabledFunctions functions;      // defaults for every function the document did not give
    bool nonElementChildren = false;
    QString error;

    bool failed() const
    {
        return status == LoadStatus::Unreadable || status == LoadStatus::Malformed || nonElementChildren;
    }
};

// Applies the root's element children in order (the document element is the root,
// its name unchecked); other children are skipped and flagged.
// The file is read by the configuration model (loadEnabledFunctions in Configuration.h).
void readEnabledFunctionsDocument(const QDomDocument &doc, EnabledFunctionsLoad *out);
// The error for a document that could not be read whole; empty when there is none.
QString enabledFunctionsError(const EnabledFunctionsLoad &load, const QString &path);

// Root EnabledFunctions, the version comment after it, eleven rows in table order.
// UTF-8 without declaration.
QByteArray enabledFunctionsDocumentBytes(const EnabledFunctions &functions);
bool saveEnabledFunctions(const EnabledFunctions &functions, const QString &path, QString *error);
QString enabledFunctionsSaveError(const QString &path, const QString &reason);
