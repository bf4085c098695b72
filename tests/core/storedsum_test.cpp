// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/storedsum.h"

#include <cstdint>
#include <random>

#include <gtest/gtest.h>

namespace pondera {
namespace {

// The integer shortcut, on packed sums, against the two roundings it stands for, over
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
  }
}

}  // namespace
}  // namespace pondera
