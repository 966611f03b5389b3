#pragma once
// The three documents one build of the images reads.

#include <QString>
#include <memory>

struct ImageXmlDocument;

// Each file is parsed at most once per build: every loader that reads it sees the
// same document.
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

    // The parsed document at `path` (one of the three).
    const ImageXmlDocument &load(const QString &path);

private:
    std::unique_ptr<ImageXmlDocument> m_parGen;
    std::unique_ptr<ImageXmlDocument> m_var;
    std::unique_ptr<ImageXmlDocument> m_enableFunctions;
};
