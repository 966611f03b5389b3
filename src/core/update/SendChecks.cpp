/*
 * Checks run before an updater starts. An address is trimmed of blanks and tabs, parsed, and
 * rebuilt from its 32-bit value. The files named by the updater's document are gathered, narrowed
 * to those that are not regular files, and worded as one message.
 */
#include "SendChecks.h"

#include "IcmpEcho.h"
#include "ULanguage.h"

#include <QDir>
#include <QDomElement>
#include <QFileInfo>

bool canonicalIPv4(const QString &text, QString *canonical)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [&text](qsizetype i) { return text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'); };
    // Only spaces and tabs are trimmed, from both ends; an all-blank text leaves begin equal to
    // end, so an empty string reaches the parser.
    while (begin < end && blank(begin))
        ++begin;
    while (end > begin && blank(end - 1))
        --end;
    quint32 address = 0;
    if (!parseNumericIPv4(text.mid(begin, end - begin), &address))
        return false;
    if (canonical)
        *canonical = QStringLiteral("%1.%2.%3.%4")
                         .arg(address >> 24)
                         .arg((address >> 16) & 0xFF)
                         .arg((address >> 8) & 0xFF)
                         .arg(address & 0xFF);
    return true;
}

QString deviceAddressError(const QString &text)
{
    return Str(StringId::NotDeviceAddressGive).arg(text);
}

QStringList updaterDocumentFiles(const QDomDocument &doc)
{
    QStringList files;
    // Searches the whole document at any depth, in document order.
    const QDomNodeList names = doc.elementsByTagName(QStringLiteral("Ope_FileName"));
    for (int i = 0; i < names.size(); ++i)
        files << names.at(i).toElement().text();
    return files;
}

QStringList missingFiles(const QStringList &paths)
{
    QStringList missing;
    for (const QString &path : paths) {
        // A folder and an absent path both count as missing; a path named twice is listed once,
        // where first seen.
        if (!QFileInfo(path).isFile() && !missing.contains(path))
            missing << path;
    }
    return missing;
}

QString missingFilesMessage(const QStringList &missing, const QString &masterFolder)
{
    QStringList shown;
    for (const QString &path : missing)
        shown << QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
    return Str(StringId::UpdateNotStartedFiles).arg(shown.join(QStringLiteral(", ")), QDir::toNativeSeparators(masterFolder), Str(64));
}
