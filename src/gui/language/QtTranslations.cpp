/*
 * Keeps at most one Qt translator installed in the application and remembers the locale of the
 * language last applied. applyQtTranslation removes the previous translator and records the locale
 * through localeOf. Then, for a language that qtLocaleOfLanguage knows, it loads Qt's base
 * translation from the first folder that has it. languageLocale hands the recorded locale to
 * callers.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The translator installed by the last successful applyQtTranslation, null before any or after a
// language with none; returned by reference so callers can both read and replace it.
QTranslator *&installed()
{
    static QTranslator *translator = nullptr;
    return translator;
}

QLocale &appliedLocale()
{
    // Starts as the system locale, so languageLocale answers sensibly before any language has been
    // applied.
    static QLocale locale = QLocale::system();
    return locale;
}

QLocale localeOf(const QString &language)
{
    const QString code = qtLocaleOfLanguage(language);
    if (!code.isEmpty())
        return QLocale(code);
    // Example: on a German system "english" gives QLocale(English, UnitedStates), while on a
    // British one it gives the system locale itself.
    if (language.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0)
        return QLocale::system().language() == QLocale::English ? QLocale::system()
                                                                : QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale::system();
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
    // The old translator goes first even when the new language has none, so Qt falls back to
    // English rather than keep the previous language.
    if (QTranslator *old = installed()) {
        QCoreApplication::removeTranslator(old);
        delete old;
        installed() = nullptr;
    }
    appliedLocale() = localeOf(language);
    const QString locale = qtLocaleOfLanguage(language);
    if (locale.isEmpty())
        return false;
    // Parented to the application; for Français the file asked for is "qtbase_fr", which
    // QTranslator::load also tries with the ".qm" suffix.
    auto translator = new QTranslator(app);
    const QString file = QStringLiteral("qtbase_") + locale;
    // A Windows copy carries them beside its executables; the program folder may be elsewhere.
    const QStringList folders {QDir(programFolder).filePath(QStringLiteral("translations")),
                               QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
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

QLocale languageLocale()
{
    return appliedLocale();
}
