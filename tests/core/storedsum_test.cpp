// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/numbers/storedsum.h"

#include <cstdint>
#include <random>

#include <gtest/gtest.h>

namespace pondera {
namespace {

// The integer shortcuts, on packed sums, against the two roundings they stand for, over
// random stored values: near and far apart, either sign, 0, and the edges
// of the stored range, where the sum overflows or vanishes.
TEST(StoredSumTest, AddMultipleRoundsAsTheExtendedStepsDo) {
  std::mt19937_64 random(20261225);
  auto stored = [&]() -> StoredReal {
    if (random() % 16 == 0) return StoredReal();
    const int exponent = random() % 8 == 0 ? static_cast<int>(random() % 254) - 128
                                           : static_cast<int>(random() % 48) - 8;
    const std::uint64_t significand = (random() | std::uint64_t{1} << 63) & ~0xffffffull;
    return StoredReal(Extended::FromParts(random() % 8 == 0, exponent, significand));
  };
  const std::uint64_t multiples[] = {0, 1, 2, 3, 7, 12, 99, 100, 4096, 99999, 1u << 19};
  for (int i = 0; i < 300000; ++i) {
    const StoredReal sum = stored();
    const StoredReal weight = stored();
    const std::uint64_t n =
        random() % 4 == 0 ? random() % 100000 : multiples[random() % std::size(multiples)];
    bool expected_raised = false;
    StoredReal expected;
    try {
      expected = StoredReal(Extended(weight) * Extended(n) + Extended(sum));
    } catch (const FloatOverflowError&) {
      expected_raised = true;
    }
    bool raised = false;
    Extended actual;
    try {
      actual = UnpackStored(AddMultiple(PackStored(sum), PackStored(weight), n));
    } catch (const FloatOverflowError&) {
      raised = true;
    }
    ASSERT_EQ(raised, expected_raised) << i;
    ASSERT_TRUE(actual.SameAs(expected.Value()))
        << i << ": " << testing::PrintToString(sum.Value()) << " + "
        << testing::PrintToString(weight.Value()) << " * " << n;
    // A group's first product, taken on its own way, as the step from 0.
    std::uint64_t from_zero = 0;
    std::uint64_t multiple = 1;
    bool from_zero_raised = false;
    bool multiple_raised = false;
    try {
      from_zero = AddMultiple(0, PackStored(weight), n);
    } catch (const FloatOverflowError&) {
      from_zero_raised = true;
    }
    try {
      multiple = Multiple(PackStored(weight), n);
    } catch (const FloatOverflowError&) {
      multiple_raised = true;
    }
    ASSERT_EQ(multiple_raised, from_zero_raised) << i;
    if (!from_zero_raised) {
      ASSERT_EQ(multiple, from_zero) << i;
    }
  }
}

// The running sum's shortcut against the packed step, along long chains of
// additions as a formula makes them: weights mostly below the sum, so that
// the sum's exponent grows now and then and the significand reaches 2^40,
// with the odd negative, zero, tiny or huge weight between them, and chains
// of whole numbers.
TEST(StoredSumTest, RunningSumAddsAsAddMultipleDoes) {
  std::mt19937_64 random(20261226);
  bool whole = false;  // whole numbers only: their sums reach 2^40 steps exactly
  auto weight = [&]() -> std::uint64_t {
    if (whole) return PackStored(Extended(random() % 16 + 1));
    switch (random() % 32) {
      case 0:
        return 0;
      case 1:
        return PackStored(
            RoundToStored(Extended::FromParts(true, 3, random() | std::uint64_t{1} << 63)));
      case 2:
        return PackStored(RoundToStored(Extended::FromParts(
            false, static_cast<int>(random() % 250) - 128, random() | std::uint64_t{1} << 63)));
      default:
        return PackStored(RoundToStored(Extended::FromParts(false, static_cast<int>(random() % 9),
                                                            random() | std::uint64_t{1} << 63)));
    }
  };
  const std::uint64_t counts[] = {0, 1, 1, 1, 2, 3, 6, 12, 99, 99999, 1u << 20};
  for (int chain = 0; chain < 2000; ++chain) {
    whole = chain % 4 == 0;
    RunningSum sum;
    std::uint64_t expected = 0;
    for (int step = 0; step < 2000; ++step) {
      const std::uint64_t w = weight();
      const std::uint64_t n = counts[random() % std::size(counts)];
      try {
        expected = AddMultiple(expected, w, n);
      } catch (const FloatOverflowError&) {
        break;
      }
      AddMultipleTo(sum, w, n);
      ASSERT_EQ(sum.Packed(), expected) << chain << ", " << step;
    }
  }
}

}  // namespace
}  // namespace pondera
