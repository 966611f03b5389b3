// The module's one exported function.

#include "OnDemandParts.h"

extern "C" Q_DECL_EXPORT const OnDemand::Interface *quiltorOnDemandInterface()
{
    static const OnDemand::Interface api{
        OnDemand::kInterfaceVersion, QT_VERSION_STR, QUILTOR_VERSION, writeZip, openZip, tlsAvailable, connectStream,
        abortStream,
    };
    return &api;
}
