// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prefsfile.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <grp.h>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/table/fileerror.h"
#include "core/errors.h"
#include "core/table/textfile.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/tempfolder.h"

namespace pondera {
namespace {

using namespace std::string_literals;

namespace fs = std::filesystem;

// Windows and marks as plain values; every setter call is recorded in order.
class FakeWindows : public PrefsWindows {
 public:
  struct Place {
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  };

  std::int32_t Left(PrefsWindow w) override { return places[Index(w)].Left; }
  std::int32_t Top(PrefsWindow w) override { return places[Index(w)].Top; }
  std::int32_t Width(PrefsWindow w) override { return places[Index(w)].Width; }
  std::int32_t Height(PrefsWindow w) override { return places[Index(w)].Height; }
  void SetLeft(PrefsWindow w, std::int32_t v) override { Set(w, "Left", places[Index(w)].Left, v); }
  void SetTop(PrefsWindow w, std::int32_t v) override { Set(w, "Top", places[Index(w)].Top, v); }
  void SetWidth(PrefsWindow w, std::int32_t v) override {
    Set(w, "Width", places[Index(w)].Width, v);
  }
  void SetHeight(PrefsWindow w, std::int32_t v) override {
    Set(w, "Height", places[Index(w)].Height, v);
  }
  bool Checked(PrefsOption o) override { return marks[Index(o)]; }
  void SetChecked(PrefsOption o, bool checked) override {
    static const char* const names[] = {"checklist", "abbreviations", "save"};
    calls.push_back(std::string(names[Index(o)]) + "=" + (checked ? "1" : "0"));
    marks[Index(o)] = checked;
  }

  // "main L T W H | checklist ... | marks 101"
  std::string State() const {
    std::string text;
    for (int i = 0; i < 4; ++i) {
      const Place& p = places[i];
      text += std::string(kWindowNames[i]) + " " + std::to_string(p.Left) + " " +
              std::to_string(p.Top) + " " + std::to_string(p.Width) + " " +
              std::to_string(p.Height) + " | ";
    }
    text += "marks ";
    for (bool m : marks) text += m ? '1' : '0';
    return text;
  }

  std::array<Place, 4> places;
  std::array<bool, 3> marks{};
  std::vector<std::string> calls;

