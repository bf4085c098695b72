// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "tests/support/tempfolder.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace pondera {
namespace {

// Reads until fread returns 0, which happens once the last writer has closed its end. RunCommand
// calls this before it closes the pipe, because a command with more output than the pipe holds
// would otherwise block.
std::string ReadAll(FILE* pipe) {
  std::string out;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  return out;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#ifndef _WIN32
// A run killed by `timeout -s KILL` exits with 128 + 9.
constexpr int kKilledByTimeout = 137;
#endif

}  // namespace

#ifdef _WIN32
// The backslashes before a quote, and before the closing quote, are doubled
// and the quote escaped, so that the argument arrives whole.
std::string Quote(const std::string& text) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
    } else {
      // The run of backslashes is already copied, so adding its length plus one doubles it and
      // escapes the quote: a\"b becomes a\\\"b.
      if (c == '"') quoted.append(backslashes + 1, '\\');
      backslashes = 0;
    }
    quoted += c;
  }
  quoted.append(backslashes, '\\');
  return quoted + "\"";
}
#else
// Inside single quotes sh gives no character a special meaning, so only the quote itself needs
// care: it closes the string, adds an escaped quote and opens the string again. it's becomes
// 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
#endif

CommandOutcome RunCommand(const std::string& command, const std::filesystem::path& folder,
                          const std::string& input) {
  // The streams' files live apart from `folder`, which stays as the test
  // made it.
  TempFolder streams;
  // The file is written even for empty input, so the command meets the end of its input instead of
  // reading the test's own.
  const std::string in = streams.Write("stdin.txt", input);
  const std::string err = (streams.Path() / "stderr.txt").string();
#ifdef _WIN32
  // The line starts with cd, not with a quote: cmd.exe drops the first and
  // the last quote of a line that starts with one.
  const std::string line =
      "cd /d " + Quote(folder.string()) + " && " + command + " <" + Quote(in) + " 2>" + Quote(err);
  FILE* pipe = _popen(line.c_str(), "rb");
  if (pipe == nullptr) {
    ADD_FAILURE() << command << ": cannot start cmd.exe";
    return {"", "", -1};
  }
  const std::string out = ReadAll(pipe);
  const int status = _pclose(pipe);
#else
  // The whole command is a single argument of the inner sh, so the time limit and both
  // redirections cover a script of several commands, not just its last one. After a failed cd
  // nothing is run.
  const std::string line = "cd " + Quote(folder.string()) + " && timeout -s KILL 20 sh -c " +
                           Quote(command) + " <" + Quote(in) + " 2>" + Quote(err);
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << command << ": cannot start sh: " << std::strerror(errno);
    return {"", "", -1};
  }
  const std::string out = ReadAll(pipe);
  const int ended = pclose(pipe);
  const int status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
  EXPECT_NE(status, kKilledByTimeout) << command << ": killed after 20 seconds";
#endif
  // The error file is read while the streams folder still exists; it is removed on return.
  return {out, ReadFile(err), status};
}

#ifndef _WIN32
std::string RunInChild(const std::function<std::string()>& step) {
  int fds[2];
  if (::pipe(fds) != 0) return std::string("pipe failed: ") + std::strerror(errno);
  const pid_t pid = ::fork();
  if (pid < 0) return std::string("fork failed: ") + std::strerror(errno);
  if (pid == 0) {
    ::close(fds[0]);
    std::string report;
    try {
      // A standard exception becomes the report, so it does not unwind into the child's copy of
      // the test.
      report = step();
    } catch (const std::exception& e) {
      report = std::string("unexpected exception: ") + e.what();
    }
    const char* p = report.data();
    std::size_t left = report.size();
    while (left > 0) {
      // A pipe may take only part of a long report, hence the loop. A failed write ends the child
      // with 2, which the parent marks as abnormal.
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
  // The end of the report is seen only when no write end is open, so the parent has closed its own
  // first. Reading comes before waitpid, as a child blocked on a full pipe would never exit.
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
    report.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child ended abnormally)";
  return report;
}
#endif

}  // namespace pondera
