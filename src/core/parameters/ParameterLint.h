#pragma once
// Parameter values that pass the checks on OK but are almost always mistakes: a subnet
// mask with holes, an address that is its subnet's network or broadcast address or
// begins with 0, a gateway outside the subnet, a Wi-Fi station without a network name,
// a WPA password too short to be accepted. Only what the device uses is looked at.

#include "ParGenChecks.h"
#include "ParGenDocument.h"

#include <QList>
#include <QMap>
#include <QString>

struct ParameterFinding
{
    enum Kind {
        MaskNotContiguous,
        NetworkAddress,
        BroadcastAddress,
        AddressBeginsWithZero,
        GatewayOutsideSubnet,
        StationWithoutSsid,
        PasswordTooShort,
    };
    Kind kind = MaskNotContiguous;
    Par::Id field = Par::Device_Select;   // the box the finding is about (the first box of an address)
    QString message;                      // from the program's string table
};

// Findings in the order of the document's elements.
QList<ParameterFinding> lintParameters(const ParameterSet &values, const ParameterLayout &layout);

// A short name of the kind for scripts ("mask-not-contiguous", ...).
QString parameterFindingKey(ParameterFinding::Kind kind);

// A box of the editor marked for its value: one OK would refuse, or a likely mistake.
struct FieldMark
{
    bool refused = false;
    QString reason;   // one reason a line
};
// The marks of every box of `values`: a value outside its range (with what OK would say) as
// soon as it is typed, whether OK examines the box or not, and the findings of lintParameters
// (an address's finding marks its four boxes).
QMap<Par::Id, FieldMark> fieldMarks(const ParameterSet &values, const ParameterLayout &layout);
