// SPDX-License-Identifier: GPL-3.0-or-later
// The one fixed-point writer: the g/mol field's two decimals, the quantity
// fields' texts and every shown mass go through FormatFixed.
#pragma once

#include <cstddef>
#include <string>

#include "core/numbers/extended.h"

namespace pondera {

// Writes "-" for a negative value (negative zero included), the integer
// digits (at least one), then "." and exactly `decimals` digits, rounded
// half away from zero on the exact binary value (0.125 gives 0.13).
// Infinities write "INF" and "-INF", NaN "NAN".
std::string FormatFixed(Extended value, int decimals);
// The same text written over `text`, whose storage is reused.
void FormatFixedInto(Extended value, int decimals, std::string& text);

// The most decimals PutFixed writes, and the room it may write with them:
// a sign, 20 integer digits, a point and the decimals.
inline constexpr int kMaxPutDecimals = 40;
constexpr std::size_t FixedRoom(int decimals) { return 22 + static_cast<std::size_t>(decimals); }
// FormatFixed(value, decimals) written at `at`, and the end of it, for a
// finite value of magnitude below 2^64 and up to kMaxPutDecimals decimals;
// nullptr, with nothing written, for any other, which FormatFixed still
// takes. For the columns written formula after formula, in place.
char* PutFixed(Extended value, int decimals, char* at);

// The room PutTwoDecimals may write: a sign, 16 digits, a point and two.
inline constexpr std::size_t kTwoDecimalsRoom = 24;
// FormatFixed(value, 2) written at `at`, and the end of it, for a finite
// value of magnitude below 2^51, the writer of every shown mass; nullptr,
// with nothing written, for any other value, which FormatFixed still takes.
char* PutTwoDecimals(Extended value, char* at);

// The room PutShownMass may write: two decimals of any stored value.
inline constexpr std::size_t kShownMassRoom = 64;
// FormatFixed(value, 2) written at `at`, and the end of it, for a stored
// value: the text of every shown mass, the g/mol field's and pondera-calc's
// alike. Every result line writes several, so the common case is inline.
char* PutShownMassBeyondTwoDecimals(Extended value, char* at);
inline char* PutShownMass(Extended value, char* at) {
  if (char* end = PutTwoDecimals(value, at)) return end;
  return PutShownMassBeyondTwoDecimals(value, at);
}

}  // namespace pondera