 private:
  static constexpr const char* kWindowNames[] = {"main", "checklist", "abbreviations", "help"};
  static int Index(PrefsWindow w) { return static_cast<int>(w); }
  static int Index(PrefsOption o) { return static_cast<int>(o); }
  void Set(PrefsWindow w, const char* what, std::int32_t& field, std::int32_t value) {
    calls.push_back(std::string(kWindowNames[Index(w)]) + "." + what + "=" + std::to_string(value));
    field = value;
  }
};

// The values on one line; an option character that is no visible character
// shows as its code ("#26").
std::string Describe(const Preferences& p) {
  auto flag = [](char c) {
    const int code = static_cast<unsigned char>(c);
    return code > 32 && code < 127 ? std::string(1, c) : "#" + std::to_string(code);
  };
  auto place = [](const WindowPlace& w) {
    return std::to_string(w.left) + " " + std::to_string(w.top) + " " + std::to_string(w.width) +
           " " + std::to_string(w.height);
  };
  return std::to_string(p.main_left) + " " + std::to_string(p.main_top) + " | " +
         flag(p.checklist_flag) + " " + flag(p.show_abbreviations_flag) + " " +
         flag(p.save_at_close_flag) + " | " + place(p.checklist_place) + " | " +
         place(p.abbreviations_place) + " | " + place(p.help_place);
}

// Reads the bytes as Prefs.ini into cleared values; the result is the values
// read, after "error N after " when the read raised.
std::string ReadFixture(const std::string& bytes) {
  TempFolder folder;
  TextReader file(TextReader::LineEnds::CarriageReturn);
  if (file.TryOpen(folder.Write("Prefs.ini", bytes)) != 0) return "not opened";
  Preferences values;
  try {
    ReadPrefs(file, values);
  } catch (const IoError& e) {
    return "error " + std::to_string(e.Code()) + " after " + Describe(values);
  }
  return Describe(values);
}

const std::string SavedFile =
    "338 106\r\n101\r\n142 106 193 125\r\n606 106 193 117\r\n315 210 287 179\r\n";
const std::string SavedValues =
    "338 106 | 1 0 1 | 142 106 193 125 | 606 106 193 117 | 315 210 287 179";
const std::string Zeros = "0 0 0 0";
// What lay on the disk before a save that fails.
const std::string OldFile = "1 2\r\n111\r\n3 4 5 6\r\n7 8 9 10\r\n11 12 13 14\r\n";

TEST(ReadPrefsTest, FilesReadAsTheLineRulesSay) {
  const struct {
    const char* name;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"a saved file reads back in full", SavedFile, SavedValues},
      {"line 2 as '1 1': the blank is the second option",
       "338 106\r\n1 1\r\n142 106 193 125\r\n606 106 193 117\r\n315 210 287 179\r\n",
       "338 106 | 1 #32 1 | 142 106 193 125 | 606 106 193 117 | 315 210 287 179"},
      {"line 2 as '11': CR is the third option, the LF then starts the skip over line 3",
       "338 106\r\n11\r\n142 106 193 125\r\n606 106 193 117\r\n315 210 287 179\r\n",
       "338 106 | 1 1 #13 | 606 106 193 117 | 315 210 287 179 | " + Zeros},
      {"LF-only line ends: line 1 reads, its line end runs to the end of the file",
       "338 106\n101\n142 106 193 125\n606 106 193 117\n315 210 287 179\n",
       "338 106 | #26 #26 #26 | " + Zeros + " | " + Zeros + " | " + Zeros},
      {"an empty file gives 0 everywhere and end-of-file options", "",
       "0 0 | #26 #26 #26 | " + Zeros + " | " + Zeros + " | " + Zeros},
      {"a short file: Top comes from line 2, the options from line 3",
       "338\r\n106\r\n101\r\n142 106 193 125\r\n",
       "338 106 | 1 0 1 | 142 106 193 125 | " + Zeros + " | " + Zeros},
      {"negative places stay, sizes are taken modulo 65536",
       "-20 -5\r\n000\r\n-193 -1 -1 -2\r\n-2147483648 2147483647 65535 65536\r\n0 0 -65536 "
       "131071\r\n",
       "-20 -5 | 0 0 0 | -193 -1 65535 65534 | -2147483648 2147483647 65535 0 | 0 0 0 65535"},
      {"extra numbers and text at line ends are skipped unread",
       "338 106 999 junk\r\n101 and more\r\n142 106 193 125 7 8\r\n606 106 193 117 x\r\n315 210 "
       "287 179 0\r\n",
       SavedValues},
      {"tabs, NUL and line ends separate numbers, so a line may continue on the next",
       "338\t\0 106\r\n101\r\n142\r\n106\x1f"
       "193 125\r\n606 106 193 117\r\n315 210 287 179\r\n"s,
       SavedValues},
      {"a run of more than 32 characters is cut after 32",
       "00000000000000000000000000000000338 106\r\n101\r\n",
       "0 338 | 1 0 1 | " + Zeros + " | " + Zeros + " | " + Zeros},
      {"Ctrl-Z ends the data and is never consumed",
       "338 106\r\n1\x1a"
       "01\r\n142 106 193 125\r\n",
       "338 106 | 1 #26 #26 | " + Zeros + " | " + Zeros + " | " + Zeros},
      {"Ctrl-Z right after a number ends that number", "338\x1a 106\r\n101\r\n",
       "338 0 | #26 #26 #26 | " + Zeros + " | " + Zeros + " | " + Zeros},
      {"a word in line 1 raises at its line end: Top is read, line 2 is not",
       "abc 106\r\n101\r\n142 106 193 125\r\n",
       "error 106 after 0 106 | #0 #0 #0 | " + Zeros + " | " + Zeros + " | " + Zeros},
      {"a word in line 5 still lets the rest of that line be read",
       "338 106\r\n101\r\n142 106 193 125\r\n606 106 193 117\r\n315 x 287 179\r\n",
       "error 106 after 338 106 | 1 0 1 | 142 106 193 125 | 606 106 193 117 | 315 0 287 179"},
      {"a bad number on the last line without a line end is raised too",
       "338 106\r\n101\r\n1 2 3 x",
       "error 106 after 338 106 | 1 0 1 | 1 2 3 0 | " + Zeros + " | " + Zeros},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadFixture(c.bytes), c.expected);
  }
}

