#include "OnDemand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <memory>
#include <mutex>

namespace OnDemand {
namespace {

struct Loaded
{
    // Kept for the life of the process (the interface points into the module); a QLibrary does not
    // unload its library when destroyed.
    std::unique_ptr<QLibrary> library;
    const Interface *api = nullptr;
    QString why;
};

// Only beside the program or in its installed library folder: never a search path, never the
// working folder, so no other file of that name can be loaded in its place.
QStringList candidates()
{
    const QString exe = QCoreApplication::applicationDirPath();
    QStringList paths{QDir(exe).filePath(QStringLiteral(QUILTOR_ONDEMAND_FILE))};
    const QString installed = QStringLiteral(QUILTOR_ONDEMAND_INSTALLED_DIR);
    if (!installed.isEmpty())
        paths << QDir::cleanPath(QDir(exe).filePath(installed + QLatin1Char('/') + QStringLiteral(QUILTOR_ONDEMAND_FILE)));
    return paths;
}

Loaded loadModule()
{
    Loaded result;
    if (!QCoreApplication::instance()) {
        result.why = QStringLiteral("%1: no application object to locate it").arg(QStringLiteral(QUILTOR_ONDEMAND_FILE));
        return result;
    }
    QStringList tried;
    for (const QString &path : candidates()) {
        if (!QFileInfo(path).isFile()) {
            tried << QDir::toNativeSeparators(path);
            continue;
        }
        result.library = std::make_unique<QLibrary>(path);
        using EntryPoint = const Interface *(*)();
        const auto entry = reinterpret_cast<EntryPoint>(result.library->resolve(kEntryPoint));
        if (!entry) {
            result.why = result.library->errorString();
            return result;
        }
        const Interface *api = entry();
        if (!api || api->version != kInterfaceVersion || qstrcmp(api->qtVersion, QT_VERSION_STR) != 0
            || qstrcmp(api->programVersion, QUILTOR_VERSION) != 0) {
            result.why = QStringLiteral("%1 belongs to another version of the program").arg(QDir::toNativeSeparators(path));
            return result;
        }
        result.api = api;
        return result;
    }
    result.why = QStringLiteral("not found: %1").arg(tried.join(QStringLiteral(", ")));
    return result;
}

} // namespace

const Interface *load(QString *why)
{
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = loadModule(); });
    if (!loaded.api && why)
        *why = loaded.why;
    return loaded.api;
}

} // namespace OnDemand
