#pragma once
// The jobs of the on-demand module, gathered into its plugin class by OnDemandModule.cpp.

#include "OnDemand.h"

QByteArray writeArchive(const OnDemand::ArchiveEntries &entries, const QByteArray &comment);
OnDemand::ArchiveReading readArchive(const QByteArray &bytes, const OnDemand::ArchiveLimits &limits);

QFuture<OnDemand::FetchReply> fetch(const OnDemand::FetchRequest &request);
