// SPDX-License-Identifier: GPL-3.0-or-later
// The one shortest writer of stored values: pondera-calc's --value, its
// --json value and its --list weights.
#pragma once

#include <cstddef>
#include <string>

#include "core/numbers/storedreal.h"

namespace pondera {

// The shortest decimal text that ParseNumber reads back to the same stored
// value: the value rounded (ties to even) to the fewest significant digits
// that still read back, laid out as C's "%.<digits>g" lays it out ("1e+38",
// "0.0001", "15.999"). Found directly from the bounds of the stored value,
// without parsing candidates back.
std::string FormatShortest(StoredReal value);

// The room PutShortest may write: a sign, 13 digits, a point, zeros and an
// exponent, well within it.
inline constexpr std::size_t kShortestRoom = 48;
// The same text written at `at`, and the end of it.
char* PutShortest(StoredReal value, char* at);

}  // namespace pondera
