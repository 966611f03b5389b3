#pragma once
// What an update dialog needs from whoever opened it: a way to start an updater
// program and hear how it ended. The main window provides it.

#include "Launcher.h"

#include <QString>
#include <QStringList>
#include <functional>

// Told once, when the updater has ended or the wait for it has.
using UpdaterDone = std::function<void(const LaunchResult &result)>;

class UpdaterLauncher
{
public:
    virtual ~UpdaterLauncher() = default;
    // Starts `NomeSW` with the command line `Parameter` (`tipo`: window hidden) and
    // waits until it ends or the time limit passes; the program is left running then.
    // `hooks` run as the process starts and name the file that takes what it prints
    // (Launcher.h). `done` hears the result.
    virtual void Start_Program(const QString &NomeSW, const QString &Parameter, bool tipo, const LaunchHooks &hooks,
                               const UpdaterDone &done) = 0;
    // The same with the parameters already split into arguments (no command line to parse).
    virtual void Start_Program(const QString &NomeSW, const QStringList &Arguments, bool tipo,
                               const LaunchHooks &hooks, const UpdaterDone &done) = 0;
    // How long the wait lasts, for the words that tell its end.
    virtual int waitLimitMs() const = 0;
};
