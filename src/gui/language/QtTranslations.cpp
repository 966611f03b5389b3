#include "QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

QTranslator *&installed()
{
    static QTranslator *translator = nullptr;
    return translator;
}

} // namespace

QString qtLocaleOfLanguage(const QString &language)
{
    static const QList<QPair<QString, QString>> shipped {
        {QStringLiteral("Deutsch"), QStringLiteral("de")},
        {QStringLiteral("Français"), QStringLiteral("fr")},
        {QStringLiteral("Español"), QStringLiteral("es")},
        {QStringLiteral("Italiano"), QStringLiteral("it")},
    };
    for (const auto &[name, locale] : shipped)
        if (language.compare(name, Qt::CaseInsensitive) == 0)
            return locale;
    return QString();
}

bool applyQtTranslation(const QString &language, const QString &programFolder)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    if (QTranslator *old = installed()) {
        QCoreApplication::removeTranslator(old);
        delete old;
        installed() = nullptr;
    }
    const QString locale = qtLocaleOfLanguage(language);
    if (locale.isEmpty())
        return false;
    auto translator = new QTranslator(app);
    const QString file = QStringLiteral("qtbase_") + locale;
    const QStringList folders {QDir(programFolder).filePath(QStringLiteral("translations")),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString &folder : folders) {
        if (translator->load(file, folder)) {
            QCoreApplication::installTranslator(translator);
            installed() = translator;
            return true;
        }
    }
    delete translator;
    return false;
}
