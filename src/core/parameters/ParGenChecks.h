#pragma once
// The checks that the parameter editor runs on OK, in their fixed order. They look at
// the values and at which Wi-Fi address rows the layout (ParameterLayout) leaves in use.

#include "ParGenDocument.h"
#include "ParameterLayout.h"

#include <optional>

// A box's text as the checks read it: a decimal integer, anything else is -1.
qint64 checkedNumber(const QString &text);

// The value of a Number or Octet lies in its allowed range (true for an element without one).
bool withinRange(const ParameterSet &values, Par::Id id);

// The first failing check: its string-table message and the element whose box the user must mend.
struct ParameterFailure
{
    int message = 0;
    Par::Id field = Par::Device_Select;
};

// The first failing check, or nothing when all pass.
std::optional<ParameterFailure> firstParameterFailure(const ParameterSet &values, const ParameterLayout &layout);

// What the editor and `check` say about a failure. The gateway's messages number an address's boxes
// ("IP Address 1"); for a box of an address a second line says which box that is and what it holds.
QString parameterFailureText(const ParameterFailure &failure, const ParameterSet &values);
