// SPDX-License-Identifier: GPL-3.0-or-later
// Prefs.ini files of ten megabytes: long runs of blanks and line ends,
// endless lines, endless numbers. The reader must neither crash nor hang and
// must read exactly what the line rules say.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/prefsfile.h"
#include "core/errors.h"
#include "tests/support/tempfolder.h"

namespace pondera {
namespace {

constexpr std::size_t TenMB = 10 << 20;

const std::string ResetLines =
    "338 106\r\n101\r\n142 106 193 125\r\n606 106 193 117\r\n315 210 287 179\r\n";

Preferences ResetValues() {
  Preferences p;
  p.main_left = 338;
  p.main_top = 106;
  p.checklist_flag = '1';
  p.show_abbreviations_flag = '0';
  p.save_at_close_flag = '1';
  p.checklist_place = {142, 106, 193, 125};
  p.abbreviations_place = {606, 106, 193, 117};
  p.help_place = {315, 210, 287, 179};
  return p;
}

std::string Repeat(const std::string& unit, std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  while (text.size() + unit.size() <= bytes) text += unit;
  return text;
}

TEST(PrefsLimitsTest, TenMegabyteFiles) {
  Preferences line_one_only;  // an LF-only file: line 1, then the end of the file
  line_one_only.main_left = 338;
  line_one_only.main_top = 106;
  line_one_only.checklist_flag = line_one_only.show_abbreviations_flag =
      line_one_only.save_at_close_flag = 26;

  struct Case {
    const char* what;
    std::string file;
    Preferences values;
  };
  const Case cases[] = {
      // Reading a number skips line ends too, so the first number may come
      // ten megabytes later.
      {"blank lines before the first number", Repeat(" \t\r\n", TenMB) + ResetLines, ResetValues()},
      {"extra numbers on line 1",
       "338 106" + Repeat(" 7", TenMB) + ResetLines.substr(ResetLines.find("\r\n")), ResetValues()},
      {"rubbish after line 5", ResetLines + Repeat("rubbish ", TenMB), ResetValues()},
      {"one endless line 2",
       "338 106\r\n101" + Repeat("1", TenMB) + "\r\n" + ResetLines.substr(ResetLines.find("142")),
       ResetValues()},
      {"line feeds only", Repeat("338 106\n101\n", TenMB), line_one_only},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Preferences> read = TryReadPrefs(folder.Write("Prefs.ini", c.file));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.values);
  }
}

TEST(PrefsLimitsTest, TenMegabyteNumberIsInvalid) {
  // Only 32 characters make the number; the rest of the run starts the
  // next one. Both are far too large, and the error comes at the line's end.
  TempFolder folder;
  const std::string file = std::string(TenMB, '9') + "\r\n101\r\n";
  TextReader reader(TextReader::LineEnds::CarriageReturn);
  ASSERT_EQ(reader.TryOpen(folder.Write("Prefs.ini", file)), 0);
  Preferences values;
  try {
    ReadPrefs(reader, values);
    ADD_FAILURE() << "no error raised";
  } catch (const IoError& e) {
    EXPECT_EQ(e.Code(), kIoInvalidNumericInput);
  }
  EXPECT_EQ(values.checklist_flag, 0) << "line 2 is not read";
}

}  // namespace
}  // namespace pondera
