#pragma once
// Helpers of the update tests: fake updater programs and flattened documents.

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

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

// A stand-in updater. Whatever the steps, it records its arguments one per line in PROGRAM.args next to
// it and a copy of the network updater's document beside it, as it found it, in PROGRAM.seen.xml. Then it
// follows `steps`, one a line:
//   pid                   writes its process id to PROGRAM.pid
//   out TEXT | err TEXT   prints TEXT and a line end to standard output or standard error
//   sleep MS              sleeps that many milliseconds (ended early, it takes its sleep along)
//   crash                 ends as a crashed program does
//   document-by-parent    copies the document to PROGRAM.seen.PID, PID the process id of its starter
//   exit N                exits with N (the end of the steps: exit 0)
// A shell script where there is a shell; on Windows, which starts no scripts, the recorder program built
// beside the tests, which also keeps the raw command line it was given (PROGRAM.cmdline).
inline bool writeStandInUpdater(const QString &path, const QByteArray &steps = {})
{
    // A new stand-in has recorded nothing yet.
    for (const char *record : {".args", ".seen.xml", ".pid", ".cmdline"})
        QFile::remove(path + QLatin1String(record));
#ifdef Q_OS_WIN
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(QUILTOR_BIN_DIR "/quiltor_cmdline_recorder.exe"), path))
        return false;
    QFile f(path + QStringLiteral(".steps"));
    return f.open(QIODevice::WriteOnly) && f.write(steps) == steps.size() && f.flush();
#else
    const auto quoted = [](QByteArray text) { return "'" + text.replace("'", "'\\''") + "'"; };
    QByteArray body = "here=$(dirname \"$0\")\n"
                      "out=\"$0.args\"\n"
                      ": > \"$out\"\n"
                      "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                      "[ -f \"$here/Ethernet_Update.xml\" ] && cp \"$here/Ethernet_Update.xml\" \"$0.seen.xml\"\n"
                      "trap 'kill $! 2>/dev/null; exit 143' TERM\n";
    for (const QByteArray &step : steps.split('\n')) {
        const qsizetype blank = step.indexOf(' ');
        const QByteArray verb = blank < 0 ? step : step.left(blank);
        const QByteArray rest = blank < 0 ? QByteArray() : step.mid(blank + 1);
        if (verb == "pid")
            body += "echo $$ > \"$0.pid\"\n";
        else if (verb == "out" || verb == "err")
            body += "printf '%s\\n' " + quoted(rest) + (verb == "err" ? " >&2\n" : "\n");
        else if (verb == "sleep")
            body += "sleep " + QByteArray::number(rest.toInt() / 1000.0) + " &\nwait $!\n";
        else if (verb == "crash")
            body += "kill -9 $$\n";
        else if (verb == "document-by-parent")
            body += "cp \"$here/Ethernet_Update.xml\" \"$0.seen.$PPID\"\n";
        else if (verb == "exit")
            body += "exit " + QByteArray::number(rest.toInt()) + "\n";
        else if (!verb.isEmpty())
            return false;
    }
    return writeScript(path, body + "exit 0");
#endif
}

// What starting a stand-in updater costs beyond the run itself: nothing to speak of for a shell script; a
// Windows program run under Wine on a busy machine can take seconds to load its DLLs.
#ifdef Q_OS_WIN
inline constexpr int kStartMs = 8000;
#else
inline constexpr int kStartMs = 0;
#endif

// A stand-in updater that runs `sleepMs` and then exits with `exitCode`, and leaves its process id
// in PROGRAM.pid.
inline bool writeFakeUpdater(const QString &path, int exitCode, int sleepMs = 0)
{
    return writeStandInUpdater(path, "pid\n" + (sleepMs > 0 ? "sleep " + QByteArray::number(sleepMs) + "\n" : QByteArray())
                                         + "exit " + QByteArray::number(exitCode));
}

// A stand-in updater that records what it was given and exits with `exitCode`.
inline bool writeRecordingUpdater(const QString &path, int exitCode = 0)
{
    return writeStandInUpdater(path, "exit " + QByteArray::number(exitCode));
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

// Rows "parGen" (the parameter document, empty for none) and "wifi" (whether the device it selects takes the
// Wi-Fi form of the updater's document) for the tests of what the updater is given.
inline void addDeviceSelectRows()
{
    QTest::addColumn<QByteArray>("parGen");   // empty: no parameter document
    QTest::addColumn<bool>("wifi");
    auto select = [](const QByteArray &value) {
        return "<General_Parameter><Device_Select>" + value + "</Device_Select></General_Parameter>";
    };
    QTest::newRow("no parameter document") << QByteArray() << false;
    QTest::newRow("0") << select("0") << false;
    QTest::newRow("1") << select("1") << true;
    QTest::newRow("2") << select("2") << true;
    QTest::newRow("3") << select("3") << true;
    QTest::newRow("-1") << select("-1") << false;
    QTest::newRow("root of another name") << QByteArray("<Params><Device_Select>1</Device_Select></Params>") << false;
    QTest::newRow("declaration before the root") << "<?xml version=\"1.0\"?>\n" + select("1") << true;
    QTest::newRow("comment inside the value") << select("1<!--c-->") << false;
}
