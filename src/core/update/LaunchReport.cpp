/*
 * Turns an updater run's LaunchResult into a SendOutcome, then into texts from the string table
 * and into stable keys for summaries. describeLaunch gives the full message and sendOutcomeLabel a
 * short one, while kOutcomeNames maps each outcome to its key in both directions.
 */
#include "LaunchReport.h"

#include "ULanguage.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct OutcomeName
{
    SendOutcome outcome;
    const char *key;
};
// Both key lookups scan this table, so an outcome without a row gets an empty key and reads back
// as NotStarted.
constexpr OutcomeName kOutcomeNames[] = {
    {SendOutcome::Succeeded, "succeeded"},         {SendOutcome::ExitCode, "exit-code"},
    {SendOutcome::Crashed, "crashed"},             {SendOutcome::StillRunning, "still-running"},
    {SendOutcome::NotFound, "not-found"},          {SendOutcome::NotStarted, "not-started"},
};

} // namespace

SendOutcome sendOutcome(const LaunchResult &result, const QString &program)
{
    switch (result.outcome) {
    case LaunchResult::Outcome::NotStarted:
        // A path that is missing or names a directory counts as NotFound; an existing file that
        // would not start counts as NotStarted.
        return QFileInfo(program).isFile() ? SendOutcome::NotStarted : SendOutcome::NotFound;
    case LaunchResult::Outcome::StillRunning:
        return SendOutcome::StillRunning;
    case LaunchResult::Outcome::Finished:
        break;
    }
    // A crash is checked before the exit code, so a crashed run with code 0 is still Crashed.
    if (result.crashed)
        return SendOutcome::Crashed;
    return result.exitCode == 0 ? SendOutcome::Succeeded : SendOutcome::ExitCode;
}

QString describeLaunch(SendOutcome outcome, const LaunchResult &result, const QString &program, int limitMs)
{
    const QString shown = QDir::toNativeSeparators(program);
    switch (outcome) {
    case SendOutcome::NotFound:
        return Str(StringId::UpdaterNotFoundLooked).arg(shown);
    case SendOutcome::NotStarted:
        return Str(StringId::UpdaterCouldNotStarted).arg(shown, result.error);
    case SendOutcome::ExitCode:
        return Str(StringId::UpdaterEndedCodeUpdate).arg(result.exitCode);
    case SendOutcome::Crashed:
        return Str(StringId::UpdaterEndedAbnormallyCrashed);
    case SendOutcome::StillRunning:
        // The wait is rounded up to whole seconds: 1500 ms shows 2 and 1000 ms shows 1.
        return Str(StringId::UpdaterStillRunningAfter).arg((limitMs + 999) / 1000);
    case SendOutcome::Succeeded:
        break;
    }
    return Str(StringId::UpdaterEndedCode0);
}

QString describeLaunch(const LaunchResult &result, const QString &program, int limitMs)
{
    return describeLaunch(sendOutcome(result, program), result, program, limitMs);
}

QString sendOutcomeLabel(SendOutcome outcome, int exitCode)
{
    switch (outcome) {
    case SendOutcome::Succeeded:
        return Str(StringId::Succeeded);
    case SendOutcome::ExitCode:
        return Str(StringId::EndedCode).arg(exitCode);
    case SendOutcome::Crashed:
        return Str(StringId::EndedAbnormally);
    case SendOutcome::StillRunning:
        return Str(StringId::StillRunningWhenWait);
    case SendOutcome::NotFound:
        return Str(StringId::UpdaterNotFound);
    case SendOutcome::NotStarted:
        break;
    }
    return Str(StringId::UpdaterNotStarted);
}

QString sendOutcomeKey(SendOutcome outcome)
{
    for (const OutcomeName &n : kOutcomeNames)
        if (n.outcome == outcome)
            return QString::fromLatin1(n.key);
    return QString();
}

SendOutcome sendOutcomeFromKey(const QString &key)
{
    // Matching is exact and case-sensitive; an empty or unknown key gives NotStarted.
    for (const OutcomeName &n : kOutcomeNames)
        if (key == QLatin1String(n.key))
            return n.outcome;
    return SendOutcome::NotStarted;
}
