#pragma once
// What an update dialog needs from whoever opened it: a send through the one send
// service, with the windows held back while its updater runs. The main window provides it.

#include "SendService.h"

#include <functional>

// Told once, when the updater has ended or the wait for it has.
using SendDone = std::function<void(const SendReport &report)>;

class UpdaterLauncher
{
public:
    virtual ~UpdaterLauncher() = default;
    // Checks, locks, writes what the updater is told, starts it and waits until it ends or
    // the time limit passes (it is left running then). A refusal before the updater started
    // comes back at once, and nothing was recorded; otherwise `done` hears the outcome.
    // Likely mistakes in the configuration are shown first and sent only on Yes; a No comes
    // back as a refusal without a message (the user has just answered, nothing to show).
    virtual Status Start_Program(SendRequest request, const SendDone &done) = 0;
};
