// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/elementtable.h"

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/table/fileerror.h"
#include "tests/support/tempfolder.h"

namespace pondera {
namespace {

// Rows "Ea 1 Name1", "Eb 2 Name2", ... with the given line end.
std::string NumberedRows(int count, const std::string& line_end = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    // The second letter wraps after 26 rows, so symbols repeat: row 27 is "Ea" again, like row 1.
    // Tests that need unique symbols must bring their own rows.
    text += "E" + std::string(1, static_cast<char>('a' + (i - 1) % 26)) + " " + std::to_string(i) +
            " Name" + std::to_string(i) + line_end;
  }
  return text;
}

// Compares all kMaxRows rows, not just those RowCount() takes in, so what a failed load left in
// the rows behind the count must match too.
bool SameRows(const ElementTable& a, const ElementTable& b) {
  if (a.RowCount() != b.RowCount()) return false;
  for (int i = 1; i <= ElementTable::kMaxRows; ++i) {
    const ElementRecord& x = a.Row(i);
    const ElementRecord& y = b.Row(i);
    if (x.symbol != y.symbol || !(x.weight == y.weight) || x.name != y.name ||
        x.is_group != y.is_group)
      return false;
  }
  return true;
}

// Fixture for tests that load a table. Errors are turned into text by Catch, so that one string
// comparison covers the kind of error, its message and its line.
class ElementTableTest : public testing::Test {
 protected:
  // Loads `bytes` from a file and from memory; both must give the same
  // table and raise the same error. Returns the table, and the error's
  // message in `error` ("" when none).
  ElementTable Load(const std::string& bytes, std::string* error = nullptr) {
    // Two fresh tables, so neither load can lean on what the other left behind.
    ElementTable from_file;
    ElementTable from_bytes;
    const std::string file_error = Catch([&] { from_file.LoadFile(Write(bytes)); });
    const std::string bytes_error = Catch([&] { from_bytes.LoadBytes(bytes); });
    EXPECT_EQ(file_error, bytes_error);
    EXPECT_TRUE(SameRows(from_file, from_bytes)) << "the file and the bytes read differently";
    if (error != nullptr) {
      *error = file_error;
    } else {
      // A caller that passes no `error` states that the bytes load cleanly; an error then fails
      // the test here instead of being lost.
      EXPECT_EQ(file_error, "");
    }
    // After an error this is the partly filled table, which the tests of failing rows look into.
    return from_bytes;
  }

  // The message, with the line the error names.
  static std::string Catch(const std::function<void()>& load) {
    // IoError must be caught first: it is also a PonderaError, and the wider handler would take it
    // and lose the code. Exceptions of other kinds pass through and fail the test.
    try {
      load();
    } catch (const IoError& e) {
      return "I/O " + std::to_string(e.Code()) + " " + e.what() + AtLine(e);
    } catch (const PonderaError& e) {
      return e.what() + AtLine(e);
    }
    return "";
  }
  // An error without a place gets a text of its own, so a lost line number shows up as a mismatch
  // in the tests that compare the message.
  static std::string AtLine(const std::exception& e) {
    const FilePlace* place = PlaceOf(e);
    return place == nullptr ? " (no place)" : " at line " + std::to_string(place->Line());
  }

  // The name is the same on each call, so a test that loads several times relies on the later
  // bytes replacing the earlier ones.
  std::string Write(const std::string& bytes) { return folder_.Write("periodic.txt", bytes); }

  TempFolder folder_;
};

// A table that was never loaded counts 0 rows, unlike one loaded from empty data, which counts
// 143. Its rows can still be read and are blank.
TEST_F(ElementTableTest, EmptyTableKnowsNoSymbol) {
  const ElementTable table;
  EXPECT_EQ(table.RowCount(), 0);
  EXPECT_EQ(table.FindSymbol('H', ' '), 0);
  EXPECT_EQ(table.Row(1).symbol, "");
}

TEST_F(ElementTableTest, CompleteFileFillsEveryRowInOrder) {
  const ElementTable table = Load(NumberedRows(ElementTable::kMaxRows));
  // The literal pins the row count: a change of kMaxRows has to be made here as well.
  EXPECT_EQ(table.RowCount(), 143);
  for (int i : {1, 2, 77, 143}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table.Row(i).weight.Value(), i);
    EXPECT_EQ(table.Row(i).name, " Name" + std::to_string(i));
  }
}

