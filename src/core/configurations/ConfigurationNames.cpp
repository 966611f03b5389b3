#include "ConfigurationNames.h"

#include "UComon.h"
#include "StringIds.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Names Windows gives to devices in every folder: a folder so named cannot be made or opened there.
bool isWindowsDeviceName(const QString &name)
{
    // The part before the first dot counts, blanks at its end dropped: "con .txt" is CON as well.
    QString stem = name.section(QLatin1Char('.'), 0, 0);
    while (!stem.isEmpty() && stem.back().isSpace())
        stem.chop(1);
    stem = stem.toUpper();
    for (const char *device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (stem == QLatin1String(device))
            return true;
    }
    if (stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))) {
        const QChar n = stem.at(3);
        // COM1..COM9, and the superscript digits Windows takes for the same ports.
        return (n >= QLatin1Char('1') && n <= QLatin1Char('9')) || n == QChar(0x00B9) || n == QChar(0x00B2)
            || n == QChar(0x00B3);
    }
    return false;
}

// Characters that are not seen but change what is shown: controls (DEL and C1 included), format
// characters (bidirectional overrides and isolates, zero-width characters), line and paragraph
// separators, and halves of a character.
bool isInvisible(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isAcceptableConfigName(const QString &name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.startsWith(QLatin1String(kStagingPrefix)))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
        if (QStringLiteral("<>:\"|?*").contains(c))
            return false;
    }
    return true;
}

int newConfigurationNameProblem(const QString &name)
{
    if (name.isEmpty())
        return StringId::ConfigurationNameEmpty;
    // First, before anything else looks at it: a name past the file system's limit makes its calls fail.
    if (name.size() > kMaxConfigNameLength)
        return StringId::NameTooLongMost;
    if (!isAcceptableConfigName(name)) {
        // The program's own staging names are refused for their leading dot, which is what the user sees.
        if (name.startsWith(QLatin1String(kStagingPrefix)) && isAcceptableConfigName(name.mid(1)))
            return StringId::NameMustNotBeginDot;
        return StringId::ConfigurationNameForbidden;
    }
    for (const QChar c : name) {
        if (isInvisible(c))
            return StringId::NameHoldsControlCharacter;
    }
    if (name.front().isSpace() || name.back().isSpace() || name.back() == QLatin1Char('.'))
        return StringId::NameMustNotBegin;
    if (name.front() == QLatin1Char('.'))
        return StringId::NameMustNotBeginDot;
    if (isWindowsDeviceName(name))
        return StringId::NameOneWindowsKeeps;
    return 0;
}

int checkNewConfigurationName(const QString &projectsFolder, const QString &name, const QString &renaming)
{
    if (const int problem = newConfigurationNameProblem(name))
        return problem;
    // The names as spelt in the folder decide: a file system that ignores case (Windows, macOS) finds
    // "pump STATION" when "Pump Station" exists, which is another case of a name, not the name itself.
    const QStringList present = QDir(projectsFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                               | QDir::NoDotAndDotDot);
    if (present.contains(name))
        return StringId::ConfigurationNameTaken;
    // Another name in another case: one folder on Windows and macOS, two that look alike elsewhere.
    for (const QString &other : present) {
        if (other != renaming && other.compare(name, Qt::CaseInsensitive) == 0)
            return StringId::ConfigurationWhoseNameDiffers;
    }
    // A dangling link counts as taken: creating through it would write wherever it points.
    const QFileInfo target(joinPath(projectsFolder, name));
    if (target.exists() || target.isSymLink())
        return StringId::ConfigurationNameTaken;
    return 0;
}