// One run in the place of MainLeft, with a valid MainTop after it.
TEST(ReadPrefsTest, NumbersAreSigned32BitDecimalOrDollarHex) {
  const struct {
    const char* run;
    const char* expected;  // MainLeft, or "106" for the error
  } cases[] = {
      {"338", "338"},
      {"+338", "338"},
      {"-338", "-338"},
      {"-0", "0"},
      {"00000000000000000000000000000338", "338"},  // 32 characters
      {"2147483647", "2147483647"},
      {"-2147483648", "-2147483648"},
      {"$152", "338"},
      {"$7fffffff", "2147483647"},
      {"$7FFFFFFF", "2147483647"},
      {"$0000000000000000000000000000001", "1"},
      {"2147483648", "106"},
      {"-2147483649", "106"},
      {"99999999999999999999", "106"},
      {"$80000000", "106"},
      {"$FFFFFFFF", "106"},
      {"+", "106"},
      {"-", "106"},
      {"$", "106"},
      {"$G", "106"},
      {"-$10", "106"},
      {"+$10", "106"},
      {"0x10", "106"},
      {"1e3", "106"},
      {"3.5", "106"},
      {"12abc", "106"},
      {"1,000", "106"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run);
    const std::string got = ReadFixture(std::string(c.run) + " 7\r\n101\r\n");
    const std::string rest = " 7 | 1 0 1 | " + Zeros + " | " + Zeros + " | " + Zeros;
    if (std::string(c.expected) == "106") {
      EXPECT_EQ(got, "error 106 after 0 7 | #0 #0 #0 | " + Zeros + " | " + Zeros + " | " + Zeros);
    } else {
      EXPECT_EQ(got, c.expected + rest);
    }
  }
}

