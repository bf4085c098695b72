// SPDX-License-Identifier: GPL-3.0-or-later
// The recorded x87 answers, checked on any target: every line of
// number_vectors.txt must hold.
#include "tests/core/number_vectors.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace pondera::vectors {
namespace {

TEST(NumberVectorsTest, RecordedHardwareAnswersHold) {
  std::ifstream file(PONDERA_NUMBER_VECTORS);
  ASSERT_TRUE(file) << "cannot open " << PONDERA_NUMBER_VECTORS;
  std::string line;
  int checked = 0;
  int failures = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    ++checked;
    const std::string problem = CheckVectorLine(line);
    if (!problem.empty() && ++failures <= 20)
      ADD_FAILURE() << line.substr(0, 300) << ": " << problem;
  }
  EXPECT_GT(checked, 0) << "the vector file holds no vectors";
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace pondera::vectors
