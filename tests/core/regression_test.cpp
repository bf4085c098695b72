// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs the fuzz targets found to break a rule, and table changes that the
// symbol lookup must follow.
#include <string>

#include <gtest/gtest.h>

#include "core/table/elementtable.h"
#include "core/formula/formula.h"
#include "core/numbers/numbers.h"

namespace pondera {
namespace {

TEST(FuzzRegressionTest, NegativeValueThatRoundsToZeroReadsBackToTheSameText) {
  // -0.00000 reads back as negative zero, which must write "-0.00000" again.
  for (const char* value : {"-1E-10", "-0"}) {
    SCOPED_TRACE(value);
    const std::string text = FormatFixed(ParseNumber(value).value, 5);
    EXPECT_EQ(text, "-0.00000");
    const ParsedNumber back = ParseNumber(text);
    ASSERT_TRUE(back.accepted);
    EXPECT_EQ(FormatFixed(back.value, 5), text);
  }
  EXPECT_EQ(FormatFixed(ParseNumber("0").value, 2), "0.00");
}

// The weight of a formula, or "-" when it gives none.
std::string Weigh(const std::string& formula, const ElementTable& table) {
  const FormulaResult result = Evaluate(formula, table);
  return result.HasMolarMass() ? FormatShortest(result.molar_mass) : "-";
}

TEST(TableChangeTest, EveryLoadReplacesTheSymbols) {
  // Every load fills all 143 rows, so only the symbols tell them apart.
  ElementTable table;
  table.LoadBytes("Ab 1 A\r\nCd 2 C\r\n");
  EXPECT_EQ(Weigh("AbCd", table), "3");
  const ElementTable before = table;
  table.LoadBytes("Cd 5 C\r\nAb 7 A\r\n");
  EXPECT_EQ(Weigh("Ab", table), "7");
  EXPECT_EQ(Weigh("Cd", table), "5");
  EXPECT_EQ(Weigh("Ab", before), "1") << "a copy keeps its own rows";
  table.LoadBytes("Ab 1 A\r\nAb 10 A again\r\n");
  EXPECT_EQ(Weigh("Ab", table), "11") << "a symbol listed twice counts in both rows";
  EXPECT_EQ(Weigh("Cd", table), "-");
  EXPECT_THROW(table.LoadBytes("Xy 4 X\r\nAb x A\r\nCd 3 C\r\n"), IoError);
  EXPECT_EQ(Weigh("Xy", table), "4");
  EXPECT_EQ(Weigh("XyAb", table), "-") << "the failing row takes no part";
  EXPECT_EQ(Weigh("Cd", table), "-");
}

}  // namespace
}  // namespace pondera