// The line is the one the bad number stands on, counted as an editor shows
// lines, also where the reader takes a number from a later line or the file
// has LF line ends.
TEST(ReadPrefsTest, TheErrorCarriesItsMessageFileAndLine) {
  const struct {
    const char* name;
    std::string bytes;
    int line;
  } cases[] = {
      {"a word for Top", "338 abc\r\n101\r\n142 106 193 125\r\n", 1},
      {"a comma in the help window's width",
       "338 106\r\n101\r\n142 106 193 125\r\n606 106 193 117\r\n315 210 2,87 179\r\n", 5},
      {"a width too large for 32 bits",
       "338 106\r\n101\r\n142 106 4294967296 125\r\n606 106 193 117\r\n", 3},
      {"Top missing from line 1, a word in its place on line 2", "338\r\nabc\r\n101\r\n", 2},
      {"LF line ends, Top on the second line", "338\nabc\n101\n", 2},
      {"CR line ends, the word on the fourth line",
       "338 106\r101\r142 106 193 125\r606 x 193 117\r", 4},
      {"two bad numbers before one check: the first one's line", "abc\r\nxyz\r\n101\r\n", 1},
      {"blank lines before Top", "338\r\n\r\n\r\nabc\r\n", 4},
      {"a lone LF in the rest of a line still counts as a line",
       "338 106 junk\nmore\r\n101\r\n142 106 x 125\r\n", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.Write("Prefs.ini", c.bytes);
    try {
      TryReadPrefs(path);
      ADD_FAILURE() << "no error raised";
    } catch (const IoError& e) {
      EXPECT_EQ(e.Code(), 106);
      EXPECT_STREQ(e.what(), "Invalid numeric input");
      const FilePlace* place = PlaceOf(e);
      ASSERT_NE(place, nullptr);
      EXPECT_EQ(place->Path(), path);
      EXPECT_EQ(place->Line(), c.line);
    }
  }
}

TEST(ReadPrefsTest, AFileThatCannotBeOpenedGivesNothingAndAReadableOneItsValues) {
  TempFolder folder;
  fs::create_directory(folder.Path() / "Prefs.ini");
  // A FIFO with no writer would block an ordinary open, and /dev/zero never
  // ends: both are passed over at once, as a missing file is.
  ASSERT_EQ(mkfifo((folder.Path() / "fifo.ini").c_str(), 0600), 0) << "cannot make a FIFO";
  for (const fs::path& path : {folder.Path() / "missing.ini", folder.Path() / "Prefs.ini",
                               folder.Path() / "fifo.ini", fs::path("/dev/zero")}) {
    SCOPED_TRACE(path.filename().string());
    EXPECT_FALSE(TryReadPrefs(path.string()).has_value());
  }
  const std::optional<Preferences> read = TryReadPrefs(folder.Write("saved.ini", SavedFile));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(Describe(*read), SavedValues);
}

TEST(ApplyPrefsTest, HandsTheValuesOverInOrder) {
  const Preferences values{1, 2, '1', ' ', '1', {3, 4, 5, 6}, {7, 8, 9, 10}, {-11, -12, 65535, 0}};
  FakeWindows windows;
  ApplyPrefs(values, windows);
  const std::vector<std::string> expected = {
      "main.Top=2",
      "main.Left=1",
      "checklist=1",
      "abbreviations=0",
      "save=1",
      "checklist.Left=3",
      "checklist.Top=4",
      "checklist.Width=5",
      "checklist.Height=6",
      "abbreviations.Left=7",
      "abbreviations.Top=8",
      "abbreviations.Width=9",
      "abbreviations.Height=10",
      "help.Left=-11",
      "help.Top=-12",
      "help.Width=65535",
      "help.Height=0",
  };
  EXPECT_EQ(windows.calls, expected);
}

TEST(ApplyPrefsTest, OnlyTheCharacterOneTurnsAnOptionOn) {
  for (const char flag : {'1', '0', ' ', '\r', '\x1a', 'Y', '\0'}) {
    SCOPED_TRACE(static_cast<int>(flag));
    Preferences values;
    values.checklist_flag = values.show_abbreviations_flag = values.save_at_close_flag = flag;
    FakeWindows windows;
    windows.marks = {true, true, true};
    ApplyPrefs(values, windows);
    const bool on = flag == '1';
    EXPECT_EQ(windows.marks, (std::array<bool, 3>{on, on, on}));
  }
}

TEST(ResetPreferencesTest, SetsTheFixedValuesInOrderAndTheCloseWritesThem) {
  FakeWindows windows;
  windows.places = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
  windows.marks = {false, true, false};
  ResetPreferences(windows);
  const std::vector<std::string> expected = {
      "main.Left=338",
      "main.Top=106",
      "checklist=1",
      "abbreviations=0",
      "save=1",
      "checklist.Left=142",
      "checklist.Top=106",
      "checklist.Width=193",
      "checklist.Height=125",
      "abbreviations.Left=606",
      "abbreviations.Top=106",
      "abbreviations.Width=193",
      "abbreviations.Height=117",
      "help.Left=315",
      "help.Top=210",
      "help.Width=287",
      "help.Height=179",
  };
  EXPECT_EQ(windows.calls, expected);

  // The old file is longer than the new one: nothing of it may remain.
  TempFolder folder;
  const std::string path = folder.Write("Prefs.ini", std::string(500, 'x') + "\r\n");
  SavePrefs(windows, path);
  EXPECT_EQ(ReadBytes(path),
            "338 106\r\n101\r\n142 106 193 125\r\n606 106 193 117\r\n315 210 287 179\r\n");
  EXPECT_EQ(Listing(folder.Path()), "Prefs.ini");
}

TEST(SavePrefsTest, OddValuesSurviveTheRoundTrip) {
  FakeWindows saved;
  saved.places = {{{-7, -32768, 640, 480},
                   {-1, -2, 65535, 0},
                   {2147483647, -2147483648, 1, 1},
                   {0, 0, -1, 70000}}};
  saved.marks = {false, true, false};
  TempFolder folder;
  const std::string path = (folder.Path() / "Prefs.ini").string();
  SavePrefs(saved, path);
  EXPECT_EQ(ReadBytes(path),
            "-7 -32768\r\n010\r\n-1 -2 65535 0\r\n2147483647 -2147483648 1 1\r\n0 0 -1 70000\r\n");

  const std::optional<Preferences> read = TryReadPrefs(path);
  ASSERT_TRUE(read.has_value());
  FakeWindows restored;
  restored.places[0].Width = 640;  // the main window's size is not in the file
  restored.places[0].Height = 480;
  ApplyPrefs(*read, restored);
  // A width of -1 comes back as 65535, a height of 70000 as 70000 - 65536.
  EXPECT_EQ(restored.State(),
            "main -7 -32768 640 480 | checklist -1 -2 65535 0 | "
            "abbreviations 2147483647 -2147483648 1 1 | help 0 0 65535 4464 | marks 010");
}

TEST(SavePrefsTest, ALinkedFileIsReplacedBehindItsLinkAndKeepsItsMode) {
  TempFolder folder;
  fs::create_directory(folder.Path() / "real");
  const std::string real = folder.Write("real/mine.ini", "old\r\n");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  fs::create_symlink("real/mine.ini", folder.Path() / "Prefs.ini");
  FakeWindows windows;
  ResetPreferences(windows);
  SavePrefs(windows, (folder.Path() / "Prefs.ini").string());
  EXPECT_TRUE(fs::is_symlink(folder.Path() / "Prefs.ini"));
  EXPECT_EQ(ReadBytes(real), SavedFile);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Listing(folder.Path() / "real"), "mine.ini");
}

