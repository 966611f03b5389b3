#pragma once
// The checks that the parameter editor runs on OK, in their fixed order. They look at
// the values and at which Wi-Fi address rows the editor's layout leaves in use.

#include "ParGenDocument.h"

#include <optional>

struct ParameterLayout
{
    // The first box of the first Wi-Fi address is shown and enabled (its own state,
    // not its section's): false in the Station role while DHCP for Wi-Fi is ticked.
    bool wifiFirstAddressActive = true;
    // The same for the second address: only when the Wi-Fi interface has two addresses.
    bool wifiSecondAddressActive = false;
};

// The layout the editor gives these values when the Wi-Fi interface has
// `wifiAddressCount` addresses.
ParameterLayout parameterLayout(const ParameterSet &values, int wifiAddressCount);

// A box's text as the checks read it: a decimal integer, anything else is -1.
qint64 checkedNumber(const QString &text);

// The string-table index of the first failing check, or nothing when all pass.
std::optional<int> firstParameterFailure(const ParameterSet &values, const ParameterLayout &layout);
