// The tree-building loaders as they were before the streaming rewrite, compiled into
// namespace legacy so that fuzz_bank_diff can hold both builds side by side. Every
// header the old sources use from elsewhere is included first, at global scope, so
// that only the old image sources themselves land in the namespace.
#include "ImageRecords.h"
#include "ParGenElements.h"
#include "UComon.h"
#include "WholeNumber.h"
#include "XmlDocs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace legacy {
#include "ImageDocuments.cpp"
#include "ImageLoaders.cpp"
#include "WiFiRecordLoader.cpp"
#include "BuildImages.cpp"
} // namespace legacy
