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

// The string-table index of the first failing check, or nothing when all pass.
std::optional<int> firstParameterFailure(const ParameterSet &values, const ParameterLayout &layout);
