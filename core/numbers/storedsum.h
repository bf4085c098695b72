// SPDX-License-Identifier: GPL-3.0-or-later
// The step the formula engine takes for every token: a stored sum plus a
// stored weight times a whole number, rounded as every such step is, to
// the extended format and then to the stored one. The running sum is kept
// in one word, and the common case, where the exact sum fits 64 bits, is
// taken in integers. Used only inside core/.
#pragma once

#include <bit>
#include <cstdint>

#include "core/numbers/extended.h"
#include "core/numbers/storedreal.h"

namespace pondera {

// A stored value in one word: it has 40 significant bits and an exponent
// from -128 to 126, and a stored 0 is always +0, which is the word 0.
constexpr int kStoredBits = 40;
constexpr std::uint64_t kPackedSignificand = (std::uint64_t{1} << kStoredBits) - 1;

inline std::uint64_t PackStored(Extended stored) {
  if (stored.IsZero()) return 0;
  return stored.Significand() >> (64 - kStoredBits) |
         static_cast<std::uint64_t>(stored.Exponent() + 128) << kStoredBits |
         static_cast<std::uint64_t>(stored.IsNegative()) << (kStoredBits + 8);
}

inline Extended UnpackStored(std::uint64_t packed) {
  if (packed == 0) return Extended();
  return Extended::FromParts((packed >> (kStoredBits + 8) & 1) != 0,
                             static_cast<int>(packed >> kStoredBits & 0xff) - 128,
                             (packed & kPackedSignificand) << (64 - kStoredBits));
}

// The same step in the extended format, for what the shortcut leaves out.
std::uint64_t AddMultipleExtended(std::uint64_t sum, std::uint64_t weight, std::uint64_t n);

// PackStored(RoundToStored(UnpackStored(weight) * Extended(n) +
// UnpackStored(sum))), bit for bit.
inline std::uint64_t AddMultiple(std::uint64_t sum, std::uint64_t weight, std::uint64_t n) {
  constexpr int kDroppedBits = 64 - kStoredBits;
  constexpr int kSignBit = kStoredBits + 8;
  const std::uint64_t addend = sum & kPackedSignificand;  // 0 for a zero sum
  const std::uint64_t factor = weight & kPackedSignificand;
  // Times n below 2^20 the weight's 40 bits make an exact product of 60.
  if (n != 0 && n < (std::uint64_t{1} << 20) && factor != 0 &&
      (addend == 0 || (sum >> kSignBit) == (weight >> kSignBit))) {
    const std::uint64_t product = factor * n;
    const int product_exponent = static_cast<int>(weight >> kStoredBits & 0xff);
    const int addend_exponent =
        addend == 0 ? product_exponent : static_cast<int>(sum >> kStoredBits & 0xff);
    const int low = product_exponent < addend_exponent ? product_exponent : addend_exponent;
    const int product_shift = product_exponent - low;
    const int addend_shift = addend_exponent - low;
    // Both aligned terms below 2^63, so their sum fits 64 bits: exact, and
    // so the extended format's rounding leaves it as it is.
    if (product_shift < std::countl_zero(product) &&
        (addend == 0 || addend_shift < std::countl_zero(addend))) {
      const std::uint64_t exact = (product << product_shift) + (addend << addend_shift);
      const int length = 64 - std::countl_zero(exact);
      // The biased exponent of the sum: `exact` has its point 39 bits up.
      int exponent = low + length - kStoredBits;
      // The stored rounding: a dropped half away from zero.
      const std::uint64_t significand = exact << (64 - length);
      std::uint64_t rounded = significand + (std::uint64_t{1} << (kDroppedBits - 1));
      if (rounded < significand) {
        rounded = std::uint64_t{1} << 63;
        ++exponent;
      }
      // Biased, the stored range -128 to 126 is 0 to 254.
      if (exponent >= 0 && exponent < 255)
        return rounded >> kDroppedBits | static_cast<std::uint64_t>(exponent) << kStoredBits |
               (weight >> kSignBit) << kSignBit;
    }
  }
  return AddMultipleExtended(sum, weight, n);
}

// `exact`, a whole number of at least 40 bits counted in the steps of a
// stored value whose biased exponent is `unit` (its significand's last
// bit), rounded to the stored format and packed, positive; 0 when the
// result leaves the stored range. `exact` is below 2^63 + 2^60.
inline std::uint64_t PackRounded(std::uint64_t exact, int unit) {
  const int dropped = std::bit_width(exact) - kStoredBits;
  // The stored rounding: a dropped half away from zero.
  std::uint64_t rounded = (exact + ((std::uint64_t{1} << dropped) >> 1)) >> dropped;
  int exponent = unit + dropped;
  if (rounded > kPackedSignificand) {  // rounded up to 2^40
    rounded >>= 1;
    ++exponent;
  }
  // Biased, the stored range -128 to 126 is 0 to 254.
  return exponent < 255 ? rounded | static_cast<std::uint64_t>(exponent) << kStoredBits : 0;
}

// AddMultiple(0, weight, n), bit for bit: a group's sum begins so.
inline std::uint64_t Multiple(std::uint64_t weight, std::uint64_t n) {
  // A stored weight once is itself.
  if (n == 1) return weight;
  constexpr int kSignBit = kStoredBits + 8;
  const std::uint64_t factor = weight & kPackedSignificand;
  if (n != 0 && n < (std::uint64_t{1} << 20) && factor != 0) {
    // The weight's 40 bits, the highest set, times n: 40 to 60 bits, exact.
    const std::uint64_t packed =
        PackRounded(factor * n, static_cast<int>(weight >> kStoredBits & 0xff));
    if (packed != 0) return packed | (weight >> kSignBit) << kSignBit;
  }
  return AddMultiple(0, weight, n);
}

// A running sum kept in its two halves: the packed form's exponent and sign
// bits, and its significand (0 for a zero sum).
struct RunningSum {
  std::uint64_t high = 0;
  std::uint64_t significand = 0;

