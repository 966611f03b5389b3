#pragma once
// Helpers of the suites that build bank files from the image fixtures (tests/fixtures/image).

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>

// The image fixture `name` ("plain", "wifi", ...).
inline QString imageFixture(const QString &name)
{
    return QStringLiteral(QUILTOR_FIXTURES "/image/") + name;
}

// Copies the files (not the folders) of `from` into `to`, made if missing.
inline void copyFolderFiles(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir src(from);
    for (const QString &f : src.entryList(QDir::Files))
        QVERIFY(QFile::copy(src.filePath(f), QDir(to).filePath(f)));
}

// Every file of the configuration's "bin", by name.
inline QMap<QString, QByteArray> readBin(const QString &configFolder)
{
    QMap<QString, QByteArray> out;
    const QDir bin(QDir(configFolder).filePath(QStringLiteral("bin")));
    for (const QString &f : bin.entryList(QDir::Files | QDir::Hidden))
        out.insert(f, readFile(bin.filePath(f)));
    return out;
}
