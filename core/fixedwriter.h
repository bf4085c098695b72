// SPDX-License-Identifier: GPL-3.0-or-later
// The one fixed-point writer: the g/mol field's two decimals, the quantity
// fields' texts and every shown mass go through FormatFixed.
#pragma once

#include <string>

#include "core/extended.h"

namespace pondera {

// Writes "-" for a negative value (negative zero included), the integer
// digits (at least one), then "." and exactly `decimals` digits, rounded
// half away from zero on the exact binary value (0.125 gives 0.13).
// Infinities write "INF" and "-INF", NaN "NAN".
std::string FormatFixed(Extended value, int decimals);
// The same text written over `text`, whose storage is reused.
void FormatFixedInto(Extended value, int decimals, std::string& text);

}  // namespace pondera
