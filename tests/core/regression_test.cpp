// Inputs the fuzz targets found to break a rule, and the table changes that
// the evaluator's symbol index, which is kept between evaluations, must see.
#include <string>

#include <gtest/gtest.h>

#include "core/elementtable.h"
#include "core/formula.h"
#include "core/numbers.h"
#include "tests/core/testing.h"

namespace pondera {
namespace {

TEST(FuzzRegressionTest, NegativeValueThatRoundsToZeroReadsBackToTheSameText) {
  // -0.00000 reads back as negative zero, which must write "-0.00000" again.
  for (Extended value : {-DecimalConstant("1e-10"), -Extended(0)}) {
    SCOPED_TRACE(static_cast<double>(value));
    const std::string text = FormatFixed(value, 5);
    EXPECT_EQ(text, "-0.00000");
    const ParsedNumber back = ParseNumber(text);
    ASSERT_TRUE(back.accepted);
    EXPECT_EQ(FormatFixed(back.value, 5), text);
  }
  EXPECT_EQ(FormatFixed(0, 2), "0.00");
}

class TableChangeTest : public testing::Test {
 protected:
  void SetUp() override { ResetElements(); }
  void TearDown() override { ResetElements(); }

  // The weight of a token list, or -1 when it does not evaluate.
  Extended Weigh(const std::string& list) {
    TokenPos = 1;
    ParseError = false;
    ClearCounts(Counts);
    const StoredReal weight = EvalGroup(list, Counts);
    return ParseError ? -1 : weight.Value();
  }

  void Load(const std::string& rows) { LoadElements(folder_.Write("periodic.txt", rows)); }

  TempFolder folder_;
};

TEST_F(TableChangeTest, EveryLoadIsSeenByTheNextEvaluation) {
  // Both files fill all 143 entries, so only the symbols tell them apart.
  Load("Ab 1 A\r\nCd 2 C\r\n");
  EXPECT_EQ(Weigh("Ab Cd"), 3);
  Load("Cd 5 C\r\nAb 7 A\r\n");
  EXPECT_EQ(Weigh("Ab"), 7);
  EXPECT_EQ(Weigh("Cd"), 5);
  Load("Ab 1 A\r\nAb 10 A again\r\n");
  EXPECT_EQ(Weigh("Ab"), 11) << "a symbol listed twice counts in both entries";
  EXPECT_EQ(Weigh("Cd"), -1);
}

TEST_F(TableChangeTest, EntriesSetAfterAResetOrBeforeANewCountAreSeen) {
  Load("Ab 1 A\r\n");
  EXPECT_EQ(Weigh("Ab"), 1);
  ResetElements();
  EXPECT_EQ(Weigh("Ab"), -1);
  Elements[1] = {"Xy", StoredReal(4), " X"};
  Elements[2] = {"Ab", StoredReal(2), " A"};
  ElementCount = 2;
  EXPECT_EQ(Weigh("Xy Ab"), 6);
  Elements[3] = {"Ab", StoredReal(3), " A"};
  ElementCount = 3;
  EXPECT_EQ(Weigh("Ab"), 5);
  ElementCount = 1;
  EXPECT_EQ(Weigh("Ab"), -1);
}

}  // namespace
}  // namespace pondera
