// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/isotopetable.h"

#include <string>

#include <gtest/gtest.h>

#include "core/numbers/decimalreader.h"
#include "tests/support/tempfolder.h"

namespace pondera {
namespace {

// Checks how the isotope table loads, answers lookups and reports a bad source. Expected masses go
// through ParseNumber and are compared with SameAs as numbers, not as text. One group of tests
// reads a table loaded once from PONDERA_ISOTOPES_TXT and shared by the suite; the others fill a
// table of their own from literal bytes or temporary files. A load leaves either rows or a problem
// text, so the tests check Loaded() or Problem() along with what the lookups return.
Extended Decimal(std::string_view text) { return ParseNumber(text).value; }

class ShippedIsotopesTest : public testing::Test {
 protected:
  // Runs once before the first test of the suite. It asserts nothing, so a failed load first shows
  // where a test checks Loaded(); the tests share this table and must only read it.
  static void SetUpTestSuite() { table_.LoadFile(PONDERA_ISOTOPES_TXT); }
  static IsotopeTable table_;
};
IsotopeTable ShippedIsotopesTest::table_;

TEST_F(ShippedIsotopesTest, HoldsTheElementsOfPeriodicTxtWithTheirPublishedMasses) {
  ASSERT_TRUE(table_.Loaded()) << table_.Problem();
  EXPECT_EQ(table_.ElementCount(), 105u);
  const struct {
    const char* element;
    int mass_number;
    const char* mass;
  } kPinned[] = {
      {"H", 1, "1.00782503223"},   {"H", 2, "2.01410177812"},   {"C", 12, "12"},
      {"C", 13, "13.00335483507"}, {"O", 16, "15.99491461957"}, {"Cl", 35, "34.968852682"},
  };
  for (const auto& pinned : kPinned) {
    SCOPED_TRACE(std::to_string(pinned.mass_number) + pinned.element);
    const Isotope* isotope = table_.Find(pinned.element, pinned.mass_number);
    ASSERT_NE(isotope, nullptr);
    EXPECT_TRUE(isotope->mass.SameAs(Decimal(pinned.mass)));
  }
  // Safe to dereference unchecked: the loop above has already asserted that C 13 exists, and a
  // failed ASSERT leaves the test.
  EXPECT_TRUE(table_.Find("C", 13)->abundance.SameAs(Decimal("0.0107")));
  // Tritium and carbon-14 have no natural abundance, but a mass to label.
  EXPECT_FALSE(table_.Find("H", 3)->has_abundance);
  EXPECT_NE(table_.Find("C", 14), nullptr);
}

TEST_F(ShippedIsotopesTest, MostAbundantIsotopeAndTheElementsWithoutOne) {
  const struct {
    const char* element;
    int mass_number;  // 0: none has an abundance
  } kCases[] = {
      {"H", 1}, {"C", 12}, {"Cl", 35}, {"Sn", 120}, {"U", 238}, {"Tc", 0}, {"Pm", 0}, {"Db", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.element);
    const Isotope* most = table_.MostAbundant(c.element);
    // 0 can stand for "no isotope" because the loader refuses mass number 0, so no row can be
    // mistaken for it.
    EXPECT_EQ(most == nullptr ? 0 : most->mass_number, c.mass_number);
  }
}

TEST_F(ShippedIsotopesTest, UnknownElementsAndMassNumbersAreNotFound) {
  EXPECT_EQ(table_.Find("C", 99), nullptr);
  EXPECT_EQ(table_.Find("Xx", 12), nullptr);
  EXPECT_EQ(table_.Find("Me", 15), nullptr);  // a group is no element
  EXPECT_EQ(table_.Find("", 1), nullptr);
  EXPECT_TRUE(table_.IsotopesOf("Ua").empty());
  EXPECT_EQ(table_.MassNumbersText("C"), "9 to 22");
  EXPECT_EQ(table_.MassNumbersText("Xx"), "");
}

TEST(IsotopeTableTest, MassNumbersAreListedAsRanges) {
  IsotopeTable table;
  // 101 and 105 are missing, which leaves the runs 100, 102 to 104 and 106 to 107. Three in a row
  // are joined with "to", while a run of two stays a plain list.
  table.LoadBytes("Sn 100 1 0\nSn 102 1 0\nSn 103 1 0\nSn 104 1 0\nSn 106 1 0\nSn 107 1 0\n");
  ASSERT_TRUE(table.Loaded()) << table.Problem();
  EXPECT_EQ(table.MassNumbersText("Sn"), "100, 102 to 104, 106, 107");
}

TEST(IsotopeTableTest, ReadsCommentsBlankLinesAndEveryLineEnd) {
  for (const char* line_end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(line_end));
    const std::string end = line_end;
    IsotopeTable table;
    // The last row has no line end, so a row closed by the end of the bytes must count too.
    table.LoadBytes("# a comment" + end + end + "B 10 10.0129369 0.0000004 0.199" + end +
                    "B 11 11.0093054 0.0000004 0.801" + end + "C 12 12 0 1");
    ASSERT_TRUE(table.Loaded()) << table.Problem();
    EXPECT_EQ(table.IsotopeCount(), 3u);
    // 0.801 beats 0.199, so the answer is the second row of boron and not simply its first.
    EXPECT_EQ(table.MostAbundant("B")->mass_number, 11);
    EXPECT_TRUE(table.Find("B", 10)->uncertainty.SameAs(Decimal("0.0000004")));
  }
}

TEST(IsotopeTableTest, ABadRowLeavesTheTableEmptyAndNamesItsLine) {
  const struct {
    const char* name;
    const char* bytes;
    const char* problem;
  } kCases[] = {
      {"too few fields", "C 12 12\n",
       "line 1: a row is an element, a mass number, a mass, its uncertainty and an abundance (or "
       "none)"},
      {"too many fields", "C 12 12 0 1 1\n",
       "line 1: a row is an element, a mass number, a mass, its uncertainty and an abundance (or "
       "none)"},
      {"no symbol", "# x\n12 12 12 0\n", "line 2: \"12\" is not an element symbol"},
      {"lower-case symbol", "c 12 12 0\n", "line 1: \"c\" is not an element symbol"},
      {"mass number 0", "C 0 12 0\n",
       "line 1: the mass number is not a whole number from 1 to 999"},
      {"mass number with a point", "C 12.0 12 0\n",
       "line 1: the mass number is not a whole number from 1 to 999"},
      {"mass not a number", "C 12 1,2 0\n", "line 1: the mass is not a number above 0"},
      {"negative mass", "C 12 -12 0\n", "line 1: the mass is not a number above 0"},
      {"zero mass", "C 12 0 0\n", "line 1: the mass is not a number above 0"},
      {"uncertainty", "C 12 12 x\n", "line 1: the uncertainty is not a number"},
      {"abundance above 1", "C 12 12 0 1.5\n", "line 1: the abundance is not a number from 0 to 1"},
      {"out of order", "C 13 13 0\nC 12 12 0\n",
       "line 2: the isotopes of C are not in order of mass number"},
      {"repeated", "C 12 12 0\nC 12 12 0\n",
       "line 2: the isotopes of C are not in order of mass number"},
      {"element split", "C 12 12 0\nH 1 1 0\nC 13 13 0\n",
       "line 3: the rows of C are not all together"},
      {"nothing", "# only a comment\n", "the file holds no isotopes"},
      {"nothing at all", "", "the file holds no isotopes"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    IsotopeTable table;
    table.LoadBytes(c.bytes);
    EXPECT_FALSE(table.Loaded());
    EXPECT_EQ(table.Problem(), c.problem);
    EXPECT_EQ(table.IsotopeCount(), 0u);
    // In "repeated" and "element split" the C 12 row is good and is read before the bad one, so
    // finding nothing shows that earlier rows are dropped too.
    EXPECT_EQ(table.Find("C", 12), nullptr);
  }
}

TEST(IsotopeTableTest, AFileNamesItselfInItsProblem) {
  TempFolder folder;
  IsotopeTable table;
  const std::string missing = (folder.Path() / "isotopes.txt").string();
  table.LoadFile(missing);
  EXPECT_EQ(table.Problem(), missing + ": File not found");

  const std::string bad = folder.Write("isotopes.txt", "C 12 12 0\nC 13 x 0\n");
  table.LoadFile(bad);
  EXPECT_EQ(table.Problem(), bad + ":2: the mass is not a number above 0");

  // A folder in the file's place is refused when opened, not read.
  table.LoadFile(folder.Path().string());
  EXPECT_FALSE(table.Loaded());
  EXPECT_EQ(table.IsotopeCount(), 0u);

  // The same table has just failed three loads; a good one must clear the old problem as well as
  // bring in its rows.
  table.LoadFile(folder.Write("isotopes.txt", "C 12 12 0 1\n"));
  EXPECT_TRUE(table.Loaded());
  EXPECT_EQ(table.Problem(), "");
}

TEST(IsotopeTableTest, AnEmptyTableSaysNoneWasRead) {
  // A table that never tried to load already has a problem text, so callers can print Problem()
  // whenever Loaded() is false.
  const IsotopeTable table;
  EXPECT_FALSE(table.Loaded());
  EXPECT_EQ(table.Problem(), "no isotope table was read");
  EXPECT_EQ(table.MostAbundant("C"), nullptr);
}

}  // namespace
}  // namespace pondera
