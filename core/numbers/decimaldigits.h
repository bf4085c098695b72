// SPDX-License-Identifier: GPL-3.0-or-later
// What every writer of decimal digits shares: the powers of ten that fit 64
// bits, the pairs "00" to "99" for writing two digits at a time, and the
// one writer of a whole number's digits.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// How many decimal digits n has; 1 for 0. bit_width * 1233 / 4096 is
// log10(2^bit_width) rounded down, which is the count or one less.
inline int DecimalDigitCount(std::uint64_t n) {
  auto count = static_cast<std::size_t>((std::bit_width(n) * 1233) >> 12);
  count += n >= kPowersOfTen[count] ? 1 : 0;
  return count == 0 ? 1 : static_cast<int>(count);
}

// The decimal digits of n written back to front so that they end just before
// `end` (20 bytes at most); returns where they start. Two digits at a time,
// and eight at a time in 32 bits while n is longer, which divides faster
// than 64 bits on every target. Most numbers written so are below 100, and
// take one test before their digits.
inline char* PutDecimalBefore(std::uint64_t n, char* end) {
  constexpr std::uint32_t kHundredMillion = 100000000;
  char* start = end;
  if (n >= 100) {
    for (; n >= kHundredMillion; n /= kHundredMillion) {
      auto chunk = static_cast<std::uint32_t>(n % kHundredMillion);
      for (int k = 0; k < 4; ++k, chunk /= 100) {
        start -= 2;
        std::memcpy(start, &kDigitPairs[2 * (chunk % 100)], 2);
      }
    }
    auto rest = static_cast<std::uint32_t>(n);
    for (; rest >= 100; rest /= 100) {
      start -= 2;
      std::memcpy(start, &kDigitPairs[2 * (rest % 100)], 2);
    }
    n = rest;
  }
  if (n >= 10) {
    start -= 2;
    std::memcpy(start, &kDigitPairs[2 * n], 2);
  } else {
    *--start = static_cast<char>('0' + n);
  }
  return start;
}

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
  char* const end = at + DecimalDigitCount(n);
  PutDecimalBefore(n, end);
  return end;
}

}  // namespace pondera::numbers_internal
