// SPDX-License-Identifier: GPL-3.0-or-later
// The x87 80-bit format of long double on x86-64 as the reference for the
// exact arithmetic: random and constructed cases, answered by the hardware
// and the C library, written as number vector lines.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "core/numbers/numbers.h"

// The reference also builds its test numbers with a 128-bit integer, which
// 32-bit x86 lacks; there the recorded vectors check the arithmetic instead.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && !defined(_WIN32) && defined(__SIZEOF_INT128__)
#define PONDERA_HAVE_X87 1
#endif

namespace pondera::vectors {

struct VectorCounts {
  int arithmetic = 0;   // per operation and kind of operands
  int conversions = 0;  // per kind of decimal text or stored value
  int long_texts = 0;   // texts of hundreds to thousands of digits
};

// Vector lines for the hardware answers, from a fixed seed.
std::vector<std::string> MakeX87Vectors(std::uint64_t seed, const VectorCounts& counts);

#ifdef PONDERA_HAVE_X87
// Denormals read as zero, as in the vectors.
Extended FromLongDouble(long double value);
long double ToLongDouble(Extended value);
bool IsDenormal(long double value);
// The stored format's rounding on the x87 bits; false on overflow.
bool StoreX87(long double value, long double& stored);
// FormatFixed's rule on the exact digits the C library prints.
std::string FixedX87(long double value, int decimals);
// FormatShortest's rule with "%Lg" and strtold.
std::string ShortestX87(long double stored);
#endif

}  // namespace pondera::vectors
