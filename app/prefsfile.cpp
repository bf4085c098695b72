// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prefsfile.h"

#include "core/fileerror.h"
#include "core/numbers.h"
#include "ui/windowplaces.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pondera {

namespace {

// An integer is the run of characters above code 32, at most this long; the
// character after the 32nd starts the next run.
constexpr std::size_t kNumberRunLimit = 32;

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A signed 32-bit integer: an optional "+" or "-" and decimal digits, or "$"
// and hexadecimal digits. A hexadecimal value must fit as well: $80000000
// is rejected, not read as a negative number.
bool ParseInteger(std::string_view run, std::int32_t& value) {
  int base = 10;
  bool negative = false;
  std::size_t i = 0;
  if (!run.empty() && run[0] == '$') {
    base = 16;
    i = 1;
  } else if (!run.empty() && (run[0] == '+' || run[0] == '-')) {
    negative = run[0] == '-';
    i = 1;
  }
  if (i == run.size()) return false;
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t magnitude = 0;
  for (; i < run.size(); ++i) {
    const int digit = DigitValue(run[i], base);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// The three reading primitives. A bad number is only noted; the check at the
// end of its line raises it, so the rest of that line is still read, and the
// error names the line the bad number stands on.
class PrefsReader {
 public:
  explicit PrefsReader(TextReader& file) : file_(file) {}

  // Skips codes up to 32 (line ends included, so a number may come from a
  // later line); the end of the data gives 0 without an error.
  std::int32_t ReadNumber() {
    if (!file_.SkipControlsAndBlanks()) return 0;
    std::int32_t value = 0;
    if (ParseInteger(file_.ReadRun(kNumberRunLimit), value)) return value;
    if (pending_ == 0) pending_line_ = file_.Line();
    pending_ = kIoInvalidNumericInput;
    return 0;
  }

  // Any character, CR and LF included; Ctrl-Z at the end of the data.
  char ReadChar() {
    const int c = file_.Peek();
    if (c < 0) return static_cast<char>(TextReader::kEndOfText);
    file_.Advance();
    return static_cast<char>(c);
  }

  // Skips up to and including the next CR, then one LF directly after it. A
  // lone LF is no line end in this file (the reader is opened so): a file
  // saved with LF line ends reads its first line and then nothing.
  void EndLine() {
    file_.SkipRestOfLine();
    file_.SkipLineEnd();
    if (pending_ != 0) {
      const int code = pending_;
      pending_ = 0;
      throw ErrorInFile<IoError>(IoError(code), {"", pending_line_});
    }
  }

 private:
  TextReader& file_;
  int pending_ = 0;
  int pending_line_ = 0;
};

// The file the text is meant for: a Prefs.ini that is a symbolic link keeps
// its link, and the file it points to is replaced instead.
std::filesystem::path SaveTarget(const std::string& path) {
  std::filesystem::path target = path;
  std::error_code failed;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, failed); ++hops) {
    const std::filesystem::path link = std::filesystem::read_symlink(target, failed);
    if (failed) break;
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  return target;
}

void AppendNumbers(std::string& text, std::initializer_list<std::int32_t> numbers) {
  bool first = true;
  for (const std::int32_t n : numbers) {
    if (!first) text += ' ';
    text += std::to_string(n);
    first = false;
  }
  text += "\r\n";
}

std::string PrefsText(PrefsWindows& windows) {
  std::string text;
  AppendNumbers(text, {windows.Left(PrefsWindow::kMain), windows.Top(PrefsWindow::kMain)});
  for (const PrefsOption option :
       {PrefsOption::kChecklist, PrefsOption::kShowAbbreviations, PrefsOption::kSaveAtClose}) {
    text += windows.Checked(option) ? '1' : '0';
  }
  text += "\r\n";
  for (const PrefsWindow w :
       {PrefsWindow::kChecklist, PrefsWindow::kAbbreviations, PrefsWindow::kHelp}) {
    AppendNumbers(text, {windows.Left(w), windows.Top(w), windows.Width(w), windows.Height(w)});
  }
  return text;
}

[[noreturn]] void RaiseErrno() { throw IoError(IoCodeFromErrno(errno)); }

// The new file beside the old one, removed again unless it replaced it.
class NewFile {
 public:
  explicit NewFile(const std::filesystem::path& target) {
    const std::string base = target.string();
    for (int attempt = 0; fd_ < 0; ++attempt) {
      name_ = base + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
      fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      if (fd_ < 0 && errno != EINTR && (errno != EEXIST || attempt >= 100)) RaiseErrno();
    }
  }
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Errors report as the system gives them; a full disk or a file-size limit
  // is "Disk full".
  void Write(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) RaiseErrno();
      if (n == 0) throw IoError(kIoDiskFull);
      done += static_cast<std::size_t>(n);
    }
  }

