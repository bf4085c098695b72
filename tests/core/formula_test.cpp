// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/exampletable.h"

namespace pondera {
namespace {

struct TokenCase {
  const char* formula;
  const char* normalized;
  const char* tokens;
};

const TokenCase kTokenCases[] = {
    {"H2O", "H2O", "2H O"},
    {"NaCl", "NaCl", "Na Cl"},
    {"Ca(OH)2", "Ca(OH)2", "Ca ( O H ) 2"},
    {"Fe2(SO4)3", "Fe2(SO4)3", "2Fe ( S 4O ) 3"},
    {"CuSO4.5H2O", "CuSO4(H2O)5", "Cu S 4O ( 2H O ) 5"},
    {"CuSO4.H2O", "CuSO4(H2O)1", "Cu S 4O ( 2H O ) 1"},
    {"(CH3)2CO", "(CH3)2CO", "( C 3H ) 2 C O"},
    {"Mg3(PO4)2", "Mg3(PO4)2", "3Mg ( P 4O ) 2"},
    {"K4Fe(CN)6", "K4Fe(CN)6", "4K Fe ( C N ) 6"},
    {"h2o", "h2o", "2ho"},
    {"C6H5Ph", "C6H5Ph", "6C 5H Ph"},
    {"2H2O", "2H2O", "22H O"},
    {"Fe(NO3)", "Fe(NO3)1", "Fe ( N 3O ) 1"},
    {"Ca(OH)2.H2O", "Ca(OH)2(H2O)1", "Ca ( O H ) 2 ( 2H O ) 1"},
    {"Al2(SO4)3.18H2O", "Al2(SO4)3(H2O)18", "2Al ( S 4O ) 3 ( 2H O ) 18"},
    {"((OH)2)3", "((OH)2)3", "( ( O H ) 2 ) 3"},
    {"CH3(CH2)10CH3", "CH3(CH2)10CH3", "C 3H ( C 2H ) 10 C 3H"},
    {"[Cu(NH3)4]SO4", "[Cu(NH3)4]SO4", "Cu ( N 3H ) 4 S 4O"},
    {"NaCl.2.5H2O", "NaCl.2(H2O)5", "Na 2Cl ( 2H O ) 5"},
    {"CuSO4*5H2O", "CuSO4*5H2O", "Cu S 45O 2H O"},
    {"CuSO4.", "CuSO4()1", "Cu S 4O ( ) 1"},
    {"CuSO4.5", "CuSO4()5", "Cu S 4O ( ) 5"},
    {".", "()1", "( ) 1"},
    {")", ")1", ") 1"},
    {"CuSO4.123456H2O", "CuSO4(H2O)12345", "Cu S 4O ( 2H O ) 12345"},
    {"2(OH)", "2(OH)1", "( O H ) 1"},
    {"Ca(OH)2a", "Ca(OH)2a", "Ca ( O H ) 2"},
    {"Ca(OH)2Cl", "Ca(OH)2Cl", "Ca ( O H ) 2 Cl"},
    {"Na Cl", "Na Cl", "Na Cl"},
    {"C u", "C u", "Cu"},
    {"H2e", "H2e", "2He"},
    {"H1234567", "H1234567", "12345H"},
    {"Abcdefg", "Abcdefg", "Abcde"},
    {"123", "123", "123"},
    {"(2", "(2", "( 2"},
    {"+++", "+++", ""},
    {"   ", "   ", ""},
    {"\xe9H\xc4O", "\xe9H\xc4O", "H O"},  // letters beyond ASCII are skipped
};

TEST(TokenizerTest, WorkedExamples) {
  for (const TokenCase& c : kTokenCases) {
    SCOPED_TRACE(c.formula);
    const std::string normalized = NormalizeFormula(c.formula);
    EXPECT_EQ(normalized, c.normalized);
    EXPECT_EQ(TokenizeFormula(normalized), c.tokens);
  }
}

TEST(TokenizerTest, CrystalWaterDotFarIntoALongFormula) {
  // The dot's position has no limit.
  const std::string normalized = NormalizeFormula(std::string(300, 'C') + ".5H2O");
  EXPECT_EQ(normalized, std::string(300, 'C') + "(H2O)5");
  const std::string tokens = TokenizeFormula(normalized);
  EXPECT_EQ(tokens.substr(tokens.size() - 12), "C ( 2H O ) 5");
}

TEST(TokenizerTest, ManyClosingsInARow) {
  const std::string tokens =
      TokenizeFormula(NormalizeFormula(std::string(100000, '(') + "H" + std::string(100000, ')')));
  EXPECT_EQ(tokens.size(), 100000 * 2 + 1 + 100000 * 4);
  EXPECT_EQ(tokens.substr(tokens.size() - 8), " ) 1 ) 1");
}

StoredReal Stored(const char* number) { return StoredReal(ParseNumber(number).value); }

class EvaluateTest : public testing::Test {
 protected:
  // The example table with a row of weight 0.
  const ElementTable table_ = ExampleTable("Zr 0 Zero\r\n");
};

TEST_F(EvaluateTest, MolarMassesAndCounts) {
  struct Case {
    const char* formula;
    const char* tokens;
    const char* molar_mass;
    std::vector<AtomCount> counts;  // rows 1 to 6: H C O S Ca Cu
  } cases[] = {
      {"H2O", "2H O", "18", {2, 0, 1, 0, 0, 0}},
      {"Ca(OH)2", "Ca ( O H ) 2", "74", {2, 0, 2, 0, 1, 0}},
      {"CuSO4.5H2O", "Cu S 4O ( 2H O ) 5", "249.5", {10, 0, 9, 1, 0, 1}},
      {"C6H12O6", "6C 12H 6O", "180", {12, 6, 6, 0, 0, 0}},
      {"((OH)2)3", "( ( O H ) 2 ) 3", "102", {6, 0, 6, 0, 0, 0}},
      {"C0H", "0C H", "1", {1, 0, 0, 0, 0, 0}},
      {"Cax", "Cax", "40", {0, 0, 0, 0, 1, 0}},
      // A ")" at the outermost level ends the evaluation.
      {"H2O)Cu", "2H O ) 1 Cu", "18", {2, 0, 1, 0, 0, 0}},
      {"(OH)2)", "( O H ) 2 ) 1", "34", {2, 0, 2, 0, 0, 0}},
      // Each group starts its counts afresh.
      {"(O)2(H)3", "( O ) 2 ( H ) 3", "35", {3, 0, 2, 0, 0, 0}},
      {"(H2)0O", "( 2H ) 0 O", "16", {0, 0, 1, 0, 0, 0}},
      {"CuSO4.", "Cu S 4O ( ) 1", "159.5", {0, 0, 4, 1, 0, 1}},
      // Multipliers of five digits are used in full.
      {"(H2O)300", "( 2H O ) 300", "5400", {600, 0, 300, 0, 0, 0}},
      {"(H)99999", "( H ) 99999", "99999", {99999, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const FormulaResult result = Evaluate(c.formula, table_);
    EXPECT_EQ(result.tokens, c.tokens);
    ASSERT_EQ(result.status, FormulaStatus::kMolarMass);
    EXPECT_EQ(result.molar_mass, Stored(c.molar_mass));
    AtomCount total = 0;
    for (int row = 1; row <= 6; ++row) {
      EXPECT_EQ(result.counts[row], c.counts[row - 1]) << "row " << row;
      total += c.counts[row - 1];
    }
    EXPECT_EQ(result.counts[0], total);
  }
}

TEST_F(EvaluateTest, FormulasWithoutAMolarMass) {
  using Why = BadTokenReason;
  struct Case {
    const char* formula;
    FormulaStatus status;
    std::int64_t bad_token;
    BadTokenReason reason;
    const char* why;
  } cases[] = {
      {"+++", FormulaStatus::kNoTokens, 0, Why::kNone, "nothing makes a token"},
      {"C100", FormulaStatus::kBadToken, 1, Why::kCountOf100OrMore, "count 10 and symbol 0C"},
      {"H2Xx", FormulaStatus::kBadToken, 2, Why::kUnknownSymbol, "not in the table"},
      {"12", FormulaStatus::kBadToken, 1, Why::kCountWithoutSymbol, "a count without a symbol"},
      {"1", FormulaStatus::kBadToken, 1, Why::kCountWithoutSymbol, "a digit alone"},
      {"Ca(OH", FormulaStatus::kBadToken, 5, Why::kGroupNotClosed,
       "multiplier missing after an unclosed group"},
      {"co", FormulaStatus::kBadToken, 1, Why::kUnknownSymbol, "case differs from Co"},
      {"h2o", FormulaStatus::kBadToken, 1, Why::kUnknownSymbol, "2ho is no symbol"},
      {".", FormulaStatus::kBelowMinimum, 0, Why::kNone, "an empty group weighs 0"},
      {"Zr", FormulaStatus::kBelowMinimum, 0, Why::kNone, "a row of weight 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const FormulaResult result = Evaluate(c.formula, table_);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.bad_token, c.bad_token);
    EXPECT_EQ(result.bad_token_reason, c.reason);
    EXPECT_TRUE(result.checklist.empty());
  }
}

TEST_F(EvaluateTest, ChecklistLinesInTableOrder) {
  EXPECT_EQ(Evaluate("CuSO4.5H2O", table_).checklist,
            (std::vector<std::string>{"Total: 21 atoms/groups", " ", "10 H  ( Hydrogen)",
                                      "9 O  ( Oxygen)", "1 S  ( Sulfur)", "1 Cu ( Copper)"}));
}

TEST_F(EvaluateTest, SymbolListedTwiceCountsInBoth) {
  const ElementTable table = ExampleTable("H  2 Heavy\r\n");
  const FormulaResult result = Evaluate("H2", table);
  EXPECT_EQ(result.molar_mass, Stored("6"));
  EXPECT_EQ(result.counts[kHydrogen], 2u);
  EXPECT_EQ(result.counts[kFirstExtraRow], 2u);
  EXPECT_EQ(result.checklist, (std::vector<std::string>{"Total: 4 atoms/groups", " ",
                                                        "2 H  ( Hydrogen)", "2 H  ( Heavy)"}));
}

TEST_F(EvaluateTest, OnlyRowsUpToTheRowCountTakePart) {
  // The load stops at row 6: neither it nor Cu (row 7) takes part.
  ElementTable table;
  EXPECT_THROW(table.LoadBytes("H  1 Hydrogen\r\nC  12 Carbon\r\nO  16 Oxygen\r\n"
                               "S  32 Sulfur\r\nCa 40 Calcium\r\nNn x\r\nCu 63.5 Copper\r\n"),
               IoError);
  EXPECT_EQ(Evaluate("Cu", table).status, FormulaStatus::kBadToken);
  EXPECT_EQ(Evaluate("NnH", table).status, FormulaStatus::kBadToken);
  EXPECT_EQ(Evaluate("CaH", table).molar_mass, Stored("41"));
}

TEST_F(EvaluateTest, CountsThatWouldNotFitAreAnError) {
  FormulaResult result = Evaluate("(((H99)99999)99999)99999", table_);
  EXPECT_EQ(result.status, FormulaStatus::kMolarMass);
  EXPECT_EQ(result.counts[kHydrogen], 99ull * 99999 * 99999 * 99999);
  struct Case {
    const char* why;
    std::string formula;
    FormulaStatus status;
  } cases[] = {
      {"one count", "((((H99)99999)99999)99999)99999", FormulaStatus::kCountOverflow},
      {"the sum of parts that fit",
       "H(((H99)99999)99999)99999(((H99)99999)99999)99999((((H)99999)99999)99999)18400",
       FormulaStatus::kCountOverflow},
      {"the total of counts that fit",
       "((((H99)99999)99999)99999)18400(((O99)99999)99999)99999(((O99)99999)99999)99999",
       FormulaStatus::kCountOverflow},
      // A zero multiplier outside makes the true count 0, which fits.
      {"zero outside", "(((((H99)99999)99999)99999)99999)0O", FormulaStatus::kMolarMass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    result = Evaluate(c.formula, table_);
    EXPECT_EQ(result.status, c.status);
  }
  EXPECT_EQ(result.counts[kHydrogen], 0u);
  EXPECT_EQ(result.counts[kOxygen], 1u);
}

TEST_F(EvaluateTest, DeepNestingEvaluates) {
  for (int depth : {1000, 100000}) {
    SCOPED_TRACE(depth);
    const FormulaResult result =
        Evaluate(std::string(depth, '(') + "H" + std::string(depth, ')'), table_);
    EXPECT_EQ(result.molar_mass, Stored("1"));
    EXPECT_EQ(result.counts[kHydrogen], 1u);
    EXPECT_EQ(result.status, FormulaStatus::kMolarMass);
  }
}

TEST_F(EvaluateTest, WeightOverflowRaises) {
  const ElementTable table = ExampleTable("Bg 1E38 Big\r\n");
  EXPECT_THROW(Evaluate("Bg2", table), FloatOverflowError);
  EXPECT_THROW(Evaluate("(Bg)2", table), FloatOverflowError);
}

TEST_F(EvaluateTest, RoundsEverySumToTheStoredFormat) {
  // 3 x 32.065 is 96.195 exactly; the stored weight and the rounded sum lie
  // just above it, a sum in double precision just below.
  const ElementTable table = ExampleTable("Sx 32.065 Sulfur\r\n");
  EXPECT_EQ(FormatFixed(Extended(Evaluate("Sx3", table).molar_mass), 2), "96.20");
}

TEST_F(EvaluateTest, LongListIsReadInLinearTime) {
  // Half a million tokens; reading each from the start of the list would
  // take hours.
  std::string formula;
  for (int i = 0; i < 250000; ++i) formula += "H2O";
  const FormulaResult result = Evaluate(formula, table_);
  EXPECT_EQ(result.molar_mass, Stored("4500000"));
  EXPECT_EQ(result.counts[kHydrogen], 500000u);
}

}  // namespace
}  // namespace pondera
