#include "core/commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/formula.h"
#include "tests/core/testing.h"

namespace pondera {
namespace {

// Fields held in memory; every effect on the windows is recorded in order.
class RecordingWindows : public WindowAccess {
 public:
  std::string Fields[4];
  std::vector<std::string> Lines;
  bool Checklist = true;
  bool ChecklistShown = false;
  std::vector<std::string> Log;
  Field Focus = Field::Edit4;

  std::string Text(Field f) override { return Fields[static_cast<int>(f)]; }
  void SetText(Field f, const std::string& text) override {
    Fields[static_cast<int>(f)] = text;
    Log.push_back("text " + Name(f) + " " + text);
  }
  void Clear(Field f) override {
    Fields[static_cast<int>(f)].clear();
    Log.push_back("clear " + Name(f));
  }
  void SelectAll(Field f) override { Log.push_back("select " + Name(f)); }
  void SetFocus(Field f) override {
    Focus = f;
    Log.push_back("focus " + Name(f));
  }
  void FocusMainWindow() override { Log.push_back("focus main"); }
  bool ChecklistChecked() override { return Checklist; }
  void ShowChecklist() override {
    ChecklistShown = true;
    Log.push_back("show checklist");
  }
  void ClearChecklist() override {
    Lines.clear();
    Log.push_back("clear checklist");
  }
  void AddChecklistLine(const std::string& line) override {
    Lines.push_back(line);
    Log.push_back("line");
  }

  void Enter(Field f, const std::string& text) {
    Fields[static_cast<int>(f)] = text;
    Log.clear();
    switch (f) {
      case Field::Edit1:
        Edit1KeyPress(*this, EnterKey);
        break;
      case Field::Edit2:
        Edit2KeyPress(*this, EnterKey);
        break;
      case Field::Edit3:
        Edit3KeyPress(*this, EnterKey);
        break;
      case Field::Edit4:
        Edit4KeyPress(*this, EnterKey);
        break;
    }
  }

  static std::string Name(Field f) { return "Edit" + std::to_string(static_cast<int>(f) + 1); }
};

using Log = std::vector<std::string>;

class MolarMassCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    UseExampleTable();
    ResetCommandState();
  }
  void TearDown() override {
    ResetElements();
    ResetCommandState();
  }
  RecordingWindows w;
};

TEST_F(MolarMassCommandTest, WorkedExample) {
  w.Enter(Field::Edit4, "CuSO4.5H2O");
  EXPECT_EQ(w.Fields[0], "249.50");
  EXPECT_EQ(w.Lines,
            (std::vector<std::string>{"Total: 21 atoms/groups", " ", "10 H  ( Hydrogen)",
                                      "9 O  ( Oxygen)", "1 S  ( Sulfur)", "1 Cu ( Copper)"}));
  EXPECT_EQ(w.Log, (Log{"clear checklist", "show checklist", "line", "line", "line", "line", "line",
                        "line", "focus main", "text Edit1 249.50", "focus Edit4", "select Edit4"}));
  EXPECT_EQ(Formula, "Cu S 4O ( 2H O ) 5");
  EXPECT_EQ(Counts[0], 21u);
}