  // Flushed to the disk before it replaces the old file, so a crash right
  // after the rename cannot leave an empty Prefs.ini behind.
  void Replace(const std::filesystem::path& target) {
    // EINVAL: a file system that keeps nothing to flush.
    if (::fsync(fd_) != 0 && errno != EINVAL) RaiseErrno();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) RaiseErrno();
    if (::rename(name_.c_str(), target.c_str()) != 0) RaiseErrno();
    name_.clear();
  }

  int Fd() const { return fd_; }

 private:
  std::string name_;
  int fd_ = -1;
};

// A save that is killed before its new file has replaced the old one
// leaves that file behind under the name NewFile gave it:
// "<name>.new-<pid>-<attempt>". The next save removes such files from the
// folder, but only those of a process that no longer runs (or of this one,
// which is not writing any other), so that a save running at the same time
// in another copy of the program keeps its file. Nothing else is touched; a
// file that cannot be removed is no reason to stop the save.
void RemoveStaleNewFiles(const std::filesystem::path& target) {
  const std::string prefix = target.filename().string() + ".new-";
  const std::filesystem::path folder =
      target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  std::error_code failed;
  for (std::filesystem::directory_iterator entry(folder, failed), end; !failed && entry != end;
       entry.increment(failed)) {
    const std::string name = entry->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // "<pid>-<attempt>", digits only: the unsigned reads take no sign.
    const char* const name_end = name.data() + name.size();
    unsigned pid = 0;
    unsigned attempt = 0;
    const auto [pid_end, pid_error] = std::from_chars(name.data() + prefix.size(), name_end, pid);
    if (pid_error != std::errc() || pid == 0 || pid_end == name_end || *pid_end != '-') continue;
    const auto [attempt_end, attempt_error] = std::from_chars(pid_end + 1, name_end, attempt);
    if (attempt_error != std::errc() || attempt_end != name_end) continue;
    const auto process = static_cast<pid_t>(pid);
    if (process <= 0) continue;
    const bool gone = process == ::getpid() || (::kill(process, 0) != 0 && errno == ESRCH);
    struct stat info;
    if (gone && ::lstat(entry->path().c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      ::unlink(entry->path().c_str());
    }
  }
}

// Writes `text` to a new file beside `target` that then replaces it.
void WriteReplacing(const std::filesystem::path& target, const std::string& text) {
  // Only a regular file is replaced. A device, a FIFO or a socket that
  // Prefs.ini leads to stays as it is, and is not even opened: opening a
  // device can act on it, and opening a FIFO can wait for ever.
  struct stat old;
  bool old_exists = false;
  if (::stat(target.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) throw IoError(kIoAccessDenied);
    old_exists = true;
  } else if (errno != ENOENT) {
    RaiseErrno();
  }
  // Replacing goes by the folder's permissions only; a write-protected old
  // file must stop the save as well, as it would stop writing into it.
  if (old_exists) {
    const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) RaiseErrno();
    ::close(probe);
  }

  RemoveStaleNewFiles(target);
  NewFile file(target);
  // The new file keeps the old one's permissions; failing that, it keeps the
  // ones the folder's defaults gave it, which is no reason to stop.
  if (old_exists) (void)::fchmod(file.Fd(), old.st_mode & 07777);
  file.Write(text);
  file.Replace(target);
}

}  // namespace

