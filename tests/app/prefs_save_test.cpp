// SPDX-License-Identifier: GPL-3.0-or-later
// Saving Prefs.ini as a user's system does it, the same on Linux and on
// Windows: the same bytes, a second save over the first, folders named
// outside ASCII, a folder in the file's place, a read-only file, and a save
// killed half-way. (A protected file on POSIX is met as an ordinary user in
// prefsfile_test, where a child drops root.)
#include "app/prefsfile.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/table/fileerror.h"
#include "core/numbers/numbers.h"
#include "tests/support/files.h"
#include "tests/support/tempfolder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>
#endif

namespace pondera {
namespace {

namespace fs = std::filesystem;

// Windows and marks as plain values.
class PlainWindows : public PrefsWindows {
 public:
  std::int32_t Left(PrefsWindow w) override { return places[Index(w)][0]; }
  std::int32_t Top(PrefsWindow w) override { return places[Index(w)][1]; }
  std::int32_t Width(PrefsWindow w) override { return places[Index(w)][2]; }
  std::int32_t Height(PrefsWindow w) override { return places[Index(w)][3]; }
  void SetLeft(PrefsWindow w, std::int32_t v) override { places[Index(w)][0] = v; }
  void SetTop(PrefsWindow w, std::int32_t v) override { places[Index(w)][1] = v; }
  void SetWidth(PrefsWindow w, std::int32_t v) override { places[Index(w)][2] = v; }
  void SetHeight(PrefsWindow w, std::int32_t v) override { places[Index(w)][3] = v; }
  bool Checked(PrefsOption o) override { return marks[static_cast<int>(o)]; }
  void SetChecked(PrefsOption o, bool checked) override { marks[static_cast<int>(o)] = checked; }

  std::array<std::array<std::int32_t, 4>, 4> places{};
  std::array<bool, 3> marks{};

 private:
  static int Index(PrefsWindow w) { return static_cast<int>(w); }
};

PlainWindows ResetWindows() {
  PlainWindows windows;
  ResetPreferences(windows);
  return windows;
}

PlainWindows OtherWindows() {
  PlainWindows windows;
  windows.places = {
      {{-5, 7, 0, 0}, {1, 2, 3, 4}, {-1, -2, 65535, 0}, {2147483647, -2147483648, 1, 1}}};
  windows.marks = {false, true, false};
  return windows;
}

const std::string kResetFile =
    "338 106\r\n101\r\n142 106 193 125\r\n606 106 193 117\r\n315 210 287 179\r\n";
const std::string kOtherFile =
    "-5 7\r\n010\r\n1 2 3 4\r\n-1 -2 65535 0\r\n2147483647 -2147483648 1 1\r\n";
const std::string kOldFile = "1 2\r\n111\r\n3 4 5 6\r\n7 8 9 10\r\n11 12 13 14\r\n";

// What the save raised: "saved", or "IoError <code>: <message> at <file>".
std::string SaveOutcome(PlainWindows windows, const std::string& path) {
  try {
    SavePrefs(windows, path);
    return "saved";
  } catch (const IoError& e) {
    const FilePlace* place = PlaceOf(e);
    return "IoError " + std::to_string(e.Code()) + ": " + e.what() + " at " +
           (place != nullptr ? place->Text() : "?");
  }
}

TEST(PrefsSaveTest, AFirstSaveAndASecondOverItInFoldersOfAnyName) {
  for (const std::string name : {"plain", "Prüfung", "化学"}) {
    SCOPED_TRACE(name);
    TempFolder outer;
    const fs::path folder = outer.Path() / PathOf(name);
    fs::create_directory(folder);
    const std::string path = Utf8(folder / "Prefs.ini");

    EXPECT_EQ(SaveOutcome(ResetWindows(), path), "saved");
    EXPECT_EQ(ReadBytes(folder / "Prefs.ini"), kResetFile);
    EXPECT_EQ(SaveOutcome(OtherWindows(), path), "saved");
    EXPECT_EQ(ReadBytes(folder / "Prefs.ini"), kOtherFile);
    EXPECT_EQ(Listing(folder), "Prefs.ini");

    const std::optional<Preferences> read = TryReadPrefs(path);
    ASSERT_TRUE(read.has_value());
    PlainWindows restored;
    ApplyPrefs(*read, restored);
    PlainWindows expected = OtherWindows();
    expected.places[0][2] = expected.places[0][3] = 0;  // the main window's size is not saved
    EXPECT_EQ(restored.places, expected.places);
    EXPECT_EQ(restored.marks, expected.marks);
  }
}

TEST(PrefsSaveTest, AFolderInItsPlaceIsLeftAlone) {
  TempFolder folder;
  fs::create_directory(folder.Path() / "Prefs.ini");
  fs::create_directory(folder.Path() / "Prefs.ini" / "inside");
  const std::string path = Utf8(folder.Path() / "Prefs.ini");
  EXPECT_EQ(SaveOutcome(ResetWindows(), path), "IoError 5: File access denied at " + path);
  EXPECT_TRUE(fs::is_directory(folder.Path() / "Prefs.ini"));
  EXPECT_EQ(Listing(folder.Path()), "Prefs.ini");
  EXPECT_EQ(Listing(folder.Path() / "Prefs.ini"), "inside");
  EXPECT_FALSE(TryReadPrefs(path).has_value());
}

#ifdef _WIN32
// The read-only attribute protects the file on Windows whoever saves it, as
// a file mode does for an ordinary user on POSIX.
TEST(PrefsSaveTest, AReadOnlyFileStopsTheSaveAndStaysAsItWas) {
  TempFolder folder;
  const fs::path file = folder.Path() / "Prefs.ini";
  std::ofstream(file, std::ios::binary) << kOldFile;
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(SaveOutcome(ResetWindows(), Utf8(file)),
            "IoError 5: File access denied at " + Utf8(file));
  EXPECT_EQ(ReadBytes(file), kOldFile);
  EXPECT_EQ(Listing(folder.Path()), "Prefs.ini");
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}
#endif

// Saves to `path` until the process is killed, two texts in turn.
[[noreturn]] void SaveForEver(const std::string& path) {
  for (unsigned round = 0;; ++round) {
    (void)SaveOutcome(round % 2 == 0 ? ResetWindows() : OtherWindows(), path);
  }
}

#ifdef _WIN32
constexpr const char* kSaveForEverVariable = "PONDERA_SAVE_FOR_EVER";

// Windows has no fork: the kill test starts this program again with the
// path in PONDERA_SAVE_FOR_EVER, and that copy saves from its start, before
// any test runs.
[[maybe_unused]] const bool kIsTheSaver = [] {
  if (const char* path = std::getenv(kSaveForEverVariable); path != nullptr) SaveForEver(path);
  return false;
}();
#endif

// A process that saves to `path` until it is killed, as the system kills a
// program: TerminateProcess on Windows, SIGKILL on POSIX.
class Saver {
 public:
#ifdef _WIN32
  explicit Saver(const std::string& path) {
    std::wstring program(32768, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
    std::wstring command = L"\"" + program + L"\"";
    SetEnvironmentVariableA(kSaveForEverVariable, path.c_str());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info) != 0;
    SetEnvironmentVariableA(kSaveForEverVariable, nullptr);
    if (started_) {
      CloseHandle(info.hThread);
      process_ = info.hProcess;
      id_ = info.dwProcessId;
    }
  }
  void Kill() {
    if (!started_) return;
    TerminateProcess(process_, 9);
    WaitForSingleObject(process_, INFINITE);
    CloseHandle(process_);
    started_ = false;
  }

