#include "core/formula.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/core/testing.h"

namespace pondera {
namespace {

struct TokenCase {
  const char* formula;
  const char* normalized;
  const char* tokens;
};

const TokenCase TokenCases[] = {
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
  for (const TokenCase& c : TokenCases) {
    SCOPED_TRACE(c.formula);
    std::string text = c.formula;
    NormalizeFormula(text);
    EXPECT_EQ(text, c.normalized);
    TokenizeFormula(text);
    EXPECT_EQ(text, c.tokens);
  }
}

TEST(TokenizerTest, CrystalWaterDotFarIntoALongFormula) {
  // The dot's position is not limited to 8 bits.
  std::string text = std::string(300, 'C') + ".5H2O";
  NormalizeFormula(text);
  EXPECT_EQ(text, std::string(300, 'C') + "(H2O)5");
  TokenizeFormula(text);
  EXPECT_EQ(text.substr(text.size() - 12), "C ( 2H O ) 5");
}

TEST(TokenizerTest, ManyClosingsInARow) {
  std::string text = std::string(100000, '(') + "H" + std::string(100000, ')');
  NormalizeFormula(text);
  TokenizeFormula(text);
  EXPECT_EQ(text.size(), 100000 * 2 + 1 + 100000 * 4);
  EXPECT_EQ(text.substr(text.size() - 8), " ) 1 ) 1");
}

TEST(GetTokenTest, TokensAreRunsOfNonBlanks) {
  const std::string list = "  Ca   O ";
  EXPECT_EQ(GetToken(list, 1), "Ca");
  EXPECT_EQ(GetToken(list, 2), "O");
  EXPECT_EQ(GetToken(list, 0), "");
  EXPECT_EQ(GetToken(list, 3), "");
  EXPECT_EQ(GetToken("   ", 1), "");
  EXPECT_EQ(GetToken("a\tb c", 1), "a\tb");
  EXPECT_EQ(StripBlanks(" a b\tc "), "ab\tc");
}

class EvalGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    UseExampleTable();
    ParseError = false;
  }
  void TearDown() override {
    ResetElements();
    ParseError = false;
  }

  StoredReal Eval(const std::string& list) {
    TokenPos = 1;
    ParseError = false;
    ClearCounts(Counts);
    return EvalGroup(list, Counts);
  }
};