// Saves through the link Prefs.ini to `special` in `folder`, which the call
// `make` has made; the save must fail as one that may not write, and leave
// the link and the file it leads to as they were.
void ExpectNoWriteThrough(const TempFolder& folder, const std::function<int(const char*)>& make) {
  const fs::path special = folder.Path() / "special";
  ASSERT_EQ(make(special.c_str()), 0) << "cannot make the special file: " << std::strerror(errno);
  struct stat before;
  ASSERT_EQ(::stat(special.c_str(), &before), 0);
  fs::create_symlink("special", folder.Path() / "Prefs.ini");

  FakeWindows windows;
  ResetPreferences(windows);
  try {
    SavePrefs(windows, (folder.Path() / "Prefs.ini").string());
    ADD_FAILURE() << "the save did not fail";
  } catch (const IoError& e) {
    EXPECT_EQ(e.Code(), 5);
    EXPECT_STREQ(e.what(), "File access denied");
    const FilePlace* place = PlaceOf(e);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->Path(), special.string());
    EXPECT_EQ(place->Line(), 0);
  }
  struct stat after;
  ASSERT_EQ(::stat(special.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(fs::is_symlink(folder.Path() / "Prefs.ini"));
  EXPECT_EQ(Listing(folder.Path()), "Prefs.ini special");
}

// Prefs.ini that leads to anything but a regular file: the save fails as
// one that may not write, and the file it leads to stays as it was.
TEST(SavePrefsTest, ALinkToASpecialFileIsNeverWrittenThrough) {
  {
    SCOPED_TRACE("a FIFO");
    TempFolder folder;
    ExpectNoWriteThrough(folder, [](const char* path) { return ::mkfifo(path, 0666); });
  }
  {
    SCOPED_TRACE("a folder");
    TempFolder folder;
    ExpectNoWriteThrough(folder, [](const char* path) { return ::mkdir(path, 0755); });
  }
}

// A device node like /dev/null's (1, 3), made here: only root may make one,
// so this runs in the root step alone (CTest label root).
TEST(SavePrefsRootTest, ALinkToADeviceIsNeverWrittenThrough) {
  TempFolder folder;
  ExpectNoWriteThrough(
      folder, [](const char* path) { return ::mknod(path, S_IFCHR | 0666, makedev(1, 3)); });
}

std::string SaveOutcome(const fs::path& path) {
  FakeWindows windows;
  ResetPreferences(windows);
  try {
    SavePrefs(windows, path.string());
    return "saved";
  } catch (const IoError& e) {
    return "IoError " + std::to_string(e.Code()) + ": " + e.what();
  }
}

constexpr uid_t Nobody = 65534;

// Root writes through every file mode, so the child that meets the
// protection runs as nobody; an ordinary user meets it as it is.
std::string DropRoot() {
  if (::geteuid() != 0) return "";
  if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) {
    return "cannot become nobody: "s + std::strerror(errno);
  }
  return ::geteuid() == Nobody ? "" : "still root";
}

