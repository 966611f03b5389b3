#pragma once
// What became of an updater run, in the user's language. The windows and quiltor-cli
// take every text from here, so a user reads the same words in both.

#include "Launcher.h"

#include <QString>

enum class SendOutcome {
    Succeeded,     // ended with code 0
    ExitCode,      // ended with another code
    Crashed,       // ended by a signal or a crash, without a code of its own
    StillRunning,  // the wait ended first; the updater was left running
    NotFound,      // no program at the path
    NotStarted,    // the program is there but could not be started
};

// The outcome of starting `program` (a missing program is told apart from one that
// would not start).
SendOutcome sendOutcome(const LaunchResult &result, const QString &program);

// The message for that outcome; `limitMs` is the wait that was allowed.
QString describeLaunch(SendOutcome outcome, const LaunchResult &result, const QString &program, int limitMs);
QString describeLaunch(const LaunchResult &result, const QString &program, int limitMs);

// A few words for a list of sends ("Succeeded", "Ended with code 3").
QString sendOutcomeLabel(SendOutcome outcome, int exitCode);

// Stable names for machine-readable summaries, and back (unknown names give NotStarted).
QString sendOutcomeKey(SendOutcome outcome);
SendOutcome sendOutcomeFromKey(const QString &key);
