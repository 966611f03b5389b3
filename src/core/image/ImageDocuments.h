#pragma once
// The three documents one build of the images reads: the loaders' handle on a Configuration.

#include "Configuration.h"

#include <QString>

// Each file is read once per build (Configuration::load): every loader that reads it sees
// the same result, so the plain and ESP32 images share one read of the table. A document's
// fault is reported by the loader that needs it, where the build's steps reach it.
class ImageDocuments
{
public:
    explicit ImageDocuments(const QString &configFolder);
    ImageDocuments(const QString &parGenFile, const QString &varFile, const QString &enableFunctionsFile);
    explicit ImageDocuments(const Configuration &configuration);
    ~ImageDocuments();
    ImageDocuments(const ImageDocuments &) = delete;
    ImageDocuments &operator=(const ImageDocuments &) = delete;

    QString ParGenFile;
    QString VarFile;
    QString EnableFunctionsFile;

    const Configuration &configuration() const { return m_configuration; }
    const ParameterValues &parameters();
    const TableRows &table();
    const FunctionSwitches &functions();

private:
    Configuration m_configuration;
};