TEST_F(EvalGroupTest, WorkedExamples) {
  struct Case {
    const char* list;
    Extended weight;
    std::array<Counter, 7> counts;  // entries 1 to 6: H C O S Ca Cu
    std::int64_t tokenPosAfter;
  } cases[] = {
      {"2H O", 18, {0, 2, 0, 1, 0, 0, 0}, 3},
      {"Ca ( O H ) 2", 74, {0, 2, 0, 2, 0, 1, 0}, 7},
      {"Cu S 4O ( 2H O ) 5", DecimalConstant("249.5"), {0, 10, 0, 9, 1, 0, 1}, 9},
      {"6C 12H 6O", 180, {0, 12, 6, 6, 0, 0, 0}, 4},
      {"( ( O H ) 2 ) 3", 102, {0, 6, 0, 6, 0, 0, 0}, 9},
      {"( ) 1", 0, {}, 4},
      {"0C", 0, {}, 2},
      {"Cax", 40, {0, 0, 0, 0, 0, 1, 0}, 2},
      {"2H O ) 1 Cu", 18, {0, 2, 0, 1, 0, 0, 0}, 4},
      {"( O H ) 2 ) 1", 34, {0, 2, 0, 2, 0, 0, 0}, 7},
      {"( O ) 2 ( H ) 3", 35, {0, 3, 0, 2, 0, 0, 0}, 9},
      {"", 0, {}, 1},
      {"   ", 0, {}, 1},
      {"( 2H ) 0 O", 16, {0, 0, 0, 1, 0, 0, 0}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const StoredReal weight = Eval(c.list);
    EXPECT_FALSE(ParseError);
    EXPECT_EQ(weight.Value(), c.weight);
    EXPECT_EQ(TokenPos, c.tokenPosAfter);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(Counts[i], c.counts[i]) << "entry " << i;
    EXPECT_EQ(Counts[0], 0u);
  }
}

TEST_F(EvalGroupTest, ListsThatCannotBeEvaluated) {
  struct Case {
    const char* list;
    const char* why;
  } cases[] = {
      {"100C", "count 10 and symbol 0C"},
      {"Xx", "not in the table"},
      {"12", "a count without a symbol"},
      {"1", "a digit alone"},
      {"Ca ( O H", "multiplier missing after an unclosed group"},
      {"( O ) x", "multiplier that is no number"},
      {"( O ) 2x", "multiplier with a letter"},
      {"co", "case differs from Co"},
      {"( O ) 99999999999999999999", "multiplier beyond the counters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Eval(c.list);
    EXPECT_TRUE(ParseError);
  }
}

TEST_F(EvalGroupTest, SymbolListedTwiceCountsInBoth) {
  Elements[7] = {"H ", StoredReal(2), " Deuterium?"};
  ElementCount = 7;
  EXPECT_EQ(Eval("2H").Value(), 6);
  EXPECT_EQ(Counts[1], 2u);
  EXPECT_EQ(Counts[7], 2u);
}

TEST_F(EvalGroupTest, OnlyEntriesUpToElementCountTakePart) {
  ElementCount = 5;  // Cu is entry 6
  Eval("Cu");
  EXPECT_TRUE(ParseError);
}

TEST_F(EvalGroupTest, AddsToTheCountsItIsGiven) {
  ClearCounts(Counts);
  Counts[1] = 5;
  TokenPos = 1;
  EvalGroup("2H", Counts);
  EXPECT_EQ(Counts[1], 7u);
}

TEST_F(EvalGroupTest, MultipliersAreUsedInFull) {
  EXPECT_EQ(Eval("( 2H O ) 300").Value(), 5400);
  EXPECT_EQ(Counts[1], 600u);
  EXPECT_EQ(Eval("( H ) 99999").Value(), 99999);
}

TEST_F(EvalGroupTest, CountsThatWouldNotFitAreAnError) {
  Eval("( ( ( 99H ) 99999 ) 99999 ) 99999");
  EXPECT_FALSE(ParseError);
  EXPECT_EQ(Counts[1], 99ull * 99999 * 99999 * 99999);
  Eval("( ( ( ( 99H ) 99999 ) 99999 ) 99999 ) 99999");
  EXPECT_TRUE(ParseError);
  Eval(
      "H ( ( ( 99H ) 99999 ) 99999 ) 99999 ( ( ( 99H ) 99999 ) 99999 ) 99999 "
      "( ( ( ( H ) 99999 ) 99999 ) 99999 ) 18400");
  EXPECT_TRUE(ParseError) << "the sum of parts that fit";
  // A zero multiplier outside makes the true count 0, which fits.
  Eval("( ( ( ( ( 99H ) 99999 ) 99999 ) 99999 ) 99999 ) 0 O");
  EXPECT_FALSE(ParseError);
  EXPECT_EQ(Counts[1], 0u);
  EXPECT_EQ(Counts[3], 1u);
}

TEST_F(EvalGroupTest, DeepNestingEvaluates) {
  for (int depth : {1000, 100000}) {
    SCOPED_TRACE(depth);
    std::string list;
    for (int i = 0; i < depth; ++i) list += "( ";
    list += "H";
    for (int i = 0; i < depth; ++i) list += " ) 1";
    EXPECT_EQ(Eval(list).Value(), 1);
    EXPECT_FALSE(ParseError);
    EXPECT_EQ(Counts[1], 1u);
  }
}

TEST_F(EvalGroupTest, WeightOverflowRaises) {
  Elements[7] = {"Bg", StoredReal(ParseNumber("1e38").value), " Big"};
  ElementCount = 7;
  EXPECT_THROW(Eval("2Bg"), FloatOverflowError);
  EXPECT_THROW(Eval("( Bg ) 2"), FloatOverflowError);
}

TEST_F(EvalGroupTest, LongListIsReadInLinearTime) {
  // Half a million tokens; reading each from the start of the list would
  // take hours.
  std::string list;
  for (int i = 0; i < 250000; ++i) list += "2H O ";
  EXPECT_EQ(Eval(list).Value(), 250000 * Extended(18));
  EXPECT_EQ(Counts[1], 500000u);
}

}  // namespace
}  // namespace pondera
