// SPDX-License-Identifier: GPL-3.0-or-later
// The exact arithmetic against the hardware's 80-bit format, bit for bit,
// on many more cases than the recorded vectors hold. Only built where long
// double is that format.
#include "tests/core/x87_reference.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/core/number_vectors.h"

namespace pondera::vectors {
namespace {

#ifdef PONDERA_HAVE_X87

// Set PONDERA_X87_SEED to another number to try other random cases.
std::uint64_t Seed() {
  const char* seed = std::getenv("PONDERA_X87_SEED");
  return seed != nullptr ? std::strtoull(seed, nullptr, 10) : 20261224;
}

TEST(X87ReferenceTest, EveryOperationAndConversionMatchesTheHardware) {
  const std::vector<std::string> lines = MakeX87Vectors(Seed(), {20000, 4000, 10});
  int failures = 0;
  for (const std::string& line : lines) {
    const std::string problem = CheckVectorLine(line);
    if (!problem.empty() && ++failures <= 20)
      ADD_FAILURE() << line.substr(0, 300) << ": " << problem;
  }
  EXPECT_EQ(failures, 0) << "of " << lines.size() << " cases, seed " << Seed();
}

#endif

}  // namespace
}  // namespace pondera::vectors
