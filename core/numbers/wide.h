// SPDX-License-Identifier: GPL-3.0-or-later
// The primitives wider than 64 bits that the exact numbers are built on,
// and the only place that reaches past standard C++ for them: the full
// 64-by-64-bit product and the 128-by-64-bit division, each by the
// compiler's 128-bit integer, MSVC's intrinsic or the x86-64 instruction
// where the target has one, and in portable 32-bit steps where it has not
// (PONDERA_PLAIN_MULTIPLY builds those everywhere, as MSVC's 32-bit targets
// take them). Each precondition is asserted. Used only inside core/.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <type_traits>

#if !defined(PONDERA_PLAIN_MULTIPLY) && defined(__SIZEOF_INT128__)
#define PONDERA_MULTIPLY_INT128 1
#elif !defined(PONDERA_PLAIN_MULTIPLY) && defined(_MSC_VER) && defined(_M_X64)
#define PONDERA_MULTIPLY_UMUL128 1
#include <intrin.h>
#endif

namespace pondera {

namespace numbers_internal {

#if defined(PONDERA_MULTIPLY_INT128)
// The compiler's own 128-bit integer, where it has one: every use of it is
// under PONDERA_MULTIPLY_INT128.
__extension__ typedef unsigned __int128 Uint128;
#endif

// A 128-bit unsigned value as two halves.
struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

// The full product of two 64-bit values from four 32-bit partial products,
// for compilers without a wider integer or a multiply intrinsic.
constexpr Wide MultiplyPlain(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & 0xffffffffu, a_high = a >> 32;
  const std::uint64_t b_low = b & 0xffffffffu, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_high = a_high * b_high;
  const std::uint64_t middle =
      (low_low >> 32) + (high_low & 0xffffffffu) + (low_high & 0xffffffffu);
  return {high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xffffffffu)};
}

// The full product of two 64-bit values, by the widest means the target has.
constexpr Wide Multiply(std::uint64_t a, std::uint64_t b) {
#if defined(PONDERA_MULTIPLY_INT128)
  const Uint128 product = static_cast<Uint128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#elif defined(PONDERA_MULTIPLY_UMUL128)
  if (std::is_constant_evaluated()) return MultiplyPlain(a, b);
  std::uint64_t high = 0;
  const std::uint64_t low = _umul128(a, b, &high);
  return {high, low};
#else
  return MultiplyPlain(a, b);
#endif
}

// The quotient of high:low by divisor and its remainder, in two steps of 32
// bits with estimated quotient digits corrected (long division as Knuth
// describes it); high must be below divisor, so the quotient fits 64 bits.
// Products here wrap around 2^64 on purpose where only the low bits count.
constexpr std::uint64_t DividePlain(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                    std::uint64_t& remainder) {
  assert(high < divisor);
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const int shift = std::countl_zero(divisor);
  divisor <<= shift;
  const std::uint64_t divisor_high = divisor >> 32;
  const std::uint64_t divisor_low = divisor & 0xffffffffu;
  const std::uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  const std::uint64_t rest = low << shift;
  const std::uint64_t rest_high = rest >> 32;
  const std::uint64_t rest_low = rest & 0xffffffffu;

  std::uint64_t quotient_high = top / divisor_high;
  std::uint64_t estimate_rest = top - quotient_high * divisor_high;
  while (quotient_high >= kBase ||
         quotient_high * divisor_low > kBase * estimate_rest + rest_high) {
    --quotient_high;
    estimate_rest += divisor_high;
    if (estimate_rest >= kBase) break;
  }
  const std::uint64_t middle = top * kBase + rest_high - quotient_high * divisor;
  std::uint64_t quotient_low = middle / divisor_high;
  estimate_rest = middle - quotient_low * divisor_high;
  while (quotient_low >= kBase || quotient_low * divisor_low > kBase * estimate_rest + rest_low) {
    --quotient_low;
    estimate_rest += divisor_high;
    if (estimate_rest >= kBase) break;
  }
  remainder = (middle * kBase + rest_low - quotient_low * divisor) >> shift;
  return quotient_high * kBase + quotient_low;
}

// DividePlain's quotient and remainder, by the widest means the target
// has; high must be below divisor.
constexpr std::uint64_t Divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                               std::uint64_t& remainder) {
  assert(high < divisor);
#if defined(PONDERA_MULTIPLY_INT128) && defined(__x86_64__)
  // The processor's own 128-by-64-bit division: a 128-bit division in C++
  // calls a library routine that cannot know the quotient fits 64 bits.
  // high < divisor, so the instruction cannot fault.
  if (!std::is_constant_evaluated()) {
    std::uint64_t quotient = 0;
    std::uint64_t rest = 0;
    __asm__("divq %[divisor]"
            : "=a"(quotient), "=d"(rest)
            : "a"(low), "d"(high), [divisor] "rm"(divisor)
            : "cc");
    remainder = rest;
    return quotient;
  }
#endif
#if defined(PONDERA_MULTIPLY_INT128)
  const Uint128 dividend = (static_cast<Uint128>(high) << 64) | low;
  const std::uint64_t quotient = static_cast<std::uint64_t>(dividend / divisor);
  // The remainder is below the divisor, so 64 bits of it are all of it; one
  // 128-bit division is enough.
  remainder = low - quotient * divisor;
  return quotient;
#else
  return DividePlain(high, low, divisor, remainder);
#endif
}

}  // namespace numbers_internal

}  // namespace pondera
