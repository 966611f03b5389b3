/*
 * Builds the program's open and save dialogs on Qt's QFileDialog; each runs modally and returns
 * the first selected path, or an empty string. Both pass through prepareFileDialog, which sets the
 * locale from languageLocale() and installs LanguageFileProxy. That proxy is an identity proxy
 * over the dialog's QFileSystemModel that rewrites only the display text of the size and date
 * columns. keepQtSettingsIn points Qt's user-scope settings at a "qt" folder under the given one.
 * QSettings::setPath does not affect QSettings objects that already exist, so it has to run before
 * the dialogs store anything.
 */
#include "FileDialogs.h"

#include "QtTranslations.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QSettings>

namespace {

// Qt's own dialog model formats dates and sizes in the system's locale; this shows them in the
// program's language. Columns: name, size, type, date modified.
class LanguageFileProxy : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Null when no source model is set or it is not a QFileSystemModel; every role then falls
        // through to the base class unchanged.
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale locale = languageLocale();
        // Folders keep the base class's text in the size column. A file of 1536 bytes shows as
        // "1.50 KiB" under an English locale, using formattedDataSize's default IEC format with
        // two decimals.
        if (index.column() == 1 && !files->isDir(source))
            return locale.formattedDataSize(files->size(source));
        if (index.column() == 3)
            return locale.toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

void keepQtSettingsIn(const QString &folder)
{
    // Where settings are files (Unix); Windows keeps Qt's in the registry, which this does not move.
    const QString path = QDir(folder).filePath(QStringLiteral("qt"));
    // Both formats are redirected, so a QSettings opened in either one lands in the same folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
}

void prepareFileDialog(QFileDialog &dialog)
{
    dialog.setLocale(languageLocale());
    dialog.setProxyModel(new LanguageFileProxy(&dialog));   // no effect on a system's own dialog
}

QString chooseOpenFile(QWidget *parent, const QString &caption, const QString &start, const QString &filters,
                       const QString &objectName)
{
    QFileDialog dialog(parent, caption, start, filters);
    if (!objectName.isEmpty())
        dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    prepareFileDialog(dialog);
    // An accepted dialog with no selection also yields an empty string, so the caller cannot tell
    // it apart from a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString chooseSaveFile(QWidget *parent, const QString &caption, const QString &start, const QString &filters,
                       const QString &defaultSuffix, const QString &objectName)
{
    QFileDialog dialog(parent, caption, start, filters);
    if (!objectName.isEmpty())
        dialog.setObjectName(objectName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt appends the suffix only when the typed name has none: "report" with suffix "csv" is
    // returned as "report.csv".
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    prepareFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