std::optional<Preferences> TryReadPrefs(const std::string& path) {
  TextReader file(TextReader::LineEnds::CarriageReturn);
  if (file.TryOpen(path) != 0) return std::nullopt;
  Preferences values;
  try {
    ReadPrefs(file, values);
  } catch (const IoError& error) {
    const FilePlace* place = PlaceOf(error);
    throw ErrorInFile<IoError>(error, {path, place != nullptr ? place->Line() : 0});
  }
  return values;
}

void ReadPrefs(TextReader& file, Preferences& values) {
  PrefsReader in(file);
  values.main_left = in.ReadNumber();
  values.main_top = in.ReadNumber();
  in.EndLine();
  // The three characters after the first line end are the options, whatever
  // they are; the rest of the line is skipped.
  values.checklist_flag = in.ReadChar();
  values.show_abbreviations_flag = in.ReadChar();
  values.save_at_close_flag = in.ReadChar();
  in.EndLine();
  for (WindowPlace* place :
       {&values.checklist_place, &values.abbreviations_place, &values.help_place}) {
    place->left = in.ReadNumber();
    place->top = in.ReadNumber();
    place->width = static_cast<std::uint16_t>(in.ReadNumber());
    place->height = static_cast<std::uint16_t>(in.ReadNumber());
    in.EndLine();
  }
  file.Close();
}

void ApplyPrefs(const Preferences& values, PrefsWindows& windows) {
  windows.SetTop(PrefsWindow::kMain, values.main_top);
  windows.SetLeft(PrefsWindow::kMain, values.main_left);
  windows.SetChecked(PrefsOption::kChecklist, values.checklist_flag == '1');
  windows.SetChecked(PrefsOption::kShowAbbreviations, values.show_abbreviations_flag == '1');
  windows.SetChecked(PrefsOption::kSaveAtClose, values.save_at_close_flag == '1');
  const struct {
    PrefsWindow window;
    const WindowPlace& place;
  } places[] = {
      {PrefsWindow::kChecklist, values.checklist_place},
      {PrefsWindow::kAbbreviations, values.abbreviations_place},
      {PrefsWindow::kHelp, values.help_place},
  };
  for (const auto& [window, place] : places) {
    windows.SetLeft(window, place.left);
    windows.SetTop(window, place.top);
    windows.SetWidth(window, place.width);
    windows.SetHeight(window, place.height);
  }
}

void SavePrefs(PrefsWindows& windows, const std::string& path) {
  const std::string text = PrefsText(windows);
  const std::filesystem::path target = SaveTarget(path);
  try {
    WriteReplacing(target, text);
  } catch (const IoError& error) {
    throw ErrorInFile<IoError>(error, {target.string(), 0});
  }
}

void ResetPreferences(PrefsWindows& windows) {
  const DefaultPlaces& places = kDefaultPlaces;
  windows.SetLeft(PrefsWindow::kMain, places.main.left);
  windows.SetTop(PrefsWindow::kMain, places.main.reset_top);
  windows.SetChecked(PrefsOption::kChecklist, true);
  windows.SetChecked(PrefsOption::kShowAbbreviations, false);
  windows.SetChecked(PrefsOption::kSaveAtClose, true);
  const struct {
    PrefsWindow window;
    const DefaultPlace& place;
  } secondary[] = {
      {PrefsWindow::kChecklist, places.checklist},
      {PrefsWindow::kAbbreviations, places.abbreviations},
      {PrefsWindow::kHelp, places.help},
  };
  for (const auto& [window, place] : secondary) {
    windows.SetLeft(window, place.left);
    windows.SetTop(window, place.reset_top);
    windows.SetWidth(window, place.OuterWidth());
    windows.SetHeight(window, place.OuterHeight());
  }
}

}  // namespace pondera
