// The module's plugin class: its metadata (OnDemandModule.json, written by CMake) names the program
// version it was built for, which the loader checks before loading it.

#include "OnDemandParts.h"

#include <QObject>

class OnDemandModule final : public QObject, public OnDemand::Module
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuiltorOnDemandModule_iid FILE "OnDemandModule.json")
    Q_INTERFACES(OnDemand::Module)

public:
    QByteArray writeArchive(const OnDemand::ArchiveEntries &entries, const QByteArray &comment) const override
    {
        return ::writeArchive(entries, comment);
    }
    OnDemand::ArchiveReading readArchive(const QByteArray &bytes, const OnDemand::ArchiveLimits &limits) const override
    {
        return ::readArchive(bytes, limits);
    }
    QFuture<OnDemand::FetchReply> fetch(const OnDemand::FetchRequest &request) const override
    {
        return ::fetch(request);
    }
};

#include "OnDemandModule.moc"
