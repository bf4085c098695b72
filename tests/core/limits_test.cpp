// What a user can reach by pasting or by editing the files: megabyte
// formulas and fields, deep and unbalanced nesting, element tables of ten
// megabytes. None of it may crash, hang or lose data, and each gives what
// the rules give for a short text of the same shape.
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/commands.h"
#include "core/elementtable.h"
#include "core/formula.h"
#include "core/memorywindows.h"
#include "core/numbers.h"
#include "tests/core/testing.h"

namespace pondera {
namespace {

constexpr std::size_t OneMB = 1 << 20;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Repeat(const std::string& unit, std::size_t times) {
  std::string text;
  text.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

class PastedFormulaTest : public testing::Test {
 protected:
  void SetUp() override {
    UseExampleTable();
    ResetCommandState();
  }
  void TearDown() override { ResetElements(); }

  // Enter in the formula field, which starts with an old g/mol text and an
  // old checklist, so that what the command leaves alone shows.
  void Enter(const std::string& formula) {
    w_ = MemoryWindows();
    w_.At(Field::Edit1) = "old";
    w_.Lines = {"old line"};
    w_.At(Field::Edit4) = formula;
    Edit4KeyPress(w_, EnterKey);
  }

  MemoryWindows w_;
};

TEST_F(PastedFormulaTest, MegabyteFormulasEvaluateInFull) {
  struct Case {
    const char* what;
    std::string formula;
    std::string grams;
    std::vector<std::string> lines;
  };
  const std::size_t waters = OneMB / 3;  // "H2O" is 3 characters
  const std::size_t hydrogens = OneMB - 5;
  const Case cases[] = {
      {"a megabyte of H2O",
       Repeat("H2O", waters),
       std::to_string(18 * waters) + ".00",
       {"Total: " + std::to_string(3 * waters) + " atoms/groups", " ",
        std::to_string(2 * waters) + " H  ( Hydrogen)", std::to_string(waters) + " O  ( Oxygen)"}},
      {"crystal water behind a megabyte",
       Repeat("H", hydrogens) + ".5H2O",
       std::to_string(hydrogens + 10 + 80) + ".00",
       {"Total: " + std::to_string(hydrogens + 15) + " atoms/groups", " ",
        std::to_string(hydrogens + 10) + " H  ( Hydrogen)", "5 O  ( Oxygen)"}},
      {"a group around a megabyte",
       "(" + Repeat("C", OneMB) + ")2",
       std::to_string(12 * 2 * OneMB) + ".00",
       {"Total: " + std::to_string(2 * OneMB) + " atoms/groups", " ",
        std::to_string(2 * OneMB) + " C  ( Carbon)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enter(c.formula);
    EXPECT_EQ(w_.At(Field::Edit1), c.grams);
    EXPECT_EQ(w_.Lines, c.lines);
  }
}

TEST_F(PastedFormulaTest, MegabyteWithoutTokensIsAnError) {
  Enter(std::string(OneMB, '+'));
  EXPECT_EQ(w_.At(Field::Edit1), ErrorText);
  EXPECT_EQ(w_.Lines, std::vector<std::string>{"old line"}) << "the checklist is left alone";
}

TEST_F(PastedFormulaTest, HundredThousandParentheses) {
  const std::string open(100000, '(');
  const std::string close(100000, ')');
  const std::vector<std::string> water = {"Total: 3 atoms/groups", " ", "2 H  ( Hydrogen)",
                                          "1 O  ( Oxygen)"};
  struct Case {
    const char* what;
    std::string formula;
    std::string grams;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // The innermost group has no multiplier token: unclosed.
      {"opening only", open + "H2O", ErrorText, {}},
      {"balanced", open + "H2O" + close, "18.00", water},
      // The first ")" at the outermost level ends the evaluation.
      {"closing only, behind a formula", "H2O" + close, "18.00", water},
      {"closing only, alone", close, ErrorText, {}},
      {"closing first", close + "H2O", ErrorText, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enter(c.formula);
    EXPECT_EQ(w_.At(Field::Edit1), c.grams);
    EXPECT_EQ(w_.Lines, c.lines);
    EXPECT_FALSE(ParseError);
  }
}

TEST(PastedQuantityTest, MegabyteFieldTexts) {
  const std::string zeros(OneMB, '0');
  struct Case {
    const char* what;
    std::string grams;  // Edit2, with 18.02 in Edit1 and Enter in an empty Edit3
    std::string moles;  // what Edit3 shows then
    bool raises;
  };
  const Case cases[] = {
      {"leading blanks", std::string(OneMB, ' ') + "9.01", "500.00E-3", false},
      {"trailing zeros", "9.01" + zeros, "500.00E-3", false},
      {"leading zeros", zeros + "9.01", "500.00E-3", false},
      // 901 times 10 to the (1000001 - 1048579): the exponent undoes the digits.
      {"digits and exponent that cancel", "0." + zeros + "901E" + std::to_string(OneMB + 1),
       "500.00E-3", false},
      {"a trailing letter", "9.01" + zeros + "x", "", false},
      {"a megabyte-long exponent of zeros", "9.01E" + zeros, "500.00E-3", false},
      {"too small to store", "0." + zeros + "1", "", false},
      {"too large to store", "1" + zeros, "", true},
      {"an exponent too large to store", "1E" + std::string(OneMB, '9'), "", true},
  };
  UseExampleTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetCommandState();
    MemoryWindows w;
    w.At(Field::Edit1) = "18.02";
    w.At(Field::Edit2) = c.grams;
    if (c.raises) {
      EXPECT_THROW(Edit3KeyPress(w, EnterKey), FloatOverflowError);
    } else {
      Edit3KeyPress(w, EnterKey);
    }
    EXPECT_EQ(w.At(Field::Edit3), c.moles);
    EXPECT_EQ(w.At(Field::Edit1), "18.02");
    EXPECT_EQ(w.At(Field::Edit2), c.grams);
  }
  ResetElements();
}

class LargeTableTest : public testing::Test {
 protected:
  void SetUp() override { ResetElements(); }
  void TearDown() override { ResetElements(); }
  std::string Write(const std::string& bytes) { return folder_.Write("periodic.txt", bytes); }
  TempFolder folder_;
};

TEST_F(LargeTableTest, TenMegabytesOfLongNamesLoadWhole) {
  // 143 rows with names of 70,000 to 78,000 characters and the three kinds
  // of line end in turn, so that rows, numbers and line ends fall on every
  // kind of place in the reader's buffers.
  const char* const ends[] = {"\r\n", "\r", "\n"};
  auto symbol = [](int row) { return std::string{'R', static_cast<char>('A' + row % 26)}; };
  std::string file;
  std::vector<std::string> names;
  for (int row = 1; row <= MaxElements; ++row) {
    std::string name(70001 + 53 * row, static_cast<char>('a' + row % 26));
    name[0] = ' ';
    file += symbol(row);
    file += std::to_string(row);
    file += ".5";
    file += name;
    file += ends[row % 3];
    names.push_back(std::move(name));
  }
  ASSERT_GT(file.size(), 10u * OneMB);
  LoadElements(Write(file));
  ASSERT_EQ(ElementCount, MaxElements);
  for (int row = 1; row <= MaxElements; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Elements[row].Symbol, symbol(row));
    EXPECT_EQ(Elements[row].Weight.Value(), row + DecimalConstant("0.5"));
    EXPECT_EQ(Elements[row].Name, names[static_cast<std::size_t>(row - 1)]);
  }
}

TEST_F(LargeTableTest, TenMegabytesAfterOurTableChangeNothing) {
  LoadElements(PONDERA_PERIODIC_TXT);
  const std::array<StoffType, MaxElements + 1> ours = Elements;
  ResetElements();

  std::string file = ReadAll(PONDERA_PERIODIC_TXT);
  file += Repeat("Zz not a number, and no table row either\r\n", 10 * OneMB / 43);
  LoadElements(Write(file));
  EXPECT_EQ(ElementCount, MaxElements);
  for (int row = 1; row <= MaxElements; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Elements[row].Symbol, ours[row].Symbol);
    EXPECT_EQ(Elements[row].Weight, ours[row].Weight);
    EXPECT_EQ(Elements[row].Name, ours[row].Name);
  }
}

TEST_F(LargeTableTest, EndlessLineOfDigits) {
  // A weight is at most 64 characters; the rest of the line is the name.
  const std::string digits(10 * OneMB, '1');
  LoadElements(Write("Ab 1." + digits));
  EXPECT_EQ(ElementCount, MaxElements);
  EXPECT_EQ(Elements[1].Weight, StoredReal(ParseNumber("1." + std::string(62, '1')).value));
  EXPECT_EQ(Elements[1].Name, std::string(digits.size() - 62, '1'));
  EXPECT_EQ(Elements[2].Symbol, "");

  // Without a point the first 64 digits are about 1.1E63, too large to store.
  ResetElements();
  EXPECT_THROW(LoadElements(Write("Ab " + digits)), FloatOverflowError);
  EXPECT_EQ(ElementCount, 1);
  EXPECT_EQ(Elements[1].Symbol, "Ab");
}

}  // namespace
}  // namespace pondera
