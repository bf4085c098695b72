// Prefs.ini files of ten megabytes: long runs of blanks and line ends,
// endless lines, endless numbers. The reader must neither crash nor hang and
// must read exactly what the line rules say.
#include <string>

#include <gtest/gtest.h>

#include "app/prefsfile.h"
#include "core/numbers.h"
#include "tests/support/tempfolder.h"

namespace pondera {
namespace {

constexpr std::size_t TenMB = 10 << 20;

const std::string ResetLines =
    "338 106\r\n101\r\n142 106 193 125\r\n606 106 193 117\r\n315 210 287 179\r\n";

PrefsType ResetValues() {
  PrefsType p;
  p.MainLeft = 338;
  p.MainTop = 106;
  p.ChecklistFlag = '1';
  p.AbbrevFlag = '0';
  p.SaveFlag = '1';
  p.ChecklistPlace = {142, 106, 193, 125};
  p.AbbrevPlace = {606, 106, 193, 117};
  p.HelpPlace = {315, 210, 287, 179};
  return p;
}

std::string Repeat(const std::string& unit, std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  while (text.size() + unit.size() <= bytes) text += unit;
  return text;
}

TEST(PrefsLimitsTest, TenMegabyteFiles) {
  PrefsType lineOneOnly;  // an LF-only file: line 1, then the end of the file
  lineOneOnly.MainLeft = 338;
  lineOneOnly.MainTop = 106;
  lineOneOnly.ChecklistFlag = lineOneOnly.AbbrevFlag = lineOneOnly.SaveFlag = 26;

  struct Case {
    const char* what;
    std::string file;
    PrefsType values;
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
      {"line feeds only", Repeat("338 106\n101\n", TenMB), lineOneOnly},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrefsValues = PrefsType{};
    ASSERT_TRUE(TryReadPrefs(folder.Write("Prefs.ini", c.file)));
    EXPECT_EQ(PrefsValues, c.values);
  }
}

TEST(PrefsLimitsTest, TenMegabyteNumberIsInvalid) {
  // Only 32 characters make the number; the rest of the run starts the
  // next one. Both are far too large, and the error comes at the line's end.
  TempFolder folder;
  const std::string file = std::string(TenMB, '9') + "\r\n101\r\n";
  PrefsValues = PrefsType{};
  try {
    TryReadPrefs(folder.Write("Prefs.ini", file));
    ADD_FAILURE() << "no error raised";
  } catch (const IoError& e) {
    EXPECT_EQ(e.Code(), kIoInvalidNumericInput);
  }
  EXPECT_EQ(PrefsValues.ChecklistFlag, 0) << "line 2 is not read";
}

}  // namespace
}  // namespace pondera
