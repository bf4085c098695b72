// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/filecalls.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "core/errors.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pondera::filecalls {

namespace {

namespace fs = std::filesystem;

// std::filesystem takes a char string in the system's code page on Windows;
// ours are UTF-8 on every system.
fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

constexpr const char* kNewFileInfix = ".new-";

}  // namespace

#ifdef _WIN32

namespace {

// The program's code for a Windows error. The system's codes 2 to 5 are the
// very causes the program's codes 2 to 5 name; a full disk is "Disk full" as
// on POSIX, and a code that would fall among the reader's own (100 and up)
// is an other cause.
int IoCodeFromWindows(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kIoDiskFull;
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return kIoInvalidFilename;
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kIoAccessDenied;
    default:
      return error < 100 ? static_cast<int>(error) : kIoOtherCause;
  }
}

[[noreturn]] void RaiseLastError() { throw IoError(IoCodeFromWindows(GetLastError())); }

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                       static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) throw IoError(kIoInvalidFilename);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), size);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens whatever is at `path` for no access at all, following links; a
// folder opens too. INVALID_HANDLE_VALUE when it cannot.
HANDLE OpenToInspect(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                     nullptr);
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool ProcessGone(unsigned id) {
  if (id == GetCurrentProcessId()) return true;
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  // A process that has ended may still be held open by another.
  const bool gone = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return gone;
}

unsigned OwnProcessId() { return GetCurrentProcessId(); }

void RemoveIfRegular(const std::string& path) {
  const std::wstring wide = Wide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return;
  DeleteFileW(wide.c_str());
}

}  // namespace

// The system follows the links when it opens the file, and names the file
// it reached. That name is taken only when it differs from the full path of
// `path` itself, so that an error names the file as the user gave it
// wherever no link is involved. (Wine shows this system's symbolic links as
// plain files, and is followed the same way.)
std::string FollowLinks(const std::string& path) {
  const std::wstring wide = Wide(path);
  const Handle file(OpenToInspect(wide));
  if (!file.Valid()) return path;
  std::wstring final_path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(
        file.Get(), final_path.data(), static_cast<DWORD>(final_path.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return path;
    if (length < final_path.size()) {
      final_path.resize(length);
      break;
    }
    final_path.resize(length + 1);
  }
  // The system names the file as "\\?\C:\..." or "\\?\UNC\server\...".
  if (final_path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    final_path = L"\\\\" + final_path.substr(8);
  } else if (final_path.rfind(L"\\\\?\\", 0) == 0) {
    final_path = final_path.substr(4);
  }
  std::wstring full_path(32768, L'\0');
  full_path.resize(GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full_path.size()),
                                    full_path.data(), nullptr));
  if (CompareStringOrdinal(full_path.data(), static_cast<int>(full_path.size()), final_path.data(),
                           static_cast<int>(final_path.size()), TRUE) == CSTR_EQUAL) {
    return path;
  }
  return Utf8(final_path);
}

FileKind KindAt(const std::string& path) {
  const Handle file(OpenToInspect(Wide(path)));
  if (!file.Valid()) {
    if (IsMissing(GetLastError())) return FileKind::kMissing;
    RaiseLastError();
  }
  const FileKind kind = KindOf(file.Get());
  if (kind == FileKind::kUnknown) RaiseLastError();
  return kind;
}

// The read-only attribute refuses writing to everyone on Windows; it is
// asked for first, because wine run by root would write through it.
void CheckWritable(const std::string& path) {
  const std::wstring wide = Wide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    throw IoError(kIoAccessDenied);
  }
  const Handle file(CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) RaiseLastError();
}

NewFile::NewFile(const std::string& target) {
  handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
  const std::string base = target + kNewFileInfix + std::to_string(OwnProcessId()) + "-";
  for (int attempt = 0;; ++attempt) {
    name_ = base + std::to_string(attempt);
    // Not inherited by programs started later: no security attributes.
    const HANDLE file = CreateFileW(Wide(name_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<std::intptr_t>(file);
      return;
    }
    const DWORD error = GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt >= 100) {
      name_.clear();
      throw IoError(IoCodeFromWindows(error));
    }
  }
}

NewFile::~NewFile() {
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!name_.empty()) DeleteFileW(Wide(name_).c_str());
}

// The file's security comes from its folder, as the old file's did; the
// read-only attribute cannot be on the old file, which passed CheckWritable.
void NewFile::TakePermissionsOf(const std::string&) {}

void NewFile::Write(const std::string& text) {
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  std::size_t done = 0;
  while (done < text.size()) {
    constexpr std::size_t kMaxChunk = 1u << 30;  // WriteFile takes a DWORD
    const std::size_t left = text.size() - done;
    DWORD written = 0;
    if (!WriteFile(file, text.data() + done,
                   static_cast<DWORD>(left < kMaxChunk ? left : kMaxChunk), &written, nullptr)) {
      RaiseLastError();
    }
    if (written == 0) throw IoError(kIoDiskFull);
    done += written;
  }
}

