// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/commands/commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/exampletable.h"

namespace pondera {
namespace {

using Log = std::vector<std::string>;

// The main window's fields and checklist in memory; every effect on them is
// logged in order.
class RecordingView : public FieldView {
 public:
  std::string fields[4];  // g/mol, g, mol, formula
  std::vector<std::string> lines;
  bool checklist_enabled = true;
  Field focus = Field::kFormula;
  Log log;

  // The cast needs the values of Field to run from 0 in the order of `fields`; Name relies on the
  // same order. Tests set up fields through At because it leaves no trace in the log.
  std::string& At(Field f) { return fields[static_cast<int>(f)]; }

  std::string Text(Field f) override { return At(f); }
  void SetText(Field f, const std::string& text) override {
    At(f) = text;
    log.push_back("text " + Name(f) + " " + text);
  }
  // Logged apart from SetText, so a test can tell a cleared field from one given an empty text.
  void Clear(Field f) override {
    At(f).clear();
    log.push_back("clear " + Name(f));
  }
  void SelectAll(Field f) override { log.push_back("select " + Name(f)); }
  // The field is kept as well as logged, so that a test can ask afterwards which one a command
  // chose.
  void SetFocus(Field f) override {
    focus = f;
    log.push_back("focus " + Name(f));
  }
  void ActivateMainWindow() override { log.push_back("activate main"); }
  bool ChecklistEnabled() override { return checklist_enabled; }
  void ShowChecklist() override { log.push_back("show checklist"); }
  void ClearChecklist() override {
    lines.clear();
    log.push_back("clear checklist");
  }
  // The log gets only the word "line", which fixes its place among the other effects; the wording
  // is checked through `lines`.
  void AddChecklistLine(const std::string& line) override {
    lines.push_back(line);
    log.push_back("line");
  }

  static std::string Name(Field f) {
    static const char* const kNames[] = {"g/mol", "g", "mol", "formula"};
    return kNames[static_cast<int>(f)];
  }
};

class CommandsTest : public testing::Test {
 protected:
  // Puts `text` into the field and presses Enter there, with a fresh log.
  void Enter(Field f, const std::string& text) {
    // The text goes in past the log and the log is emptied before the command runs. What it holds
    // afterwards is the command's doing alone, even where the command throws half way.
    view_.At(f) = text;
    view_.log.clear();
    switch (f) {
      case Field::kMolarMass:
        EnterInMolarMassField(view_);
        break;
      case Field::kGrams:
        EnterInGramsField(view_);
        break;
      case Field::kMoles:
        EnterInMolesField(view_);
        break;
      case Field::kFormula:
        EnterInFormulaField(view_, table_);
        break;
    }
  }