// A folder holding an old Prefs.ini, both owned by the user the child runs
// as, with the given modes.
class ProtectedFolder {
 public:
  ProtectedFolder(mode_t folderMode, mode_t fileMode) {
    // The child must be able to pass through the temporary folder.
    if (::chmod(outer_.Path().c_str(), 0755) != 0) ADD_FAILURE() << std::strerror(errno);
    fs::create_directory(dir_);
    std::ofstream(file_, std::ios::binary) << OldFile;
    if (::geteuid() == 0 && (::chown(dir_.c_str(), Nobody, Nobody) != 0 ||
                             ::chown(file_.c_str(), Nobody, Nobody) != 0)) {
      ADD_FAILURE() << "cannot hand the folder to nobody: " << std::strerror(errno);
    }
    if (::chmod(file_.c_str(), fileMode) != 0 || ::chmod(dir_.c_str(), folderMode) != 0) {
      ADD_FAILURE() << "cannot protect the folder: " << std::strerror(errno);
    }
  }
  ~ProtectedFolder() { ::chmod(dir_.c_str(), 0755); }

  const fs::path& Dir() const { return dir_; }
  const fs::path& File() const { return file_; }

 private:
  TempFolder outer_;
  fs::path dir_ = outer_.Path() / "prefs";
  fs::path file_ = dir_ / "Prefs.ini";
};

// A full disk, as a save meets it: a limit on the size of the files the
// child writes, far below the new file's, with SIGXFSZ ignored so that the
// write fails instead of ending the child. Returns what the save reported,
// whether the old file is whole, and the folder's listing.
std::string SaveOntoAFullDisk(const fs::path& dir) {
  const fs::path file = dir / "Prefs.ini";
  std::ofstream(file, std::ios::binary) << OldFile;
  constexpr rlim_t kLimit = 16;  // bytes: part of the first line goes, then the disk is full
  struct rlimit limit = {kLimit, kLimit};
  if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
    return "setup: no file-size limit: "s + std::strerror(errno);
  }
  // One statement each: the listing must come after the save.
  const std::string saved = SaveOutcome(file);
  const std::string old = ReadBytes(file) == OldFile ? "old whole" : "old broken";
  return saved + " | " + old + " | " + Listing(dir);
}

// Has the calling process's every fsync met `action` from now on, by a
// seccomp filter of its own. Returns what went wrong when it cannot.
std::string OnFsync(std::uint32_t action) {
  struct sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, action),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    return "setup: no seccomp filter: "s + std::strerror(errno);
  }
  return "";
}

