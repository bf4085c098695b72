#include "app/prefsfile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/numbers.h"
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

  std::int32_t Left(WindowId w) override { return places[Index(w)].Left; }
  std::int32_t Top(WindowId w) override { return places[Index(w)].Top; }
  std::int32_t Width(WindowId w) override { return places[Index(w)].Width; }
  std::int32_t Height(WindowId w) override { return places[Index(w)].Height; }
  void SetLeft(WindowId w, std::int32_t v) override { Set(w, "Left", places[Index(w)].Left, v); }
  void SetTop(WindowId w, std::int32_t v) override { Set(w, "Top", places[Index(w)].Top, v); }
  void SetWidth(WindowId w, std::int32_t v) override { Set(w, "Width", places[Index(w)].Width, v); }
  void SetHeight(WindowId w, std::int32_t v) override {
    Set(w, "Height", places[Index(w)].Height, v);
  }
  bool Checked(OptionMark m) override { return marks[Index(m)]; }
  void SetChecked(OptionMark m, bool checked) override {
    static const char* const names[] = {"Checklist1", "Showabbrieviations1", "SavePrefs1"};
    calls.push_back(std::string(names[Index(m)]) + "=" + (checked ? "1" : "0"));
    marks[Index(m)] = checked;
  }

  // "Form1 L T W H | ... | marks 101"
  std::string State() const {
    std::string text;
    for (int i = 0; i < 4; ++i) {
      const Place& p = places[i];
      text += "Form" + std::to_string(i + 1) + " " + std::to_string(p.Left) + " " +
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
  static int Index(WindowId w) { return static_cast<int>(w); }
  static int Index(OptionMark m) { return static_cast<int>(m); }
  void Set(WindowId w, const char* what, std::int32_t& field, std::int32_t value) {
    calls.push_back("Form" + std::to_string(Index(w) + 1) + "." + what + "=" +
                    std::to_string(value));
    field = value;
  }
};

// PrefsValues on one line; an option character that is no visible character
// shows as its code ("#26").
std::string Describe(const PrefsType& p) {
  auto flag = [](char c) {
    const int code = static_cast<unsigned char>(c);
    return code > 32 && code < 127 ? std::string(1, c) : "#" + std::to_string(code);
  };
  auto place = [](const WindowPlace& w) {
    return std::to_string(w.Left) + " " + std::to_string(w.Top) + " " + std::to_string(w.Width) +
           " " + std::to_string(w.Height);
  };
  return std::to_string(p.MainLeft) + " " + std::to_string(p.MainTop) + " | " +
         flag(p.ChecklistFlag) + " " + flag(p.AbbrevFlag) + " " + flag(p.SaveFlag) + " | " +
         place(p.ChecklistPlace) + " | " + place(p.AbbrevPlace) + " | " + place(p.HelpPlace);
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

// Reads the bytes as Prefs.ini from a cleared PrefsValues; the result is the
// values read, after "error N after " when the read raised.
std::string ReadFixture(const std::string& bytes) {
  TempFolder folder;
  const std::string path = folder.Write("Prefs.ini", bytes);
  PrefsValues = PrefsType{};
  try {
    if (!TryReadPrefs(path)) return "not opened";
  } catch (const IoError& e) {
    return "error " + std::to_string(e.Code()) + " after " + Describe(PrefsValues);
  }
  return Describe(PrefsValues);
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

TEST(ReadPrefsTest, TheErrorCarriesItsMessage) {
  TempFolder folder;
  try {
    TryReadPrefs(folder.Write("Prefs.ini", "one two\r\n"));
    FAIL() << "no error raised";
  } catch (const IoError& e) {
    EXPECT_EQ(e.Code(), 106);
    EXPECT_STREQ(e.what(), "Invalid numeric input");
  }
}

TEST(ReadPrefsTest, AFileThatCannotBeOpenedReadsNothingAndTurnsAbbreviationsOff) {
  TempFolder folder;
  fs::create_directory(folder.Path() / "Prefs.ini");
  for (const fs::path& path : {folder.Path() / "missing.ini", folder.Path() / "Prefs.ini"}) {
    SCOPED_TRACE(path.filename().string());
    PrefsValues = PrefsType{};
    PrefsValues.MainLeft = 5;
    PrefsValues.AbbrevFlag = '1';
    EXPECT_FALSE(TryReadPrefs(path.string()));
    EXPECT_EQ(Describe(PrefsValues), "5 0 | #0 0 #0 | " + Zeros + " | " + Zeros + " | " + Zeros);
  }
}

TEST(ApplyPrefsTest, HandsTheValuesOverInOrder) {
  PrefsValues = PrefsType{1, 2, '1', ' ', '1', {3, 4, 5, 6}, {7, 8, 9, 10}, {-11, -12, 65535, 0}};
  FakeWindows windows;
  ApplyPrefs(windows);
  const std::vector<std::string> expected = {
      "Form1.Top=2",     "Form1.Left=1",   "Checklist1=1",  "Showabbrieviations1=0",
      "SavePrefs1=1",    "Form2.Left=3",   "Form2.Top=4",   "Form2.Width=5",
      "Form2.Height=6",  "Form3.Left=7",   "Form3.Top=8",   "Form3.Width=9",
      "Form3.Height=10", "Form4.Left=-11", "Form4.Top=-12", "Form4.Width=65535",
      "Form4.Height=0",
  };
  EXPECT_EQ(windows.calls, expected);
}

TEST(ApplyPrefsTest, OnlyTheCharacterOneTurnsAnOptionOn) {
  for (const char flag : {'1', '0', ' ', '\r', '\x1a', 'Y', '\0'}) {
    SCOPED_TRACE(static_cast<int>(flag));
    PrefsValues = PrefsType{};
    PrefsValues.ChecklistFlag = PrefsValues.AbbrevFlag = PrefsValues.SaveFlag = flag;
    FakeWindows windows;
    windows.marks = {true, true, true};
    ApplyPrefs(windows);
    const bool on = flag == '1';
    EXPECT_EQ(windows.marks, (std::array<bool, 3>{on, on, on}));
  }
}

TEST(ResetPrefsTest, SetsTheFixedValuesInOrderAndTheCloseWritesThem) {
  FakeWindows windows;
  windows.places = {{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
  windows.marks = {false, true, false};
  ResetPrefs(windows);
  const std::vector<std::string> expected = {
      "Form1.Left=338",   "Form1.Top=106",  "Checklist1=1",  "Showabbrieviations1=0",
      "SavePrefs1=1",     "Form2.Left=142", "Form2.Top=106", "Form2.Width=193",
      "Form2.Height=125", "Form3.Left=606", "Form3.Top=106", "Form3.Width=193",
      "Form3.Height=117", "Form4.Left=315", "Form4.Top=210", "Form4.Width=287",
      "Form4.Height=179",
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

  PrefsValues = PrefsType{};
  ASSERT_TRUE(TryReadPrefs(path));
  FakeWindows restored;
  restored.places[0].Width = 640;  // the main window's size is not in the file
  restored.places[0].Height = 480;
  ApplyPrefs(restored);
  // A width of -1 comes back as 65535, a height of 70000 as 70000 - 65536.
  EXPECT_EQ(restored.State(),
            "Form1 -7 -32768 640 480 | Form2 -1 -2 65535 0 | Form3 2147483647 -2147483648 1 1 | "
            "Form4 0 0 65535 4464 | marks 010");
}

TEST(SavePrefsTest, ALinkedFileIsReplacedBehindItsLinkAndKeepsItsMode) {
  TempFolder folder;
  fs::create_directory(folder.Path() / "real");
  const std::string real = folder.Write("real/mine.ini", "old\r\n");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  fs::create_symlink("real/mine.ini", folder.Path() / "Prefs.ini");
  FakeWindows windows;
  ResetPrefs(windows);
  SavePrefs(windows, (folder.Path() / "Prefs.ini").string());
  EXPECT_TRUE(fs::is_symlink(folder.Path() / "Prefs.ini"));
  EXPECT_EQ(ReadBytes(real), SavedFile);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Listing(folder.Path() / "real"), "mine.ini");
}

// Runs `step` in a child process and returns the text it reports. The child
// may drop privileges or change its mounts without touching the test process;
// it ends with _exit, so nothing of the test framework runs twice.
std::string InChild(const std::function<std::string()>& step) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed: "s + std::strerror(errno);
  const pid_t pid = ::fork();
  if (pid < 0) return "fork failed: "s + std::strerror(errno);
  if (pid == 0) {
    ::close(fds[0]);
    std::string report;
    try {
      report = step();
    } catch (const std::exception& e) {
      report = "unexpected exception: "s + e.what();
    }
    const char* p = report.data();
    std::size_t left = report.size();
    while (left > 0) {
      const ssize_t n = ::write(fds[1], p, left);
      if (n <= 0) ::_exit(2);
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child ended abnormally)";
  return report;
}

std::string SaveOutcome(const fs::path& path) {
  FakeWindows windows;
  ResetPrefs(windows);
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

TEST(SavePrefsFailureTest, AWriteProtectedFolderLeavesTheOldFileWhole) {
  ProtectedFolder folder(0555, 0644);
  const std::string outcome = InChild([&]() -> std::string {
    if (std::string failed = DropRoot(); !failed.empty()) return failed;
    // The file itself is writable: only the folder stands in the way.
    if (::access(folder.File().c_str(), W_OK) != 0) return "setup: Prefs.ini not writable";
    if (::access(folder.Dir().c_str(), W_OK) == 0) return "setup: folder still writable";
    return SaveOutcome(folder.File());
  });
  EXPECT_EQ(outcome, "IoError 5: File access denied");
  EXPECT_EQ(ReadBytes(folder.File()), OldFile);
  EXPECT_EQ(Listing(folder.Dir()), "Prefs.ini");
}

TEST(SavePrefsFailureTest, AWriteProtectedFileLeavesItWhole) {
  ProtectedFolder folder(0755, 0444);
  const std::string outcome = InChild([&]() -> std::string {
    if (std::string failed = DropRoot(); !failed.empty()) return failed;
    // The folder is writable: only the file's mode stands in the way.
    if (::access(folder.Dir().c_str(), W_OK) != 0) return "setup: folder not writable";
    if (::access(folder.File().c_str(), W_OK) == 0) return "setup: Prefs.ini still writable";
    return SaveOutcome(folder.File());
  });
  EXPECT_EQ(outcome, "IoError 5: File access denied");
  EXPECT_EQ(ReadBytes(folder.File()), OldFile);
  EXPECT_EQ(Listing(folder.Dir()), "Prefs.ini");
}

// A small tmpfs, mounted in a mount namespace of the child's own and filled
// up, is a real full disk that vanishes with the child.
TEST(SavePrefsFailureTest, AFullDiskLeavesTheOldFileWholeAndNoNewFile) {
  TempFolder outer;
  const fs::path dir = outer.Path() / "disk";
  fs::create_directory(dir);
  const std::string outcome = InChild([&]() -> std::string {
    if (::unshare(CLONE_NEWNS) != 0) return "setup: no mount namespace: "s + std::strerror(errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=16k") != 0) {
      return "setup: cannot mount a tmpfs: "s + std::strerror(errno);
    }
    const fs::path file = dir / "Prefs.ini";
    std::ofstream(file, std::ios::binary) << OldFile;
    const int filler = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    if (filler < 0) return "setup: no filler";
    const std::string block(4096, 'f');
    for (std::size_t chunk : {block.size(), std::size_t{1}}) {
      while (::write(filler, block.data(), chunk) > 0) {
      }
    }
    const bool full = errno == ENOSPC;
    ::close(filler);
    if (!full) return "setup: the disk did not fill";
    // One statement each: the listing must come after the save.
    const std::string saved = SaveOutcome(file);
    const std::string old = ReadBytes(file) == OldFile ? "old whole" : "old broken";
    return saved + " | " + old + " | " + Listing(dir);
  });
  EXPECT_EQ(outcome, "IoError 101: Disk full | old whole | Prefs.ini filler");
}

}  // namespace
}  // namespace pondera
