// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the element table that ships with the program.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "core/table/elementtable.h"
#include "core/formula/formula.h"
#include "core/table/groupatoms.h"

namespace pondera {
namespace {

// Tests the shipped element table against fixed expectations: its raw bytes, the rows parsed from
// it, and the molar masses the formula engine derives from those rows. The fixture loads the file
// into a new table before each test, so no test sees what another did to it. MassOf runs a formula
// on that table, which ties the group weights and the well-known masses to the element rows.
class PeriodicTxtTest : public testing::Test {
 protected:
  void SetUp() override { table_.LoadFile(PONDERA_PERIODIC_TXT); }

  StoredReal MassOf(const std::string& formula) {
    const FormulaResult result = Evaluate(formula, table_);
    // This check does not stop the test: a formula without a mass is reported by its text, and its
    // molar_mass still goes back to the caller.
    EXPECT_TRUE(result.HasMolarMass()) << formula;
    return result.molar_mass;
  }

  ElementTable table_;
};

TEST_F(PeriodicTxtTest, HasAllRowsWithCrLf) {
  // Binary mode matters: a text stream may turn CR LF into a bare line feed, and the count below
  // would then find nothing.
  std::ifstream in(PONDERA_PERIODIC_TXT, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t crlf = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') ++crlf;
  EXPECT_EQ(crlf, 143u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_EQ(table_.RowCount(), 143);
}

TEST_F(PeriodicTxtTest, SymbolsInTheirPlaces) {
  struct Row {
    int index;
    const char* symbol;
    const char* name;
  } rows[] = {
      {1, "H ", " Hydrogen"},
      {2, "He", " Helium"},
      {6, "C ", " Carbon"},
      {8, "O ", " Oxygen"},
      {16, "S ", " Sulfur"},
      {26, "Fe", " Iron"},
      {29, "Cu", " Copper"},
      {79, "Au", " Gold"},
      {92, "U ", " Uranium"},
      {105, "Db", " Dubnium"},
      {106, "Me", " Methyl"},
      {107, "M ", " Methylene"},
      {108, "Mi", " Methine"},
      {109, "Et", " Ethyl"},
      {110, "Pp", " Propyl"},
      {111, "Bu", " Butyl"},
      {112, "Ph", " Phenyl"},
      {113, "A ", " Acetate"},
      {114, "Ad", " Carboxylic acid"},
      {115, "Vi", " Vinyl"},
      {116, "Ay", " Allyl"},
      {117, "Bz", " Benzyl"},
      {118, "Ua", nullptr},
      {143, "Uz", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(table_.Row(r.index).symbol, r.symbol);
    // A null name marks a row of which only the symbol is checked.
    if (r.name) {
      EXPECT_EQ(table_.Row(r.index).name, r.name);
    }
  }
  for (int i = 1; i <= 143; ++i) {
    EXPECT_EQ(table_.Row(i).is_group, i >= 106) << "row " << i << " " << table_.Row(i).symbol;
  }
  // The last 26 rows run through the alphabet: row 118 is "Ua" and row 143, 25 letters on, is
  // "Uz".
  for (int i = 118; i <= 143; ++i) {
    EXPECT_EQ(table_.Row(i).symbol, std::string("U") + static_cast<char>('a' + i - 118));
  }
}

// The formulas use only C, H and O, so the expected weight comes from element rows and never from
// the group row under test.
TEST_F(PeriodicTxtTest, GroupWeightsAreTheSumsOfTheirAtoms) {
  struct Group {
    int index;
    const char* atoms;
  } groups[] = {{106, "CH3"},  {107, "CH2"},  {108, "CH"},   {109, "C2H5"},
                {110, "C3H7"}, {111, "C4H9"}, {112, "C6H5"}, {113, "C2H3O2"},
                {114, "COOH"}, {115, "C2H3"}, {116, "C3H5"}, {117, "C7H7"}};
  for (const Group& g : groups) {
    SCOPED_TRACE(g.atoms);
    // The file holds the exact decimal sum; the engine's binary sum lies
    // within a few units of the last stored bit of it.
    EXPECT_NEAR(static_cast<double>(MassOf(g.atoms).Value()),
                static_cast<double>(table_.Row(g.index).weight.Value()), 1e-9);
  }
}

TEST_F(PeriodicTxtTest, WellKnownMolarMasses) {
  struct Case {
    const char* formula;
    const char* text;
  } cases[] = {
      // 2 x 1.00794 + 15.9994 is 18.01528. CuSO4.5H2O sums to exactly
      // 249.685; its stored sum lies just above the half-way point.
      {"H2O", "18.02"}, {"CuSO4.5H2O", "249.69"}, {"NaCl", "58.44"},    {"C6H12O6", "180.16"},
      {"CO2", "44.01"}, {"Ca(OH)2", "74.09"},     {"PhCOOH", "122.12"}, {"C6H5COOH", "122.12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(FormatFixed(Extended(MassOf(c.formula)), 2), c.text);
  }
}

// Every shipped group's atoms weigh what its row says, summed as the
// formula engine sums them; an edited row, an element or a user row has none.
TEST_F(PeriodicTxtTest, GroupAtomsWeighTheirRows) {
  int groups = 0;
  for (int row = 1; row <= table_.RowCount(); ++row) {
    const ElementRecord& record = table_.Row(row);
    const auto atoms = GroupAtoms(record);
    if (!record.is_group) {
      EXPECT_TRUE(atoms.empty()) << record.symbol;
      EXPECT_FALSE(ElementSymbolOf(record).empty()) << record.symbol;
      continue;
    }
    EXPECT_TRUE(ElementSymbolOf(record).empty()) << record.symbol;
    if (record.name == " User defined") {
      EXPECT_TRUE(atoms.empty()) << record.symbol;
      continue;
    }
    ASSERT_FALSE(atoms.empty()) << record.symbol;
    ++groups;
    std::string formula;
    for (const GroupAtom& atom : atoms) formula += std::string(atom.element) + std::to_string(atom.count);
    // Summed in binary, the atoms may land a unit of the last stored bit
    // away from the row's decimal weight; to eight decimals they agree.
    EXPECT_EQ(FormatFixed(MassOf(formula), 8), FormatFixed(record.weight, 8))
        << record.symbol << " " << formula;
  }
  EXPECT_EQ(groups, 12);
  EXPECT_EQ(ElementSymbolOf(table_.Row(6)), "C");

  ElementRecord edited = table_.Row(table_.FindSymbol('M', 'e'));
  edited.weight = table_.Row(table_.FindSymbol('E', 't')).weight;
  EXPECT_TRUE(GroupAtoms(edited).empty());
}

}  // namespace
}  // namespace pondera
