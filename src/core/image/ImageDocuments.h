#pragma once
// The three documents one build of the images reads.

#include <QString>
#include <memory>

struct ParameterValues;
struct TableRows;
struct FunctionSwitches;

// Each file is read at most once per build: every loader that reads it sees the
// same result, so the plain and ESP32 images share one read of the table.
class ImageDocuments
{
public:
    explicit ImageDocuments(const QString &configFolder);
    ImageDocuments(const QString &parGenFile, const QString &varFile, const QString &enableFunctionsFile);
    ~ImageDocuments();
    ImageDocuments(const ImageDocuments &) = delete;
    ImageDocuments &operator=(const ImageDocuments &) = delete;

    QString ParGenFile;
    QString VarFile;
    QString EnableFunctionsFile;

    const ParameterValues &parameters();
    const TableRows &table();
    const FunctionSwitches &functions();

private:
    std::unique_ptr<ParameterValues> m_parGen;
    std::unique_ptr<TableRows> m_var;
    std::unique_ptr<FunctionSwitches> m_enableFunctions;
};