// Ends the calling process, as kill -9 would, the moment it calls fsync: a
// seccomp filter of its own. Returns what went wrong when it cannot.
std::string DieAtFsync() {
  struct rlimit no_core = {0, 0};
  if (::setrlimit(RLIMIT_CORE, &no_core) != 0) return "setup: core files stay on";
  return OnFsync(SECCOMP_RET_KILL_PROCESS);
}

// A save killed during its fsync keeps the old file whole but leaves its new
// file; the next save removes that one and only files of that pattern whose
// process is gone.
TEST(SavePrefsTest, TheNextSaveRemovesWhatAKilledSaveLeft) {
  TempFolder folder;
  const fs::path file = folder.Path() / "Prefs.ini";
  std::ofstream(file, std::ios::binary) << OldFile;

  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    if (!DieAtFsync().empty()) ::_exit(3);
    SaveOutcome(file);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS)
      << "the save was not killed at its fsync (status " << status << ")";
  const std::string left = "Prefs.ini.new-" + std::to_string(killed) + "-0";
  EXPECT_EQ(ReadBytes(file), OldFile);
  ASSERT_EQ(Listing(folder.Path()), "Prefs.ini " + left);

  // Names that are not a stale file of ours, beside one more that is.
  const std::string dead = std::to_string(killed);
  const std::vector<std::string> kept = {
      "Prefs.ini.new-1-0",  // process 1 runs
      "Prefs.ini.new-" + dead + "-0.bak",
      "Prefs.ini.new-" + dead,
      "Prefs.ini.new-" + dead + "-",
      "Prefs.ini.new--" + dead + "-0",
      "Prefs.ini.new-" + dead + "-x",
      "Prefs.ini.new-99999999999999999999-0",
      "Prefs.ini.old-" + dead + "-0",
      "Other.ini.new-" + dead + "-0",
  };
  for (const std::string& name : kept) folder.Write(name, "theirs");
  fs::create_directory(folder.Path() / ("Prefs.ini.new-" + dead + "-2"));
  folder.Write("Prefs.ini.new-" + dead + "-1", "ours");

  EXPECT_EQ(SaveOutcome(file), "saved");
  EXPECT_EQ(ReadBytes(file), SavedFile);
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert({"Prefs.ini", "Prefs.ini.new-" + dead + "-2"});
  std::string expected_listing;
  for (const std::string& name : expected) {
    expected_listing += (expected_listing.empty() ? "" : " ") + name;
  }
  EXPECT_EQ(Listing(folder.Path()), expected_listing);
}

// The signal the trap below sends when the save calls fsync.
int signal_at_fsync = 0;

extern "C" void SendSignalInsteadOfFsync(int, siginfo_t*, void* context) {
  ::kill(::getpid(), signal_at_fsync);
  // The trapped call did not run; it returns 0, as a done fsync does.
  mcontext_t& registers = static_cast<ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
  registers.gregs[REG_RAX] = 0;
#elif defined(__aarch64__)
  registers.regs[0] = 0;
#else
#error "the signal test sets the return register of x86-64 and 64-bit ARM only"
#endif
}

// Sends `signal` to the calling process the moment its save calls fsync,
// between writing the new file and putting it in place: a seccomp filter of
// its own traps the call. Returns what went wrong when it cannot.
std::string SignalAtFsync(int signal) {
  signal_at_fsync = signal;
  struct sigaction trap = {};
  trap.sa_sigaction = SendSignalInsteadOfFsync;
  trap.sa_flags = SA_SIGINFO;
  struct rlimit no_core = {0, 0};
  if (::sigaction(SIGSYS, &trap, nullptr) != 0 || ::setrlimit(RLIMIT_CORE, &no_core) != 0) {
    return "setup: no trap";
  }
  return OnFsync(SECCOMP_RET_TRAP);
}

