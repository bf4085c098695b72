// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/tablepath.h"

#include "core/table/elementtable.h"
#include "core/table/isotopetable.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <system_error>

// The relative path from the install's program folder to its table folder,
// set by the build from the install layout ("../share/pondera" by default).
#ifndef PONDERA_TABLE_FROM_BINDIR
#error "PONDERA_TABLE_FROM_BINDIR must name the table folder relative to the program folder"
#endif

namespace pondera {
namespace {

namespace fs = std::filesystem;

#if defined(_WIN32)
constexpr char kPathListSeparator = ';';
#else
constexpr char kPathListSeparator = ':';
#endif

bool IsFile(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

bool HasFolder(std::string_view name) {
#if defined(_WIN32)
  return name.find_first_of("/\\:") != std::string_view::npos;
#else
  return name.find('/') != std::string_view::npos;
#endif
}

// The folder of `file`, symbolic links resolved where they can be.
fs::path FolderOf(const fs::path& file) {
  std::error_code error;
  fs::path resolved = fs::canonical(file, error);
  if (error) resolved = fs::absolute(file, error).lexically_normal();
  if (error) return {};
  return resolved.parent_path();
}

// What the operating system says the running executable is, or empty.
fs::path OwnExecutable() {
#if defined(_WIN32)
  std::wstring buffer(260, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A name that fills the buffer may have been cut short.
    if (length < buffer.size()) {
      buffer.resize(length);
      return fs::path(buffer);
    }
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
#elif defined(__APPLE__)
  std::uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::string buffer(size, '\0');
  if (_NSGetExecutablePath(buffer.data(), &size) != 0) return {};
  buffer.resize(buffer.find('\0'));
  return fs::path(buffer);
#elif defined(__linux__)
  std::error_code error;
  fs::path target = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return target;
#else
  return {};
#endif
}

}  // namespace

fs::path ExecutableFolderFromArgv0(std::string_view argv0, std::string_view search_path) {
  if (argv0.empty()) return {};
  if (HasFolder(argv0)) {
    const fs::path program{std::string(argv0)};
    return IsFile(program) ? FolderOf(program) : fs::path();
  }
  // An empty entry in the list stands for the working folder.
  for (std::size_t start = 0;;) {
    const std::size_t end = search_path.find(kPathListSeparator, start);
    const std::string_view entry = search_path.substr(start, end - start);
    const fs::path program =
        fs::path(std::string(entry.empty() ? "." : entry)) / std::string(argv0);
    if (IsFile(program)) return FolderOf(program);
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
}

fs::path ExecutableFolder(const char* argv0) {
  const fs::path executable = OwnExecutable();
  if (!executable.empty()) {
    fs::path folder = FolderOf(executable);
    if (!folder.empty()) return folder;
  }
  const char* search_path = std::getenv("PATH");
  return ExecutableFolderFromArgv0(argv0 == nullptr ? "" : argv0,
                                   search_path == nullptr ? "" : search_path);
}

fs::path InstalledTable(const fs::path& bin_folder) {
  return (bin_folder / PONDERA_TABLE_FROM_BINDIR / kElementFileName).lexically_normal();
}

std::string DefaultTable(const char* argv0) {
  if (IsFile(kElementFileName)) return kElementFileName;
  // The XDG rule: a data home that is not an absolute path is ignored.
  std::string data_home;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    data_home = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    data_home = std::string(home) + "/.local/share";
  }
  if (!data_home.empty()) {
    const std::string user_table = data_home + "/pondera/" + kElementFileName;
    if (IsFile(user_table)) return user_table;
  }
  if (const fs::path bin_folder = ExecutableFolder(argv0); !bin_folder.empty()) {
    const fs::path installed = InstalledTable(bin_folder);
    // UTF-8, as every path in the program; string() would give the
    // system's code page on Windows.
    if (IsFile(installed)) {
      const std::u8string utf8 = installed.u8string();
      return std::string(utf8.begin(), utf8.end());
    }
  }
  return kElementFileName;
}

std::string IsotopeTablePath(const std::string& element_table, const char* argv0) {
  const fs::path table{std::u8string(element_table.begin(), element_table.end())};
  const fs::path beside = table.parent_path() / kIsotopeFileName;
  const std::u8string beside_text = beside.u8string();
  if (IsFile(beside)) return std::string(beside_text.begin(), beside_text.end());
  if (const fs::path bin_folder = ExecutableFolder(argv0); !bin_folder.empty()) {
    const fs::path installed = InstalledTable(bin_folder).parent_path() / kIsotopeFileName;
    if (IsFile(installed)) {
      const std::u8string utf8 = installed.u8string();
      return std::string(utf8.begin(), utf8.end());
    }
  }
  return std::string(beside_text.begin(), beside_text.end());
}

}  // namespace pondera
