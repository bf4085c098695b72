// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers written to a count of significant digits ("6.242", "0.00026"),
// for results read off at the bench, where a fixed count of decimals would
// show too much or too little. The digits come from the one fixed-point
// writer, so they round as every shown number does.
#pragma once

#include <string>

#include "core/numbers/extended.h"

namespace pondera {

// `value` with `digits` significant digits (1 to 18), rounded half away from
// zero, written as FormatFixed writes it: "-" when negative, no exponent,
// no padding; a value of 10^digits or more keeps all its integer digits
// ("12350" is not written for 12345 with four; "12345" is). 0 gives "0"
// followed by digits - 1 decimals. Infinities and NaN write "INF", "-INF",
// "NAN".
std::string FormatSignificant(Extended value, int digits);

}  // namespace pondera
