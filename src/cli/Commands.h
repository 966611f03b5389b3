#pragma once
// The sub-commands of quiltor-cli. Each returns the exit code:
// 0 success, 1 failure (message on stderr), 2 usage error.

#include <QStringList>
#include <QTextStream>

struct CliStreams
{
    QTextStream &out;
    QTextStream &err;
};

int cmdStrings(const QStringList &args, CliStreams io);
int cmdCheck(const QStringList &args, CliStreams io);
int cmdBuild(const QStringList &args, CliStreams io);
int cmdUpdate(const QStringList &args, CliStreams io);

// Shown for "--help" and after a usage error.
QString cliUsage();