// The first two characters are the symbol, whatever they are; then comes the number, and the rest
// of the line is the name with its leading separator. "He4.0026 Helium" gives "He", 4.0026 and "
// Helium", and "C\t12 Tabbed" keeps the tab in its symbol.
TEST_F(ElementTableTest, RowsAreReadAsTheyStand) {
  const ElementTable table = Load(
      "C 12.011 Carbon\r\n"
      "C\t12 Tabbed\r\n"
      "He4.0026 Helium\r\n"
      "Sf 96.07 Sulfate  \r\n"
      "Nn 5\r\n"
      "Dd  .5 Half\r\n"
      "Ee 1E2 Hundred\r\n"
      "Tt 1e-40 Tiny\r\n"
      "Xx 7\tTabbed name\r\n");
  // Nine lines still give 143: a load that reaches the end of the data counts the blank rows too.
  EXPECT_EQ(table.RowCount(), 143);
  struct Row {
    int index;
    const char* symbol;
    const char* weight;
    const char* name;
  } rows[] = {
      {1, "C ", "12.011", " Carbon"},   {2, "C\t", "12", " Tabbed"}, {3, "He", "4.0026", " Helium"},
      {4, "Sf", "96.07", " Sulfate  "}, {5, "Nn", "5", ""},          {6, "Dd", ".5", " Half"},
      {7, "Ee", "100", " Hundred"},     {8, "Tt", "0", " Tiny"},  // below 2^-128: stored as 0
      {9, "Xx", "7", "\tTabbed name"},  {10, "", "0", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(table.Row(r.index).symbol, r.symbol);
    // The expected weight takes the same rounding to the stored format, so the comparison can be
    // exact.
    EXPECT_EQ(table.Row(r.index).weight, StoredReal(ParseNumber(r.weight).value));
    EXPECT_EQ(table.Row(r.index).name, r.name);
  }
}

TEST_F(ElementTableTest, GroupsAndUserRowsAreNoElements) {
  const ElementTable table = Load(
      "H  1 Hydrogen\r\nMe 15 Methyl\r\nM  14 Methylene\r\n"
      "Ua 0 User defined\r\nSf 96.07 Sulfate\r\nHg 200 Mercury\r\n");
  const bool expected[] = {false, true, true, true, true, false};
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table.Row(i).is_group, expected[i - 1]);
  }
  EXPECT_FALSE(table.Row(7).is_group) << "an empty row";
}