TEST_F(MolarMassCommandTest, ResultTexts) {
  Elements[7] = {"Pt", StoredReal(DecimalConstant("0.8")), " Point eight"};
  Elements[8] = {"Zr", StoredReal(0), " Zero"};
  ElementCount = 8;
  struct Case {
    const char* formula;
    const char* text;
  } cases[] = {
      {"H2O", "18.00"}, {"CuSO4.", "159.50"}, {"Pt", "0.80"},    {"Zr", "ERROR!"},
      {".", "ERROR!"},  {"Xx", "ERROR!"},     {"+++", "ERROR!"}, {"Ca(OH", "ERROR!"},
      {"12", "ERROR!"}, {"h2o", "ERROR!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    w.Fields[0].clear();
    w.Enter(Field::Edit4, c.formula);
    EXPECT_EQ(w.Fields[0], c.text);
    EXPECT_FALSE(ParseError);
  }
}

TEST_F(MolarMassCommandTest, NothingHappensWithoutEnterOrFormula) {
  w.Fields[0] = "old";
  w.Fields[3] = "H2O";
  Edit4KeyPress(w, 'a');
  w.Enter(Field::Edit4, "");
  EXPECT_EQ(w.Fields[0], "old");
  EXPECT_TRUE(w.Log.empty());
}

TEST_F(MolarMassCommandTest, EmptyTokenListLeavesTheChecklistAsItWas) {
  w.Enter(Field::Edit4, "H2O");
  w.Fields[1] = "5";
  w.Fields[2] = "2";
  w.Enter(Field::Edit4, "+++");
  EXPECT_EQ(w.Log, (Log{"text Edit1 ERROR!", "select Edit4"}));
  EXPECT_EQ(w.Lines.size(), 4u);
  EXPECT_EQ(w.Fields[1], "5");
}

TEST_F(MolarMassCommandTest, EvaluatedErrorEmptiesChecklistAndMayClearGrams) {
  w.Enter(Field::Edit4, "H2O");
  w.Fields[1] = "5";
  w.Fields[2] = "2";
  w.Enter(Field::Edit4, "Xx");
  EXPECT_EQ(w.Log, (Log{"clear checklist", "clear Edit2", "text Edit1 ERROR!", "select Edit4"}));
  EXPECT_TRUE(w.Lines.empty());
  // The error path does not show the checklist window.
  EXPECT_EQ(std::find(w.Log.begin(), w.Log.end(), "show checklist"), w.Log.end());
}

TEST_F(MolarMassCommandTest, GramsFieldIsClearedOnlyWhenGramsAndMolesAreValid) {
  struct Case {
    const char* grams;
    const char* moles;
    bool cleared;
  } cases[] = {
      {"5", "2", true}, {"5", "", false}, {"", "2", false}, {"5", "0", false}, {"5", "abc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.grams) + " / " + c.moles);
    w.Fields[1] = c.grams;
    w.Fields[2] = c.moles;
    w.Enter(Field::Edit4, "H2O");
    EXPECT_EQ(w.Fields[1].empty(), c.cleared || std::string(c.grams).empty());
  }
}

TEST_F(MolarMassCommandTest, ChecklistOptionOff) {
  w.Checklist = false;
  w.Lines = {"old"};
  w.Enter(Field::Edit4, "H2O");
  EXPECT_EQ(w.Fields[0], "18.00");
  EXPECT_TRUE(w.Lines.empty());
  EXPECT_FALSE(w.ChecklistShown);
}

TEST_F(MolarMassCommandTest, DuplicateSymbolsGetALineEach) {
  Elements[7] = {"H ", StoredReal(2), " Heavy"};
  ElementCount = 7;
  w.Enter(Field::Edit4, "H2");
  EXPECT_EQ(w.Lines, (std::vector<std::string>{"Total: 4 atoms/groups", " ", "2 H  ( Hydrogen)",
                                               "2 H  ( Heavy)"}));
}

TEST_F(MolarMassCommandTest, OverflowInQuantityFieldEndsTheCommand) {
  w.Enter(Field::Edit4, "H2O");
  w.Fields[0] = "old";
  w.Fields[1] = "1E39";
  w.Fields[2] = "2";
  w.Fields[3] = "CuSO4";
  w.Log.clear();
  EXPECT_THROW(Edit4KeyPress(w, EnterKey), FloatOverflowError);
  EXPECT_EQ(w.Log, (Log{"clear checklist"}));
  EXPECT_EQ(w.Fields[0], "old");
  EXPECT_EQ(w.Fields[1], "1E39");
  EXPECT_FALSE(ParseError);
}

TEST_F(MolarMassCommandTest, OverflowInEvaluationLeavesEverythingAndNoFlagBehind) {
  Elements[7] = {"Bg", StoredReal(ParseNumber("1e38").value), " Big"};
  ElementCount = 7;
  w.Enter(Field::Edit4, "H2O");
  w.Log.clear();
  w.Fields[3] = "Bg2";
  EXPECT_THROW(Edit4KeyPress(w, EnterKey), FloatOverflowError);
  EXPECT_TRUE(w.Log.empty());
  EXPECT_EQ(w.Lines.size(), 4u);
  EXPECT_FALSE(ParseError);
  w.Enter(Field::Edit4, "H2O");
  EXPECT_EQ(w.Fields[0], "18.00");
}

TEST_F(MolarMassCommandTest, TotalThatWouldNotFitIsAnError) {
  w.Enter(Field::Edit4,
          "((((H99)99999)99999)99999)18400(((O99)99999)99999)99999"
          "(((O99)99999)99999)99999");
  EXPECT_EQ(w.Fields[0], "ERROR!");
}

class QuantityTest : public testing::Test {
 protected:
  void SetUp() override { ResetCommandState(); }
  void TearDown() override { ResetCommandState(); }
  RecordingWindows w;
};

TEST_F(QuantityTest, EnterRules) {
  struct Case {
    const char* name;
    Field enterIn;
    const char* g_mol;
    const char* g;
    const char* mol;
    const char* g_molAfter;
    const char* gAfter;
    const char* molAfter;
    bool computes;
  } cases[] = {
      {"empty mol from g/mol and g", Field::Edit3, "18.02", "9.01", "", "18.02", "9.01",
       "500.00E-3", true},
      {"empty g from g/mol and mol", Field::Edit2, "58.44", "", "0.5", "58.44", "29.220", "0.5",
       true},
      {"empty g/mol from g and mol", Field::Edit1, "", "10", "0.5", "20.00", "10", "0.5", true},
      {"g/mol overwritten from g and mol", Field::Edit2, "ERROR!", "10", "0.5", "20.00", "10",
       "0.5", true},
      {"mol overwritten from g/mol and g", Field::Edit1, "18", "9", "7", "18", "9", "7", false},
      {"mol computed when it is invalid", Field::Edit1, "18", "9", "x", "18", "9", "500.00E-3",
       true},
      {"g computed when it is invalid", Field::Edit3, "18", "-1", "2", "18", "36.000", "2", true},
      {"g/mol computed from the mol field", Field::Edit3, "", "10", "0.5", "20.00", "10", "0.5",
       true},
      {"all three valid: nothing", Field::Edit2, "18", "9", "0.5", "18", "9", "0.5", false},
      {"empty field, one operand missing", Field::Edit3, "18", "", "", "18", "", "", false},
      {"own text invalid", Field::Edit2, "18", "abc", "", "18", "abc", "", false},
      {"own text zero", Field::Edit2, "18", "0", "", "18", "0", "", false},
      {"own text negative", Field::Edit2, "18", "-2", "", "18", "-2", "", false},
      {"own text with trailing blank", Field::Edit2, "18", "12 ", "", "18", "12 ", "", false},
      {"blanks are not empty", Field::Edit3, "18", "9", "  ", "18", "9", "  ", false},
      {"leading blank accepted", Field::Edit2, "18", " 9", "", "18", " 9", "500.00E-3", true},
      {"suffixed operand read back", Field::Edit2, "18", "1.4613E-3", "", "18", "1.4613E-3",
       "81.183E-6", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.Fields[0] = c.g_mol;
    w.Fields[1] = c.g;
    w.Fields[2] = c.mol;
    w.Focus = c.enterIn;
    w.Enter(c.enterIn, w.Fields[static_cast<int>(c.enterIn)]);
    EXPECT_EQ(w.Fields[0], c.g_molAfter);
    EXPECT_EQ(w.Fields[1], c.gAfter);
    EXPECT_EQ(w.Fields[2], c.molAfter);
    if (c.computes) {
      ASSERT_EQ(w.Log.size(), 3u);
      EXPECT_EQ(w.Log[0].substr(0, 10), "text " + RecordingWindows::Name(w.Focus));
      EXPECT_EQ(w.Log[1], "focus " + RecordingWindows::Name(w.Focus));
      EXPECT_EQ(w.Log[2], "select " + RecordingWindows::Name(w.Focus));
    } else {
      EXPECT_TRUE(w.Log.empty());
      EXPECT_EQ(w.Focus, c.enterIn);
    }
  }
}

TEST_F(QuantityTest, OtherKeysAndClicks) {
  w.Fields[0] = "18";
  w.Fields[1] = "9";
  Edit3KeyPress(w, 'a');
  Edit1KeyPress(w, '\n');
  EXPECT_TRUE(w.Log.empty());
  Edit1Click(w);
  Edit2Click(w);
  Edit3Click(w);
  EXPECT_EQ(w.Log, (Log{"select Edit1", "select Edit2", "select Edit3"}));
}

TEST_F(QuantityTest, OverflowLeavesTheFieldsAsTheyWere) {
  // A typed value too large to store, and a product too large to store.
  w.Fields[0] = "1E39";
  w.Fields[1] = "";
  w.Fields[2] = "2";
  EXPECT_THROW(Edit2KeyPress(w, EnterKey), FloatOverflowError);
  w.Fields[0] = "1E30";
  w.Fields[2] = "1E10";
  EXPECT_THROW(Edit2KeyPress(w, EnterKey), FloatOverflowError);
  EXPECT_EQ(w.Fields[1], "");
  EXPECT_TRUE(w.Log.empty());
}

TEST_F(QuantityTest, OverflowStopsReadingTheFieldsAfterIt) {
  w.Fields[0] = "18";
  w.Fields[1] = "1E39";
  w.Fields[2] = "3";
  EXPECT_THROW(ReadQuantities(w), FloatOverflowError);
  EXPECT_TRUE(MolarMassValid);
  EXPECT_FALSE(MolesValid);
}

TEST_F(QuantityTest, TinyResults) {
  // Below 2^-128 a result is stored as 0.
  w.Fields[0] = "1E30";
  w.Fields[1] = "1E-10";
  w.Fields[2] = "";
  w.Enter(Field::Edit3, "");
  EXPECT_EQ(w.Fields[2], "0.0000");
  w.Fields[0] = "";
  w.Fields[1] = "1E-10";
  w.Fields[2] = "1E30";
  w.Enter(Field::Edit1, "");
  EXPECT_EQ(w.Fields[0], "0.00");
}

TEST(FormatScaledTest, ThresholdsAndDecimals) {
  struct Case {
    const char* name;
    Extended value;
    const char* text;
  } cases[] = {
      {"one", 1, "1.0000"},
      {"a thousand", 1000, "1.0000E3"},
      {"a million", DecimalConstant("1e6"), "1.0000E6"},
      {"a billion", DecimalConstant("1e9"), "1.0000E9"},
      {"10^-9", DecimalConstant("1e-9"), "1.0000E-9"},
      {"1/1000 falls below its threshold", Extended(1) / 1000, "1000.00E-6"},
      {"10^-6 falls below its threshold", Extended(1) / 1000000, "1000.00E-9"},
      {"99.99999", DecimalConstant("99.99999"), "100.000"},
      {"999.9999", DecimalConstant("999.9999"), "1000.00"},
      {"0.9999999", DecimalConstant("0.9999999"), "1000.00E-3"},
      {"5E-10 has no suffix", DecimalConstant("5e-10"), "0.0000"},
      {"zero", 0, "0.0000"},
      {"two decimals from 100", DecimalConstant("123.456"), "123.46"},
      {"three decimals from 10", DecimalConstant("29.22"), "29.220"},
      {"scaled large", 123456789, "123.46E6"},
      {"scaled small", DecimalConstant("0.0014613"), "1.4613E-3"},
      {"beyond a billion", DecimalConstant("5e15"), "5000000.00E9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatScaled(StoredReal(c.value)), c.text);
  }
}

TEST(FormatScaledTest, EveryWrittenTextReadsBack) {
  // Texts of both writers read back through the one reader, to a value that
  // writes the same text again.
  for (Extended v = DecimalConstant("1e-11"); v < DecimalConstant("1e13");
       v *= DecimalConstant("1.37")) {
    const StoredReal stored(v);
    const std::string scaled = FormatScaled(stored);
    const ParsedNumber back = ParseNumber(scaled);
    ASSERT_TRUE(back.accepted) << scaled;
    const std::string fixed = FormatFixed(stored, 2);
    ASSERT_TRUE(ParseNumber(fixed).accepted) << fixed;
    EXPECT_EQ(FormatFixed(StoredReal(ParseNumber(fixed).value), 2), fixed);
  }
}

}  // namespace
}  // namespace pondera
