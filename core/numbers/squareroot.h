// SPDX-License-Identifier: GPL-3.0-or-later
// The square root of an Extended value, correctly rounded (to nearest, ties
// to even) as the x87 square root is, in our own code so that an
// uncertainty has the same digits on every target.
#pragma once

#include "core/numbers/extended.h"

namespace pondera {

// sqrt(value) to 64 significant bits; sqrt(-0) is -0, a negative value or
// NaN gives NaN and infinity gives infinity.
Extended SquareRoot(Extended value);

}  // namespace pondera