void NewFile::Replace(const std::string& target) {
  const HANDLE file = reinterpret_cast<HANDLE>(handle_);
  if (!FlushFileBuffers(file)) RaiseLastError();
  handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
  if (!CloseHandle(file)) RaiseLastError();
  // One step, which replaces an existing file (rename does not on Windows)
  // and returns only once the move is on the disk.
  if (!MoveFileExW(Wide(name_).c_str(), Wide(target).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    RaiseLastError();
  }
  name_.clear();
}

StopSignalsHeld::StopSignalsHeld() {}
StopSignalsHeld::~StopSignalsHeld() {}

#else

namespace {

[[noreturn]] void RaiseErrno() { throw IoError(IoCodeFromErrno(errno)); }

bool ProcessGone(unsigned id) {
  const auto process = static_cast<pid_t>(id);
  if (process <= 0) return false;
  return process == ::getpid() || (::kill(process, 0) != 0 && errno == ESRCH);
}

unsigned OwnProcessId() { return static_cast<unsigned>(::getpid()); }

void RemoveIfRegular(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
}

int Descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

std::string FollowLinks(const std::string& path) {
  fs::path target = path;
  std::error_code failed;
  for (int hops = 0; hops < 40 && fs::is_symlink(target, failed); ++hops) {
    const fs::path link = fs::read_symlink(target, failed);
    if (failed) break;
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  return target.string();
}

// O_PATH opens the file only to name it: no permission on it is needed, and
// a device or FIFO is not opened as one. Where the system lacks it, a
// read-only open that does not wait stands in.
#ifdef O_PATH
constexpr int kOpenToInspect = O_PATH;
#else
constexpr int kOpenToInspect = O_RDONLY | O_NONBLOCK | O_NOCTTY;
#endif

FileKind KindAt(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), kOpenToInspect | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT) return FileKind::kMissing;
    RaiseErrno();
  }
  const FileKind kind = KindOf(fd);
  const int error = errno;
  ::close(fd);
  if (kind == FileKind::kUnknown) throw IoError(IoCodeFromErrno(error));
  return kind;
}

void CheckWritable(const std::string& path) {
  // Non-blocking, so that a file swapped for a FIFO since it was looked at
  // cannot make the open wait.
  const int probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (probe < 0) RaiseErrno();
  ::close(probe);
}

NewFile::NewFile(const std::string& target) : handle_(-1) {
  const std::string base = target + kNewFileInfix + std::to_string(OwnProcessId()) + "-";
  for (int attempt = 0;; ++attempt) {
    name_ = base + std::to_string(attempt);
    const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      handle_ = fd;
      return;
    }
    if (errno == EINTR) {
      --attempt;
      continue;
    }
    if (errno != EEXIST || attempt >= 100) {
      const int error = errno;
      name_.clear();
      throw IoError(IoCodeFromErrno(error));
    }
  }
}

NewFile::~NewFile() {
  if (handle_ >= 0) ::close(Descriptor(handle_));
  if (!name_.empty()) ::unlink(name_.c_str());
}

void NewFile::TakePermissionsOf(const std::string& target) {
  struct stat old;
  if (::stat(target.c_str(), &old) == 0) (void)::fchmod(Descriptor(handle_), old.st_mode & 07777);
}

void NewFile::Write(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(Descriptor(handle_), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseErrno();
    if (n == 0) throw IoError(kIoDiskFull);
    done += static_cast<std::size_t>(n);
  }
}

void NewFile::Replace(const std::string& target) {
  const int fd = Descriptor(handle_);
  // EINVAL: a file system that keeps nothing to flush.
  if (::fsync(fd) != 0 && errno != EINVAL) RaiseErrno();
  handle_ = -1;
  if (::close(fd) != 0 && errno != EINTR) RaiseErrno();
  if (::rename(name_.c_str(), target.c_str()) != 0) RaiseErrno();
  name_.clear();
}

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The actions the program had, and the signal that came while they were
// held. There is one save at a time, on the user-interface thread.
struct sigaction held_actions[std::size(kStopSignals)];
bool held[std::size(kStopSignals)] = {};
volatile std::sig_atomic_t arrived = 0;

extern "C" void NoteStopSignal(int signal) { arrived = signal; }

}  // namespace

// The actions are replaced for the whole process rather than the signals
// blocked in this thread, because the windows' library runs threads of its
// own, and a signal for the process goes to any thread that does not block
// it.
StopSignalsHeld::StopSignalsHeld() {
  arrived = 0;
  struct sigaction note = {};
  note.sa_handler = NoteStopSignal;
  note.sa_flags = SA_RESTART;
  sigfillset(&note.sa_mask);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    held[i] = false;
    if (::sigaction(kStopSignals[i], nullptr, &held_actions[i]) != 0) continue;
    if (held_actions[i].sa_handler == SIG_IGN) continue;
    held[i] = ::sigaction(kStopSignals[i], &note, nullptr) == 0;
  }
}

StopSignalsHeld::~StopSignalsHeld() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    if (held[i]) ::sigaction(kStopSignals[i], &held_actions[i], nullptr);
    held[i] = false;
  }
  if (const int signal = arrived; signal != 0) {
    arrived = 0;
    ::raise(signal);
  }
}

#endif

void RemoveStaleNewFiles(const std::string& target) {
  const fs::path target_path = PathOf(target);
  const std::string prefix = Utf8Of(target_path.filename()) + kNewFileInfix;
  const fs::path folder =
      target_path.parent_path().empty() ? fs::path(".") : target_path.parent_path();
  std::error_code failed;
  for (fs::directory_iterator entry(folder, failed), end; !failed && entry != end;
       entry.increment(failed)) {
    const std::string name = Utf8Of(entry->path().filename());
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // "<pid>-<attempt>", digits only: the unsigned reads take no sign.
    const char* const name_end = name.data() + name.size();
    unsigned pid = 0;
    unsigned attempt = 0;
    const auto [pid_end, pid_error] = std::from_chars(name.data() + prefix.size(), name_end, pid);
    if (pid_error != std::errc() || pid == 0 || pid_end == name_end || *pid_end != '-') continue;
    const auto [attempt_end, attempt_error] = std::from_chars(pid_end + 1, name_end, attempt);
    if (attempt_error != std::errc() || attempt_end != name_end) continue;
    if (ProcessGone(pid)) RemoveIfRegular(Utf8Of(entry->path()));
  }
}

}  // namespace pondera::filecalls