  // Rows for the edge cases: Zr has a weight of zero, and Bg at 1E38 can still be stored while
  // Bg2, at 2E38, overflows.
  ElementTable table_ = ExampleTable(
      "Pt 0.8 Point eight\r\nPu 0.79999999999 Just under\r\nZr 0 Zero\r\nBg 1E38 Big\r\n");
  RecordingView view_;
};

TEST_F(CommandsTest, FormulaGivesMolarMassAndChecklistInOrder) {
  Enter(Field::kFormula, "CuSO4.5H2O");
  EXPECT_EQ(view_.At(Field::kMolarMass), "249.50");
  // The dot starts a group counted five times, so H is 5 x 2 = 10 and O is 4 + 5 = 9; with one S
  // and one Cu that makes 21. The six lines here match the six "line" entries in the log.
  EXPECT_EQ(view_.lines,
            (std::vector<std::string>{"Total: 21 atoms/groups", " ", "10 H  ( Hydrogen)",
                                      "9 O  ( Oxygen)", "1 S  ( Sulfur)", "1 Cu ( Copper)"}));
  EXPECT_EQ(view_.log,
            (Log{"clear checklist", "show checklist", "line", "line", "line", "line", "line",
                 "line", "activate main", "text g/mol 249.50", "focus formula", "select formula"}));
}

TEST_F(CommandsTest, MolarMassTexts) {
  struct Case {
    const char* formula;
    const char* text;
  } cases[] = {
      {"H2O", "18.00"},
      // A dot with nothing behind it is an error, no longer an empty group.
      {"CuSO4.", "ERROR!"},
      {"CuSO4·5H2O", "249.50"},
      {"2H2O", "36.00"},
      {"Pt", "0.80"},
      {"Zr", "ERROR!"},
      {".", "ERROR!"},
      {"Xx", "ERROR!"},
      {"+++", "ERROR!"},
      {"Ca(OH", "ERROR!"},
      {"12", "ERROR!"},
      {"h2o", "ERROR!"},
      {"((((H99)99999)99999)99999)18400(((O99)99999)99999)99999(((O99)99999)99999)99999", "ERROR!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    // Emptied first, so that a result left by the case before cannot pass for this one.
    view_.At(Field::kMolarMass).clear();
    Enter(Field::kFormula, c.formula);
    EXPECT_EQ(view_.At(Field::kMolarMass), c.text);
  }
}

TEST_F(CommandsTest, EmptyFormulaDoesNothing) {
  view_.At(Field::kMolarMass) = "old";
  Enter(Field::kFormula, "");
  EXPECT_EQ(view_.At(Field::kMolarMass), "old");
  EXPECT_TRUE(view_.log.empty());
}

TEST_F(CommandsTest, FormulaOfBlanksLeavesTheChecklistAsItWas) {
  Enter(Field::kFormula, "H2O");
  view_.At(Field::kGrams) = "5";
  view_.At(Field::kMoles) = "2";
  // Grams and moles are both valid here, yet grams stays: a formula of blanks ends before the step
  // that clears the checklist and that field.
  Enter(Field::kFormula, "   ");
  EXPECT_EQ(view_.log, (Log{"text g/mol ERROR!", "select formula"}));
  // Four lines are those of H2O: the total, the blank line, H and O.
  EXPECT_EQ(view_.lines.size(), 4u);
  EXPECT_EQ(view_.At(Field::kGrams), "5");
}

TEST_F(CommandsTest, EvaluatedErrorEmptiesTheChecklistAndShowsNoWindow) {
  view_.At(Field::kMoles) = "2";
  // A formula that does not read empties the checklist as one that does not
  // evaluate does: the lines of the formula before would not belong to it.
  for (const char* formula : {"Xx", "Fe3+"}) {
    SCOPED_TRACE(formula);
    Enter(Field::kFormula, "H2O");
    view_.At(Field::kGrams) = "5";
    view_.log.clear();
    Enter(Field::kFormula, formula);
    // Grams is cleared because 5 and 2 are both valid. The checklist is not shown, the main window
    // is not activated and the focus is not set, unlike after a formula that gives a mass.
    EXPECT_EQ(view_.log,
              (Log{"clear checklist", "clear g", "text g/mol ERROR!", "select formula"}));
    EXPECT_TRUE(view_.lines.empty());
  }
}

TEST_F(CommandsTest, GramsFieldIsClearedOnlyWhenGramsAndMolesAreValid) {
  struct Case {
    const char* grams;
    const char* moles;
    bool cleared;
  } cases[] = {{"5", "2", true}, {"5", "", false}, {"5", "0", false}, {"5", "abc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.grams) + " / " + c.moles);
    view_.At(Field::kGrams) = c.grams;
    view_.At(Field::kMoles) = c.moles;
    Enter(Field::kFormula, "H2O");
    // Moles keeps its text in each case; zero counts as invalid just as an empty or unreadable
    // text does.
    EXPECT_EQ(view_.At(Field::kGrams).empty(), c.cleared);
  }
}

TEST_F(CommandsTest, ChecklistOptionOffEmptiesButNeitherFillsNorShows) {
  view_.checklist_enabled = false;
  view_.lines = {"old"};
  Enter(Field::kFormula, "H2O");
  EXPECT_EQ(view_.At(Field::kMolarMass), "18.00");
  // The main window is activated even though no checklist was shown.
  EXPECT_EQ(view_.log, (Log{"clear checklist", "activate main", "text g/mol 18.00", "focus formula",
                            "select formula"}));
}

TEST_F(CommandsTest, OverflowInAQuantityFieldEndsTheFormulaCommand) {
  Enter(Field::kFormula, "H2O");
  view_.At(Field::kMolarMass) = "old";
  view_.At(Field::kGrams) = "1E39";
  view_.At(Field::kMoles) = "2";
  EXPECT_THROW(Enter(Field::kFormula, "CuSO4"), FloatOverflowError);
  // The checklist is emptied before the quantity fields are read, so the overflow of 1E39 comes
  // too late to keep its lines, but before any field is changed.
  EXPECT_EQ(view_.log, (Log{"clear checklist"}));
  EXPECT_EQ(view_.At(Field::kMolarMass), "old");
  EXPECT_EQ(view_.At(Field::kGrams), "1E39");
}

TEST_F(CommandsTest, OverflowInTheEvaluationChangesNothing) {
  Enter(Field::kFormula, "H2O");
  EXPECT_THROW(Enter(Field::kFormula, "Bg2"), FloatOverflowError);
  EXPECT_TRUE(view_.log.empty());
  // An overflow while the formula is evaluated comes before the checklist is touched, so the lines
  // of H2O remain.
  EXPECT_EQ(view_.lines.size(), 4u);
  // The same view and table must still work after the exception.
  Enter(Field::kFormula, "H2O");
  EXPECT_EQ(view_.At(Field::kMolarMass), "18.00");
}

TEST_F(CommandsTest, EnterInAQuantityField) {
  struct Case {
    const char* name;
    // The field where Enter is pressed need not be the one computed. With 18 and 9 valid and "x"
    // in moles, Enter in g/mol writes 9 / 18 = 0.5 into moles as 500.00E-3. If the field's own
    // text is not empty and not valid, nothing is computed.
    Field enter_in;
    const char* g_mol;
    const char* g;
    const char* mol;
    const char* g_mol_after;
    const char* g_after;
    const char* mol_after;
    // False means that the command must leave no log entry and must not move the focus.
    bool computes;
  } cases[] = {
      {"empty mol from g/mol and g", Field::kMoles, "18.02", "9.01", "", "18.02", "9.01",
       "500.00E-3", true},
      {"empty g from g/mol and mol", Field::kGrams, "58.44", "", "0.5", "58.44", "29.220", "0.5",
       true},
      {"empty g/mol from g and mol", Field::kMolarMass, "", "10", "0.5", "20.00", "10", "0.5",
       true},
      {"g/mol overwritten from g and mol", Field::kGrams, "ERROR!", "10", "0.5", "20.00", "10",
       "0.5", true},
      {"mol computed when it is invalid", Field::kMolarMass, "18", "9", "x", "18", "9", "500.00E-3",
       true},
      {"g computed when it is invalid", Field::kMoles, "18", "-1", "2", "18", "36.000", "2", true},
      {"g/mol computed from the mol field", Field::kMoles, "", "10", "0.5", "20.00", "10", "0.5",
       true},
      {"all three valid: nothing", Field::kGrams, "18", "9", "0.5", "18", "9", "0.5", false},
      {"empty field, one operand missing", Field::kMoles, "18", "", "", "18", "", "", false},
      {"own text invalid", Field::kGrams, "18", "abc", "", "18", "abc", "", false},
      {"own text zero", Field::kGrams, "18", "0", "", "18", "0", "", false},
      {"own text negative", Field::kGrams, "18", "-2", "", "18", "-2", "", false},
      {"own text with trailing blank", Field::kGrams, "18", "12 ", "", "18", "12 ", "", false},
      {"blanks are not empty", Field::kMoles, "18", "9", "  ", "18", "9", "  ", false},
      {"leading blank accepted", Field::kGrams, "18", " 9", "", "18", " 9", "500.00E-3", true},
      {"suffixed operand read back", Field::kGrams, "18", "1.4613E-3", "", "18", "1.4613E-3",
       "81.183E-6", true},
      {"below 2^-128 stored as 0", Field::kMoles, "1E30", "1E-10", "", "1E30", "1E-10", "0.0000",
       true},
      {"g/mol below 2^-128 stored as 0", Field::kMolarMass, "", "1E-10", "1E30", "0.00", "1E-10",
       "1E30", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_.At(Field::kMolarMass) = c.g_mol;
    view_.At(Field::kGrams) = c.g;
    view_.At(Field::kMoles) = c.mol;
    view_.focus = c.enter_in;
    // The field's own text is handed back to Enter, which leaves all three fields as the case set
    // them.
    Enter(c.enter_in, view_.At(c.enter_in));
    EXPECT_EQ(view_.At(Field::kMolarMass), c.g_mol_after);
    EXPECT_EQ(view_.At(Field::kGrams), c.g_after);
    EXPECT_EQ(view_.At(Field::kMoles), c.mol_after);
    if (c.computes) {
      // The computed field gets its text, then the focus, then the selection.
      const std::string target = RecordingView::Name(view_.focus);
      EXPECT_EQ(view_.log, (Log{"text " + target + " " + view_.At(view_.focus), "focus " + target,
                                "select " + target}));
    } else {
      EXPECT_TRUE(view_.log.empty());
      EXPECT_EQ(view_.focus, c.enter_in);
    }
  }
}

TEST_F(CommandsTest, FormulaResultServesTheNextQuantity) {
  Enter(Field::kFormula, "H2O");
  view_.At(Field::kGrams) = "9";
  // Enter reads the molar mass back from the text the formula command wrote: 9 / 18.00 = 0.5.
  Enter(Field::kMoles, "");
  EXPECT_EQ(view_.At(Field::kMoles), "500.00E-3");
}

TEST_F(CommandsTest, ClickSelectsTheClickedFieldOnly) {
  for (Field f : {Field::kMolarMass, Field::kGrams, Field::kMoles}) {
    SCOPED_TRACE(RecordingView::Name(f));
    view_.At(Field::kMolarMass) = "18";
    view_.At(Field::kGrams) = "9";
    view_.log.clear();
    // With 18 and 9 in place and moles empty, Enter would compute 500.00E-3; a click must not.
    ClickInQuantityField(view_, f);
    EXPECT_EQ(view_.log, (Log{"select " + RecordingView::Name(f)}));
    EXPECT_EQ(view_.At(Field::kMoles), "") << "a click computes nothing";
  }
}

TEST_F(CommandsTest, OverflowLeavesTheFieldsAsTheyWere) {
  struct Case {
    const char* why;
    const char* g_mol;
    const char* mol;
  } cases[] = {{"a typed value too large to store", "1E39", "2"},
               {"a product too large to store", "1E30", "1E10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    view_.At(Field::kMolarMass) = c.g_mol;
    view_.At(Field::kMoles) = c.mol;
    // 1E39 fails while the fields are read, whereas 1E30 x 1E10 = 1E40 fails only once the product
    // is stored. Neither may reach the view.
    EXPECT_THROW(Enter(Field::kGrams, ""), FloatOverflowError);
    EXPECT_EQ(view_.At(Field::kGrams), "");
    EXPECT_TRUE(view_.log.empty());
  }
}

TEST(QuantityCalculatorTest, OverflowStopsReadingTheFieldsAfterIt) {
  QuantityCalculator calculator;
  // The calculator keeps its state between calls: this reading makes moles valid, and the next one
  // throws at grams before it gets to "x".
  calculator.Read("", "", "3");
  EXPECT_THROW(calculator.Read("18", "1E39", "x"), FloatOverflowError);
  EXPECT_TRUE(calculator.Valid(Field::kMolarMass));
  EXPECT_FALSE(calculator.Valid(Field::kGrams));
  EXPECT_TRUE(calculator.Valid(Field::kMoles)) << "the last reading of mol stays";
}

TEST(FormatScaledTest, ThresholdsAndDecimals) {
  struct Case {
    const char* name;
    // Given as text, so that each value passes through the number reader and is rounded to the
    // stored form before it is formatted.
    const char* value;
    const char* text;
  } cases[] = {
      {"one", "1", "1.0000"},
      {"a thousand", "1000", "1.0000E3"},
      {"a million", "1E6", "1.0000E6"},
      {"a billion", "1E9", "1.0000E9"},
      {"10^-9", "1E-9", "1.0000E-9"},
      {"99.99999", "99.99999", "100.000"},
      {"999.9999", "999.9999", "1000.00"},
      {"0.9999999", "0.9999999", "1000.00E-3"},
      {"5E-10 has no suffix", "5E-10", "0.0000"},
      {"zero", "0", "0.0000"},
      {"two decimals from 100", "123.456", "123.46"},
      {"three decimals from 10", "29.22", "29.220"},
      {"scaled large", "123456789", "123.46E6"},
      {"scaled small", "0.0014613", "1.4613E-3"},
      {"beyond a billion", "5E15", "5000000.00E9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Suffix and decimals are chosen before rounding: 99.99999 is below 100, so it gets three
    // decimals and shows as 100.000, and 0.9999999 is below 1, so it is scaled to 1000.00E-3.
    EXPECT_EQ(FormatScaled(StoredReal(ParseNumber(c.value).value)), c.text);
  }
}

TEST(FormatScaledTest, QuotientsAtTheSmallThresholdsFallBelowThem) {
  // 1 g at 1000 g/mol, and 1 g at 10^6 g/mol: the stored quotients lie just
  // below 0.001 and 10^-6.
  struct Case {
    const char* g_mol;
    const char* text;
  } cases[] = {{"1000", "1000.00E-6"}, {"1000000", "1000.00E-9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g_mol);
    QuantityCalculator calculator;
    // The order is g/mol, g, mol. 1 / 1000 is stored just under 0.001, so it takes the next
    // smaller suffix and shows as 1000.00E-6, not 1.0000E-3.
    calculator.Read(c.g_mol, "1", "");
    const std::optional<QuantityText> moles = calculator.Enter(Field::kMoles, true);
    // Stops the test when nothing was computed, before the empty optional is read below.
    ASSERT_TRUE(moles);
    EXPECT_EQ(moles->text, c.text);
  }
}

TEST(FormatScaledTest, EveryWrittenTextReadsBack) {
  // Texts of both writers read back through the one reader, to a value that
  // writes the same text again.
  for (int exponent = -11; exponent <= 13; ++exponent) {
    for (const char* digits : {"1", "1.37", "2.5", "4.999999", "7.3"}) {
      const std::string text = std::string(digits) + "E" + std::to_string(exponent);
      const StoredReal stored(ParseNumber(text).value);
      const std::string scaled = FormatScaled(stored);
      ASSERT_TRUE(ParseNumber(scaled).accepted) << scaled;
      const std::string fixed = FormatFixed(Extended(stored), 2);
      const ParsedNumber back = ParseNumber(fixed);
      ASSERT_TRUE(back.accepted) << fixed;
      // Texts are compared, not values, because two decimals lose digits: 4.999999 is written as
      // 5.00, which reads back as 5 and is written as 5.00 again.
      EXPECT_EQ(FormatFixed(Extended(StoredReal(back.value)), 2), fixed);
    }
  }
}

}  // namespace
}  // namespace pondera
