#include "ConfigurationNames.h"

#include "UComon.h"

#include <QFileInfo>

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

int checkNewConfigurationName(const QString &projectsFolder, const QString &name)
{
    if (name.isEmpty())
        return 32;
    if (!isAcceptableConfigName(name))
        return 30;
    // A dangling link counts as taken: creating through it would write wherever it points.
    const QFileInfo target(joinPath(projectsFolder, name));
    if (target.exists() || target.isSymLink())
        return 31;
    return 0;
}
