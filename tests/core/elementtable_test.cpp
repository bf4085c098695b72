#include "core/elementtable.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/core/testing.h"

namespace pondera {
namespace {

// Rows "E1 1 Name1" ... with the given line end.
std::string NumberedRows(int count, const std::string& lineEnd = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "E" + std::string(1, static_cast<char>('a' + (i - 1) % 26)) + " " + std::to_string(i) +
            " Name" + std::to_string(i) + lineEnd;
  }
  return text;
}

class LoadElementsTest : public testing::Test {
 protected:
  void SetUp() override { ResetElements(); }
  void TearDown() override { ResetElements(); }

  std::string Write(const std::string& bytes) { return folder_.Write("periodic.txt", bytes); }

  TempFolder folder_;
};

TEST_F(LoadElementsTest, CompleteFileFillsEveryEntryInOrder) {
  LoadElements(Write(NumberedRows(143)));
  EXPECT_EQ(ElementCount, 143);
  for (int i : {1, 2, 77, 143}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Elements[i].Weight.Value(), i);
    EXPECT_EQ(Elements[i].Name, " Name" + std::to_string(i));
  }
}

TEST_F(LoadElementsTest, RowsAreReadAsTheyStand) {
  LoadElements(
      Write("C 12.011 Carbon\r\n"
            "C\t12 Tabbed\r\n"
            "He4.0026 Helium\r\n"
            "Sf 96.07 Sulfate  \r\n"
            "Nn 5\r\n"
            "Dd  .5 Half\r\n"
            "Ee 1E2 Hundred\r\n"
            "Tt 1e-40 Tiny\r\n"
            "Xx 7\tTabbed name\r\n"));
  EXPECT_EQ(ElementCount, 143);
  struct Row {
    int index;
    const char* symbol;
    Extended weight;
    const char* name;
  } rows[] = {
      {1, "C ", StoredReal(DecimalConstant("12.011")), " Carbon"},
      {2, "C\t", 12, " Tabbed"},
      {3, "He", StoredReal(DecimalConstant("4.0026")), " Helium"},
      {4, "Sf", StoredReal(DecimalConstant("96.07")), " Sulfate  "},
      {5, "Nn", 5, ""},
      {6, "Dd", DecimalConstant("0.5"), " Half"},
      {7, "Ee", 100, " Hundred"},
      {8, "Tt", 0, " Tiny"},
      {9, "Xx", 7, "\tTabbed name"},
      {10, "", 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(Elements[r.index].Symbol, r.symbol);
    EXPECT_EQ(Elements[r.index].Weight.Value(), r.weight);
    EXPECT_EQ(Elements[r.index].Name, r.name);
  }
}

TEST_F(LoadElementsTest, LineEndsOfEveryKindEndRows) {
  struct Case {
    const char* name;
    const char* lineEnd;
  } cases[] = {{"CR LF", "\r\n"}, {"LF alone", "\n"}, {"CR alone", "\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetElements();
    LoadElements(Write(NumberedRows(143, c.lineEnd)));
    EXPECT_EQ(ElementCount, 143);
    EXPECT_EQ(Elements[2].Symbol, "Eb");
    EXPECT_EQ(Elements[2].Name, " Name2");
    EXPECT_EQ(Elements[143].Weight.Value(), 143);
  }
}

TEST_F(LoadElementsTest, ShortFilesAndTheEndOfData) {
  LoadElements(Write(NumberedRows(100)));
  EXPECT_EQ(ElementCount, 143);
  EXPECT_EQ(Elements[100].Name, " Name100");
  EXPECT_EQ(Elements[101].Symbol, "");
  EXPECT_EQ(Elements[143].Name, "");

  // Ctrl-Z ends the data in the middle of a row; nothing after it is read.
  ResetElements();
  LoadElements(
      Write("H  1 Hydrogen\r\nHe 4 Hel\x1a"
            "ium\r\nLi 7 Lithium\r\n"));
  EXPECT_EQ(ElementCount, 143);
  EXPECT_EQ(Elements[2].Name, " Hel");
  EXPECT_EQ(Elements[3].Symbol, "");

  // A last row without a line end, and lines after the 143rd, however bad.
  ResetElements();
  LoadElements(Write(NumberedRows(142) + "Zz 9 Last" + "\r\nrubbish ,,, 1,5\r\n"));
  EXPECT_EQ(ElementCount, 143);
  EXPECT_EQ(Elements[143].Name, " Last");

  ResetElements();
  LoadElements(Write(""));
  EXPECT_EQ(ElementCount, 143);
  EXPECT_EQ(Elements[1].Symbol, "");
}

TEST_F(LoadElementsTest, BadNumberStopsTheLoadAtItsRow) {
  struct Case {
    const char* name;
    std::string text;
    int stopsAt;
    const char* nameOfStoppedRow;
  } cases[] = {
      {"comma as decimal point", NumberedRows(4) + "Xx 12,5 Foo\r\n" + NumberedRows(3), 5, " Foo"},
      {"empty line takes the next line's symbol as number",
       NumberedRows(2) + "\r\nLi 7 Lithium\r\n", 3, " 7 Lithium"},
      {"word for a number", "H  one Hydrogen\r\n", 1, " Hydrogen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetElements();
    try {
      LoadElements(Write(c.text));
      ADD_FAILURE() << "no error raised";
    } catch (const IoError& e) {
      EXPECT_EQ(e.Code(), 106);
      EXPECT_STREQ(e.what(), "Invalid numeric input");
    }
    EXPECT_EQ(ElementCount, c.stopsAt);
    EXPECT_EQ(Elements[c.stopsAt].Name, c.nameOfStoppedRow);
    EXPECT_EQ(Elements[c.stopsAt + 1].Symbol, "");
  }
}

TEST_F(LoadElementsTest, HugeWeightOverflowsAtItsRow) {
  EXPECT_THROW(LoadElements(Write(NumberedRows(2) + "Bg 1E39 Big\r\n")), FloatOverflowError);
  EXPECT_EQ(ElementCount, 3);
  EXPECT_EQ(Elements[2].Name, " Name2");
}

TEST_F(LoadElementsTest, FilesThatCannotBeReadLeaveTheTableEmpty) {
  try {
    LoadElements((folder_.Path() / "missing.txt").string());
    ADD_FAILURE() << "no error raised";
  } catch (const IoError& e) {
    EXPECT_EQ(WithFullStop(e.what()), "File not found.");
  }
  EXPECT_EQ(ElementCount, 0);

  std::filesystem::create_directory(folder_.Path() / "adir");
  try {
    LoadElements((folder_.Path() / "adir").string());
    ADD_FAILURE() << "no error raised";
  } catch (const IoError& e) {
    EXPECT_STREQ(e.what(), "File access denied");
  }
  EXPECT_EQ(ElementCount, 0);
}

TEST_F(LoadElementsTest, ReadsPeriodicTxtFromTheCurrentFolderByDefault) {
  Write("Ab 3 Abc\r\n");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder_.Path());
  LoadElements();
  std::filesystem::current_path(before);
  EXPECT_EQ(Elements[1].Symbol, "Ab");
}

TEST_F(LoadElementsTest, EndlessLineLoadsWithoutHanging) {
  // One row whose name is ten megabytes long, and no line end anywhere.
  LoadElements(Write("Ab 3 " + std::string(10 << 20, 'x')));
  EXPECT_EQ(ElementCount, 143);
  EXPECT_EQ(Elements[1].Name.size(), static_cast<std::size_t>((10 << 20) + 1));
  EXPECT_EQ(Elements[2].Symbol, "");
}

}  // namespace
}  // namespace pondera
