// Inputs the fuzz targets found to break a rule, kept as cases.
#include <string>

#include <gtest/gtest.h>

#include "core/numbers.h"

namespace pondera {
namespace {

TEST(FuzzRegressionTest, NegativeValueThatRoundsToZeroReadsBackToTheSameText) {
  // -0.00000 reads back as negative zero, which must write "-0.00000" again.
  for (Extended value : {-1e-10L, -0.0L}) {
    SCOPED_TRACE(static_cast<double>(value));
    const std::string text = FormatFixed(value, 5);
    EXPECT_EQ(text, "-0.00000");
    const ParsedNumber back = ParseNumber(text);
    ASSERT_TRUE(back.Accepted);
    EXPECT_EQ(FormatFixed(back.Value, 5), text);
  }
  EXPECT_EQ(FormatFixed(0.0L, 2), "0.00");
}

}  // namespace
}  // namespace pondera
