// SPDX-License-Identifier: GPL-3.0-or-later
// What every writer of decimal digits shares: the powers of ten that fit 64
// bits, the pairs "00" to "99" for writing two digits at a time, and the
// digits of a whole number written in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pondera::numbers_internal {

// 10^0 to 10^19, each exact in 64 bits.
inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& value : powers) {
    value = power;
    power *= 10;
  }
  return powers;
}();

// "00" to "99".
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int k = 0; k < 100; ++k) {
    pairs[static_cast<std::size_t>(2 * k)] = static_cast<char>('0' + k / 10);
    pairs[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
  }
  return pairs;
}();

// The decimal digits of n written at `at` (20 bytes at most), and the end.
// Most numbers written so are counts of one or two digits, which take no
// loop.
inline char* PutDecimal(std::uint64_t n, char* at) {
  if (n < 10) {
    *at = static_cast<char>('0' + n);
    return at + 1;
  }
  if (n < 100) {
    at[0] = kDigitPairs[2 * n];
    at[1] = kDigitPairs[2 * n + 1];
    return at + 2;
  }
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) *at++ = digits[--count];
  return at;
}

}  // namespace pondera::numbers_internal
