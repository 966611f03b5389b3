#pragma once
// What an update dialog needs from whoever opened it: a way to start an updater
// program and wait for it. The main window provides it.

#include "Launcher.h"

#include <QString>
#include <QStringList>

class UpdaterLauncher
{
public:
    virtual ~UpdaterLauncher() = default;
    // Starts `NomeSW` with the command line `Parameter` (`tipo`: window hidden) and
    // waits until it ends or the time limit passes; the program is left running then.
    // `hooks` run as the process starts (Launcher.h).
    virtual void Start_Program(const QString &NomeSW, const QString &Parameter, bool tipo,
                               const LaunchHooks &hooks = {}) = 0;
    // The same with the parameters already split into arguments (no command line to parse).
    virtual void Start_Program(const QString &NomeSW, const QStringList &Arguments, bool tipo) = 0;
};
