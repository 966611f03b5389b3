#pragma once
// A home folder inside a test's folder, for tests that move configurations to the trash.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

// Points HOME and the desktop's data folder into the test's folder for the life of the object, so that a
// move to the trash lands there (or finds no trash, when `withTrash` is false).
class TrashHome
{
public:
    explicit TrashHome(const QString &root, bool withTrash = true)
        : m_home(qgetenv("HOME"))
        , m_data(qgetenv("XDG_DATA_HOME"))
        , m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        const QString home = QDir(root).filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        data = withTrash ? QDir(home).filePath(QStringLiteral(".local/share"))
                         : QDir(home).filePath(QStringLiteral("no/such/folder"));
        if (withTrash)
            QDir().mkpath(data);
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    }
    ~TrashHome()
    {
        qputenv("HOME", m_home);
        if (m_hadData)
            qputenv("XDG_DATA_HOME", m_data);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    QString data;

private:
    QByteArray m_home;
    QByteArray m_data;
    bool m_hadData;
};