 private:
  HANDLE process_ = nullptr;
#else
  explicit Saver(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) SaveForEver(path);
    started_ = child > 0;
    id_ = static_cast<unsigned>(child);
  }
  void Kill() {
    if (!started_) return;
    ::kill(static_cast<pid_t>(id_), SIGKILL);
    int status = 0;
    ::waitpid(static_cast<pid_t>(id_), &status, 0);
    started_ = false;
  }
#endif

 public:
  ~Saver() { Kill(); }
  Saver(const Saver&) = delete;
  Saver& operator=(const Saver&) = delete;
  bool Started() const { return started_; }
  unsigned Id() const { return id_; }

 private:
  bool started_ = false;
  unsigned id_ = 0;
};

// A save killed at any moment leaves Prefs.ini whole, old or new; when it
// was killed between making its new file and putting it in place, the next
// save removes that file. The kills come at random moments until one has
// met a save half-way.
TEST(PrefsSaveTest, ASaveKilledHalfWayLeavesAWholeFileAndTheNextSaveClearsUp) {
  std::mt19937 random(20261225);
  int met_half_way = 0;
  for (int attempt = 0; attempt < 60 && met_half_way == 0; ++attempt) {
    TempFolder folder;
    const fs::path file = folder.Path() / "Prefs.ini";
    std::ofstream(file, std::ios::binary) << kOldFile;
    Saver saver(Utf8(file));
    ASSERT_TRUE(saver.Started());
    // Until its first save has replaced the old file, then a little more.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadBytes(file) == kOldFile && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    saver.Kill();

    const std::string bytes = ReadBytes(file);
    EXPECT_TRUE(bytes == kResetFile || bytes == kOtherFile) << "Prefs.ini holds: " << bytes;
    const std::string listing = Listing(folder.Path());
    if (listing != "Prefs.ini") {
      ++met_half_way;
      EXPECT_EQ(listing, "Prefs.ini Prefs.ini.new-" + std::to_string(saver.Id()) + "-0");
    }
    EXPECT_EQ(SaveOutcome(ResetWindows(), Utf8(file)), "saved");
    EXPECT_EQ(ReadBytes(file), kResetFile);
    EXPECT_EQ(Listing(folder.Path()), "Prefs.ini");
  }
  EXPECT_GT(met_half_way, 0) << "no kill came during a save";
}

}  // namespace
}  // namespace pondera