TEST_F(ElementTableTest, LineEndsOfEveryKindEndRows) {
  struct Case {
    const char* name;
    const char* line_end;
  } cases[] = {{"CR LF", "\r\n"}, {"LF alone", "\n"}, {"CR alone", "\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ElementTable table = Load(NumberedRows(143, c.line_end));
    EXPECT_EQ(table.RowCount(), 143);
    // A line end taken for two, or half of one left over, would shift this symbol.
    EXPECT_EQ(table.Row(2).symbol, "Eb");
    EXPECT_EQ(table.Row(2).name, " Name2");
    EXPECT_EQ(table.Row(143).weight.Value(), 143);
  }
}

TEST_F(ElementTableTest, ShortFilesAndTheEndOfData) {
  ElementTable table = Load(NumberedRows(100));
  EXPECT_EQ(table.RowCount(), 143);
  EXPECT_EQ(table.Row(100).name, " Name100");
  EXPECT_EQ(table.Row(101).symbol, "");
  EXPECT_EQ(table.Row(143).name, "");

  // Ctrl-Z ends the data in the middle of a row; nothing after it is read.
  table = Load(
      "H  1 Hydrogen\r\nHe 4 Hel\x1a"
      "ium\r\nLi 7 Lithium\r\n");
  EXPECT_EQ(table.RowCount(), 143);
  EXPECT_EQ(table.Row(2).name, " Hel");
  EXPECT_EQ(table.Row(3).symbol, "");

  // A last row without a line end, and lines after the 143rd, however bad.
  table = Load(NumberedRows(142) + "Zz 9 Last" + "\r\nrubbish ,,, 1,5\r\n");
  EXPECT_EQ(table.RowCount(), 143);
  EXPECT_EQ(table.Row(143).name, " Last");

  // Empty data is a valid table of blank rows, not an error.
  table = Load("");
  EXPECT_EQ(table.RowCount(), 143);
  EXPECT_EQ(table.Row(1).symbol, "");
}

TEST_F(ElementTableTest, BadNumberStopsTheLoadAtItsRow) {
  // The line is the one the bad weight stands on, whatever the line ends.
  struct Case {
    const char* name;
    std::string text;
    int stops_at;
    const char* name_of_stopped_row;
    int line;
  } cases[] = {
      {"comma as decimal point", NumberedRows(4) + "Xx 12,5 Foo\r\n" + NumberedRows(3), 5, " Foo",
       5},
      {"empty line takes the next line's symbol as number",
       NumberedRows(2) + "\r\nLi 7 Lithium\r\n", 3, " 7 Lithium", 4},
      {"word for a number", "H  one Hydrogen\r\n", 1, " Hydrogen", 1},
      {"lone line feeds and carriage returns count as lines",
       NumberedRows(2, "\n") + NumberedRows(2, "\r") + "Xx 1..2 Foo\n", 5, " Foo", 5},
      {"blank lines before the weight", "H \r\n\n\r\r\n  x Foo\r\n", 1, " Foo", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const ElementTable table = Load(c.text, &error);
    EXPECT_EQ(error, "I/O 106 Invalid numeric input at line " + std::to_string(c.line));
    EXPECT_EQ(table.RowCount(), c.stops_at - 1) << "the failing row takes no part";
    // The failing row's name is stored although the row is not counted, so the rest of its line is
    // read before the error leaves the load.
    EXPECT_EQ(table.Row(c.stops_at).name, c.name_of_stopped_row);
    EXPECT_EQ(table.Row(c.stops_at + 1).symbol, "");
  }
}

// Carbon is a good row, but the load has stopped at oxygen before it, so only hydrogen can be
// found.
TEST_F(ElementTableTest, RowsBeforeAFailingOneTakePartInLookups) {
  std::string error;
  const ElementTable table = Load("H  1 Hydrogen\r\nO  1,6 Oxygen\r\nC  12 Carbon\r\n", &error);
  EXPECT_EQ(table.FindSymbol('H', ' '), 1);
  EXPECT_EQ(table.FindSymbol('O', ' '), 0) << "the failing row itself";
  EXPECT_EQ(table.FindSymbol('C', ' '), 0);
}

TEST_F(ElementTableTest, HugeWeightOverflowsAtItsRow) {
  std::string error;
  const ElementTable table = Load(NumberedRows(2) + "Bg 1E39 Big\r\n", &error);
  // No "I/O" code in front: this error reaches Catch's second handler, unlike a malformed number.
  EXPECT_EQ(error, "Floating point overflow at line 3");
  EXPECT_EQ(table.RowCount(), 2);
  EXPECT_EQ(table.FindSymbol('B', 'g'), 0);
  EXPECT_EQ(table.Row(2).name, " Name2");
  // The symbol is in the row, yet the lookup above does not find it, because row 3 lies beyond the
  // row count.
  EXPECT_EQ(table.Row(3).symbol, "Bg");
}

// A file that cannot be opened must not clear the table, whereas a bad row leaves a shortened one.
// LoadFile therefore may not touch the rows before the file is open.
TEST_F(ElementTableTest, FilesThatCannotBeOpenedLeaveTheTableAsItWas) {
  ElementTable table;
  table.LoadBytes("Ab 3 Abc\r\n");
  std::filesystem::create_directory(folder_.Path() / "adir");
  struct Case {
    std::string path;
    const char* message;
  } cases[] = {{(folder_.Path() / "missing.txt").string(), "File not found."},
               {(folder_.Path() / "adir").string(), "File access denied."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      table.LoadFile(c.path);
      // The message is checked only in the handler, so without this line a load that raised
      // nothing would go unnoticed.
      ADD_FAILURE() << "no error raised";
    } catch (const IoError& e) {
      EXPECT_EQ(WithFullStop(e.what()), c.message);
    }
    EXPECT_EQ(table.RowCount(), 143);
    EXPECT_EQ(table.FindSymbol('A', 'b'), 1);
  }
}

// FindSymbol gives the first row of a symbol and NextWithSameSymbol the following ones, with 0 as
// the end: "Ab" runs 1, 3, 0. The last line, "X", has no weight before the data ends, and that
// must load without an error.
TEST_F(ElementTableTest, LookupFindsEverySymbolOnceInTableOrder) {
  const ElementTable table = Load("Ab 1 A\r\nCd 2 C\r\nAb 3 A again\r\nX\r\n");
  const int first = table.FindSymbol('A', 'b');
  EXPECT_EQ(first, 1);
  EXPECT_EQ(table.NextWithSameSymbol(first), 3);
  EXPECT_EQ(table.NextWithSameSymbol(3), 0);
  EXPECT_EQ(table.FindSymbol('C', 'd'), 2);
  EXPECT_EQ(table.FindSymbol('c', 'd'), 0) << "case counts";
  EXPECT_EQ(table.FindSymbol('X', ' '), 0) << "a one-character symbol matches nothing";
}

TEST_F(ElementTableTest, EndlessLineLoadsWithoutHanging) {
  // One row whose name is ten megabytes long, and no line end anywhere.
  const ElementTable table = Load("Ab 3 " + std::string(10 << 20, 'x'));
  EXPECT_EQ(table.RowCount(), 143);
  // The one more is the blank in front of the name: 10485760 letters make 10485761 characters, so
  // nothing was cut off.
  EXPECT_EQ(table.Row(1).name.size(), static_cast<std::size_t>((10 << 20) + 1));
  EXPECT_EQ(table.Row(2).symbol, "");
}

}  // namespace
}  // namespace pondera
