// SPDX-License-Identifier: GPL-3.0-or-later
// Tools.ini: read leniently from any line ends and from damaged text,
// written so that it reads back the same, and a file that cannot be read
// giving the defaults without an error or a wait.
#include "app/toolsfile.h"

#include "core/errors.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace pondera {
namespace {

TEST(ToolsFileTest, ReadsLeniently) {
  const struct {
    const char* name;
    std::string text;
    ToolsSettings expected;
  } cases[] = {
      {"CR LF line ends",
       "[Masses]\r\nIon=[M+H]+\r\nShown=1\r\n",
       {{"Masses", {{"Ion", "[M+H]+"}, {"Shown", "1"}}}}},
      {"LF line ends, no last line end",
       "[Masses]\nIon=[M+H]+\nShown=1",
       {{"Masses", {{"Ion", "[M+H]+"}, {"Shown", "1"}}}}},
      {"CR line ends", "[Masses]\rShown=1\r", {{"Masses", {{"Shown", "1"}}}}},
      {"blanks around names, keys and texts",
       "  [ Masses ] \r\n\t Ion =  [M+Na]+ \r\n",
       {{"Masses", {{"Ion", "[M+Na]+"}}}}},
      {"an = in the text", "[A]\r\nK=a=b\r\n", {{"A", {{"K", "a=b"}}}}},
      {"an empty text", "[A]\r\nK=\r\n", {{"A", {{"K", ""}}}}},
      {"comments, empty lines and nonsense passed over",
       "; ours\r\n\r\n# also\r\n[A]\r\nno equals sign\r\n=no key\r\nK=1\r\n",
       {{"A", {{"K", "1"}}}}},
      {"lines before any section belong to none", "K=1\r\n[A]\r\nL=2\r\n", {{"A", {{"L", "2"}}}}},
      {"a broken heading's lines belong to no section",
       "[A]\r\nK=1\r\n[B\r\nK=2\r\n[]\r\nK=3\r\n",
       {{"A", {{"K", "1"}}}}},
      {"the last of a key given twice counts", "[A]\r\nK=1\r\nK=2\r\n", {{"A", {{"K", "2"}}}}},
      {"a section given twice is one",
       "[A]\r\nK=1\r\n[B]\r\n[A]\r\nL=2\r\n",
       {{"A", {{"K", "1"}, {"L", "2"}}}, {"B", {}}}},
      {"the text ends at Ctrl-Z", "[A]\r\nK=1\r\n\x1a[B]\r\nL=2\r\n", {{"A", {{"K", "1"}}}}},
      {"UTF-8 kept as it is",
       "[A]\r\nK=\xc2\xb9\xc2\xb3"
       "C\r\n",
       {{"A",
         {{"K",
           "\xc2\xb9\xc2\xb3"
           "C"}}}}},
      {"binary rubbish", std::string("\0\xff[\x01]\r\n=\r\n", 10), {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadToolsText(c.text), c.expected);
  }
}

TEST(ToolsFileTest, WrittenTextReadsBackTheSame) {
  const ToolsSettings settings = {
      {"Masses", {{"Ion", "[M+H]+"}, {"Place", "-12 34 488 368"}, {"Shown", "1"}}},
      {"Solutions", {{"Volume", "250 \xc2\xb5L"}, {"Empty", ""}}},
  };
  const std::string text = ToolsText(settings);
  EXPECT_EQ(text.substr(0, 38), "[Masses]\r\nIon=[M+H]+\r\nPlace=-12 34 488");
  EXPECT_EQ(ReadToolsText(text), settings);
  // A line break in a text would end its line: it is written as a blank.
  EXPECT_EQ(ReadToolsText(ToolsText({{"A", {{"K", "one\r\ntwo\nthree"}}}})),
            (ToolsSettings{{"A", {{"K", "one  two three"}}}}));
}

TEST(ToolsFileTest, SavedFileReadsBack) {
  const TempFolder folder;
  const std::string path = (folder.Path() / "Tools.ini").string();
  const ToolsSettings settings = {{"Masses", {{"Shown", "0"}}}};
  SaveToolsFile(settings, path);
  EXPECT_EQ(ReadToolsFile(path), settings);
  SaveToolsFile({{"Masses", {{"Shown", "1"}}}}, path);
  EXPECT_EQ(ReadToolsFile(path).at("Masses").at("Shown"), "1");
}

// What cannot be read gives the defaults, at once: a FIFO is not waited on.
TEST(ToolsFileTest, UnreadableFilesGiveTheDefaults) {
  const TempFolder folder;
  const auto at = [&folder](const char* name) { return (folder.Path() / name).string(); };
  EXPECT_EQ(ReadToolsFile(at("missing.ini")), ToolsSettings{});
  std::filesystem::create_directory(at("folder.ini"));
  EXPECT_EQ(ReadToolsFile(at("folder.ini")), ToolsSettings{});
  ASSERT_EQ(mkfifo(at("fifo.ini").c_str(), 0600), 0);
  EXPECT_EQ(ReadToolsFile(at("fifo.ini")), ToolsSettings{});
  const std::string large = "[A]\r\nK=1\r\n" + std::string(kToolsFileLimit, ' ');
  EXPECT_EQ(ReadToolsFile(folder.Write("large.ini", large)), ToolsSettings{});
  const std::string limit = "[A]\r\nK=1\r\n" + std::string(kToolsFileLimit - 10, ' ');
  EXPECT_EQ(ReadToolsFile(folder.Write("limit.ini", limit)).size(), 1u);
}

// The save is Prefs.ini's: a FIFO in the file's place is left as it is.
TEST(ToolsFileTest, SaveOverAFifoFailsAndLeavesIt) {
  const TempFolder folder;
  const std::string path = (folder.Path() / "Tools.ini").string();
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  try {
    SaveToolsFile({{"A", {}}}, path);
    FAIL() << "saved over a FIFO";
  } catch (const IoError& error) {
    EXPECT_EQ(error.Code(), kIoAccessDenied);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(path));
}

}  // namespace
}  // namespace pondera
