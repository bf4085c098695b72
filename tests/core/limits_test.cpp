// SPDX-License-Identifier: GPL-3.0-or-later
// What a user can reach by pasting or by editing the files: megabyte
// formulas and fields, deep and unbalanced nesting, element tables of ten
// megabytes. None of it may crash, hang or lose data, and each gives what
// the rules give for a short text of the same shape.
#include <array>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/commands/commands.h"
#include "core/table/elementtable.h"
#include "core/formula/formula.h"
#include "core/numbers/numbers.h"
#include "core/commands/quantities.h"
#include "tests/support/exampletable.h"
#include "tests/support/tempfolder.h"

namespace pondera {
namespace {

constexpr std::size_t kOneMB = 1 << 20;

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
  // The g/mol text and the checklist lines a formula gives.
  void Enter(const std::string& formula) {
    const FormulaResult result = Evaluate(formula, table_);
    molar_mass_ = result.HasMolarMass() ? FormatFixed(Extended(result.molar_mass), 2) : kErrorText;
    lines_ = result.checklist;
  }

  const ElementTable table_ = ExampleTable();
  std::string molar_mass_;
  std::vector<std::string> lines_;
};

TEST_F(PastedFormulaTest, MegabyteFormulasEvaluateInFull) {
  struct Case {
    const char* what;
    std::string formula;
    std::string grams;
    std::vector<std::string> lines;
  };
  const std::size_t waters = kOneMB / 3;  // "H2O" is 3 characters
  const std::size_t hydrogens = kOneMB - 5;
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
       "(" + Repeat("C", kOneMB) + ")2",
       std::to_string(12 * 2 * kOneMB) + ".00",
       {"Total: " + std::to_string(2 * kOneMB) + " atoms/groups", " ",
        std::to_string(2 * kOneMB) + " C  ( Carbon)"}},
      {"a megabyte without tokens", std::string(kOneMB, '+'), kErrorText, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enter(c.formula);
    EXPECT_EQ(molar_mass_, c.grams);
    EXPECT_EQ(lines_, c.lines);
  }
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
      {"opening only", open + "H2O", kErrorText, {}},
      {"balanced", open + "H2O" + close, "18.00", water},
      // A ")" that closes no bracket is an error; it used to end the
      // evaluation and drop what followed.
      {"closing only, behind a formula", "H2O" + close, kErrorText, {}},
      {"closing only, alone", close, kErrorText, {}},
      {"closing first", close + "H2O", kErrorText, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Enter(c.formula);
    EXPECT_EQ(molar_mass_, c.grams);
    EXPECT_EQ(lines_, c.lines);
  }
}

TEST(PastedQuantityTest, MegabyteFieldTexts) {
  const std::string zeros(kOneMB, '0');
  struct Case {
    const char* what;
    std::string grams;  // with 18.02 g/mol and Enter in an empty mol field
    std::string moles;  // what the mol field shows then
    bool raises;
  };
  const Case cases[] = {
      {"leading blanks", std::string(kOneMB, ' ') + "9.01", "500.00E-3", false},
      {"trailing zeros", "9.01" + zeros, "500.00E-3", false},
      {"leading zeros", zeros + "9.01", "500.00E-3", false},
      // 901 times 10 to the (1000001 - 1048579): the exponent undoes the digits.
      {"digits and exponent that cancel", "0." + zeros + "901E" + std::to_string(kOneMB + 1),
       "500.00E-3", false},
      {"a trailing letter", "9.01" + zeros + "x", "", false},
      {"a megabyte-long exponent of zeros", "9.01E" + zeros, "500.00E-3", false},
      {"too small to store", "0." + zeros + "1", "", false},
      {"too large to store", "1" + zeros, "", true},
      {"an exponent too large to store", "1E" + std::string(kOneMB, '9'), "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuantityCalculator calculator;
    if (c.raises) {
      EXPECT_THROW(calculator.Read("18.02", c.grams, ""), FloatOverflowError);
      continue;
    }
    calculator.Read("18.02", c.grams, "");
    const std::optional<QuantityText> moles = calculator.Enter(Field::kMoles, true);
    EXPECT_EQ(moles ? moles->text : "", c.moles);
  }
}

class LargeTableTest : public testing::Test {
 protected:
  ElementTable Load(const std::string& bytes) {
    ElementTable table;
    table.LoadFile(folder_.Write("periodic.txt", bytes));
    return table;
  }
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
  for (int row = 1; row <= ElementTable::kMaxRows; ++row) {
    std::string name(70001 + 53 * row, static_cast<char>('a' + row % 26));
    name[0] = ' ';
    file += symbol(row);
    file += std::to_string(row);
    file += ".5";
    file += name;
    file += ends[row % 3];
    names.push_back(std::move(name));
  }
  ASSERT_GT(file.size(), 10u * kOneMB);
  const ElementTable table = Load(file);
  ASSERT_EQ(table.RowCount(), ElementTable::kMaxRows);
  for (int row = 1; row <= ElementTable::kMaxRows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(table.Row(row).symbol, symbol(row));
    EXPECT_EQ(FormatShortest(table.Row(row).weight), std::to_string(row) + ".5");
    EXPECT_EQ(table.Row(row).name, names[static_cast<std::size_t>(row - 1)]);
  }
}

TEST_F(LargeTableTest, TenMegabytesAfterOurTableChangeNothing) {
  ElementTable ours;
  ours.LoadFile(PONDERA_PERIODIC_TXT);
  std::string file = ReadAll(PONDERA_PERIODIC_TXT);
  file += Repeat("Zz not a number, and no table row either\r\n", 10 * kOneMB / 43);
  const ElementTable table = Load(file);
  EXPECT_EQ(table.RowCount(), ElementTable::kMaxRows);
  for (int row = 1; row <= ElementTable::kMaxRows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(table.Row(row).symbol, ours.Row(row).symbol);
    EXPECT_EQ(table.Row(row).weight, ours.Row(row).weight);
    EXPECT_EQ(table.Row(row).name, ours.Row(row).name);
  }
}

TEST_F(LargeTableTest, EndlessLineOfDigits) {
  // A weight is at most 64 characters; the rest of the line is the name.
  const std::string digits(10 * kOneMB, '1');
  const ElementTable table = Load("Ab 1." + digits);
  EXPECT_EQ(table.RowCount(), ElementTable::kMaxRows);
  EXPECT_EQ(table.Row(1).weight, StoredReal(ParseNumber("1." + std::string(62, '1')).value));
  EXPECT_EQ(table.Row(1).name, std::string(digits.size() - 62, '1'));
  EXPECT_EQ(table.Row(2).symbol, "");

  // Without a point the first 64 digits are about 1.1E63, too large to store.
  ElementTable overflowing;
  EXPECT_THROW(overflowing.LoadFile(folder_.Write("periodic.txt", "Ab " + digits)),
               FloatOverflowError);
  EXPECT_EQ(overflowing.RowCount(), 0);
  EXPECT_EQ(overflowing.Row(1).symbol, "Ab");
}

}  // namespace
}  // namespace pondera
