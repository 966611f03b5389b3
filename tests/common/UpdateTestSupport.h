#pragma once
// Helpers of the update tests: fake updater programs and flattened documents.

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// The K bank's name in the network updater's document: "bank_K.bin" on Windows, whose file names ignore case
// and whose updater has always been given that name; elsewhere the name of the file written, "bank_k.bin".
#ifdef Q_OS_WIN
inline constexpr char kUpdaterBankKName[] = "bank_K.bin";
#else
inline constexpr char kUpdaterBankKName[] = "bank_k.bin";
#endif

// Writes an executable shell script.
inline bool writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("#!/bin/sh\n" + body + "\n");
    f.close();
    return f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

// A fake updater: records its arguments one per line in NAME.args next to it, and a
// copy of the network updater's document as it found it.
inline bool writeRecordingUpdater(const QString &path, int exitCode = 0)
{
    return writeScript(path, "here=$(dirname \"$0\")\n"
                             "out=\"$0.args\"\n"
                             ": > \"$out\"\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                             "[ -f \"$here/Ethernet_Update.xml\" ] && cp \"$here/Ethernet_Update.xml\" \"$0.seen.xml\"\n"
                             "exit "
                                 + QByteArray::number(exitCode));
}

// The four firmware images in PROGRAM/MASTER, so that an update that sends the firmware may start.
inline bool writeFirmwareImages(const QString &programFolder)
{
    for (const char *name : {"Sim42893_K.sim", "Sim42893_K64.sim", "Sim42893_ESP32.sim", "Sim42893_WiFi.sim"}) {
        const QString path = programFolder + QStringLiteral("/MASTER/") + QLatin1String(name);
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write("firmware image") < 0)
            return false;
    }
    return true;
}

// The arguments a recording updater received; empty and `ran` false when it did not run.
inline QStringList recordedArguments(const QString &updaterPath, bool *ran = nullptr)
{
    QFile f(updaterPath + QStringLiteral(".args"));
    if (ran)
        *ran = f.exists();
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every element of a document as "path=text" in document order; an element with
// element children gives "path/" and then its children; operations are numbered.
inline void flattenElement(const QDomElement &e, const QString &prefix, QStringList &out)
{
    QDomElement child = e.firstChildElement();
    if (child.isNull()) {
        out << prefix + QLatin1Char('=') + e.text();
        return;
    }
    out << prefix + QLatin1Char('/');
    int n = 0;
    for (; !child.isNull(); child = child.nextSiblingElement()) {
        QString name = child.tagName();
        if (name == QLatin1String("Operation"))
            name += QStringLiteral("[%1]").arg(++n);
        flattenElement(child, prefix + QLatin1Char('/') + name, out);
    }
}

inline QStringList flattenDocument(const QDomDocument &doc)
{
    QStringList out;
    const QDomElement root = doc.documentElement();
    flattenElement(root, root.tagName(), out);
    return out;
}