  std::uint64_t Packed() const { return high | significand; }
  void Set(std::uint64_t packed) {
    high = packed & ~kPackedSignificand;
    significand = packed & kPackedSignificand;
  }
};

// sum.Set(AddMultiple(sum.Packed(), weight, n)), bit for bit. A formula adds
// weight after weight smaller than the sum, and each leaves the sum's
// exponent as it is. With the exponent fixed, the stored rounding is to a
// fixed step, and since the sum is a whole number of steps, the exact sum
// rounded is the sum plus the product rounded to that step: one addition to
// the significand, and the exponent is never read back from it.
inline void AddMultipleTo(RunningSum& sum, std::uint64_t weight, std::uint64_t n) {
  constexpr int kSignBit = kStoredBits + 8;
  // How many places the sum's step stands above the weight's. The exact
  // sum, in the weight's steps, is the significand shifted by them plus the
  // product: up to 23 places it stays below 2^63 + 2^60, so it fits 64 bits
  // even where the exponent grows. Where it does not grow, 24 places still
  // fit; from 25 on the exact sum can take 65 bits, which AddMultiple rounds
  // to the extended format first, and a second rounding can then differ.
  const std::uint64_t places = (sum.high >> kStoredBits) - (weight >> kStoredBits);
  if (places < 24 && ((sum.high | weight) >> kSignBit) == 0 && sum.significand != 0 &&
      n < (std::uint64_t{1} << 20)) {
    const std::uint64_t product = (weight & kPackedSignificand) * n;
    // A dropped half rounds away from zero, upwards here.
    const std::uint64_t rounded = (product + ((std::uint64_t{1} << places) >> 1)) >> places;
    const std::uint64_t significand = sum.significand + rounded;
    if (significand <= kPackedSignificand) {
      sum.significand = significand;
      return;
    }
    // Reaching 2^40 the exponent grows: the exact sum, in the weight's
    // steps, is rounded at the new step instead.
    const std::uint64_t packed =
        PackRounded((sum.significand << places) + product, static_cast<int>(weight >> kStoredBits));
    if (packed != 0) {
      sum.Set(packed);
      return;
    }
  }
  if (sum.Packed() == 0) {
    sum.Set(Multiple(weight, n));
    return;
  }
  sum.Set(AddMultiple(sum.Packed(), weight, n));
}

}  // namespace pondera
