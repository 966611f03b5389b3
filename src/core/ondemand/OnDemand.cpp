#include "OnDemand.h"

#include "QuiltorVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

#include <mutex>

namespace OnDemand {
namespace {

// Only beside the program or in its installed module folder: never a search path, never the working
// folder, so no other file of that name can be loaded in its place.
QStringList candidates()
{
    const QString exe = QCoreApplication::applicationDirPath();
    QStringList paths{QDir(exe).filePath(QStringLiteral(QUILTOR_ONDEMAND_FILE))};
    const QString installed = QStringLiteral(QUILTOR_ONDEMAND_INSTALLED_DIR);
    if (!installed.isEmpty())
        paths << QDir::cleanPath(QDir(exe).filePath(installed + QLatin1Char('/') + QStringLiteral(QUILTOR_ONDEMAND_FILE)));
    return paths;
}

Loaded loadFirst()
{
    if (!QCoreApplication::instance())
        return {nullptr, QStringLiteral("%1: no application object to locate it").arg(QStringLiteral(QUILTOR_ONDEMAND_FILE))};
    QStringList tried;
    for (const QString &path : candidates()) {
        if (QFileInfo(path).isFile())
            return loadFile(path);
        tried << QDir::toNativeSeparators(path);
    }
    return {nullptr, QStringLiteral("not found: %1").arg(tried.join(QStringLiteral(", ")))};
}

} // namespace

Loaded loadFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        return {nullptr, QStringLiteral("not found: %1").arg(shown)};
    // The metadata is read from the file without loading it: a stranger's or another version's code never runs.
    QPluginLoader loader(path);
    const QJsonObject meta = loader.metaData();
    if (meta.isEmpty())
        return {nullptr, QStringLiteral("%1 is no module of this program").arg(shown)};
    if (meta.value(QLatin1String("IID")).toString() != QLatin1String(QuiltorOnDemandModule_iid)
        || meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("programVersion")).toString()
               != QLatin1String(QUILTOR_VERSION))
        return {nullptr, QStringLiteral("%1 belongs to another version of the program").arg(shown)};
    // Kept loaded for the life of the process (the loader object does not unload it when it goes).
    QObject *instance = loader.instance();
    if (!instance)
        return {nullptr, QStringLiteral("%1: %2").arg(shown, loader.errorString())};
    Module *module = qobject_cast<Module *>(instance);
    if (!module)
        return {nullptr, QStringLiteral("%1 belongs to another version of the program").arg(shown)};
    return {module, QString()};
}

Module *module(QString *why)
{
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = loadFirst(); });
    if (!loaded.module && why)
        *why = loaded.why;
    return loaded.module;
}

} // namespace OnDemand