// A stop signal during a save lets the save finish and then ends the
// program by that signal; the old file is replaced whole and no new file is
// left. One the program ignores stays ignored, and one after the save ends
// the program at once, as it always did.
TEST(SavePrefsTest, AStopSignalDuringTheSaveWaitsForItsEnd) {
  enum class When { kDuringTheSave, kAfterTheSave };
  const struct {
    const char* name;
    int signal;
    When when;
    bool ignored;
    std::string expected;
  } cases[] = {
      {"SIGTERM during the save", SIGTERM, When::kDuringTheSave, false,
       "ended by signal 15 | new file | Prefs.ini"},
      {"SIGINT during the save", SIGINT, When::kDuringTheSave, false,
       "ended by signal 2 | new file | Prefs.ini"},
      {"SIGHUP during the save", SIGHUP, When::kDuringTheSave, false,
       "ended by signal 1 | new file | Prefs.ini"},
      {"an ignored SIGHUP during the save", SIGHUP, When::kDuringTheSave, true,
       "went on | new file | Prefs.ini"},
      {"SIGTERM after the save", SIGTERM, When::kAfterTheSave, false,
       "ended by signal 15 | new file | Prefs.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const fs::path file = folder.Path() / "Prefs.ini";
    std::ofstream(file, std::ios::binary) << OldFile;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.ignored) ::signal(c.signal, SIG_IGN);
      if (c.when == When::kDuringTheSave && !SignalAtFsync(c.signal).empty()) ::_exit(3);
      if (SaveOutcome(file) != "saved") ::_exit(4);
      if (c.when == When::kAfterTheSave) ::kill(::getpid(), c.signal);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string ended =
        WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
        : WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "went on"
                                                        : "status " + std::to_string(status);
    const std::string bytes = ReadBytes(file);
    const std::string kept = bytes == SavedFile ? "new file"
                             : bytes == OldFile ? "old file"
                                                : "broken";
    EXPECT_EQ(ended + " | " + kept + " | " + Listing(folder.Path()), c.expected);
  }
}

// A save that fails leaves the old file whole, no new file beside it, and
// reports the error the user sees.
TEST(SavePrefsFailureTest, AFailedSaveLeavesTheOldFileWhole) {
  enum class Obstacle { kProtectedFolder, kProtectedFile, kFullDisk };
  const struct {
    const char* name;
    Obstacle obstacle;
    std::string expected;
  } cases[] = {
      {"a write-protected folder (the file itself is writable)", Obstacle::kProtectedFolder,
       "IoError 5: File access denied | old whole | Prefs.ini"},
      {"a write-protected file (the folder is writable)", Obstacle::kProtectedFile,
       "IoError 5: File access denied | old whole | Prefs.ini"},
      {"a full disk", Obstacle::kFullDisk, "IoError 101: Disk full | old whole | Prefs.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.obstacle == Obstacle::kFullDisk) {
      TempFolder outer;
      const fs::path dir = outer.Path() / "disk";
      fs::create_directory(dir);
      EXPECT_EQ(RunInChild([&] { return SaveOntoAFullDisk(dir); }), c.expected);
      continue;
    }
    const bool folder_protected = c.obstacle == Obstacle::kProtectedFolder;
    ProtectedFolder folder(folder_protected ? 0555 : 0755, folder_protected ? 0644 : 0444);
    const std::string outcome = RunInChild([&]() -> std::string {
      if (std::string failed = DropRoot(); !failed.empty()) return failed;
      const bool file_writable = ::access(folder.File().c_str(), W_OK) == 0;
      const bool folder_writable = ::access(folder.Dir().c_str(), W_OK) == 0;
      if (file_writable != folder_protected || folder_writable == folder_protected) {
        return "setup: the protection is not in place";
      }
      return SaveOutcome(folder.File());
    });
    const std::string old = ReadBytes(folder.File()) == OldFile ? "old whole" : "old broken";
    EXPECT_EQ(outcome + " | " + old + " | " + Listing(folder.Dir()), c.expected);
  }
}

}  // namespace
}  // namespace pondera
