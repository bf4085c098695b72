// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/textfile.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/errors.h"
#include "tests/support/tempfolder.h"

namespace pondera {
namespace {

// Opens `path` on another thread and gives its I/O code, or fails the test if
// the open has not returned within ten seconds; `release` then unblocks it.
int OpenWithoutWaiting(const std::string& path, void (*release)(const std::string&) = nullptr) {
  TextReader reader(TextReader::LineEnds::CarriageReturnOrFeed);
  auto opened = std::async(std::launch::async, [&] { return reader.TryOpen(path); });
  if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "opening " << path << " waited";
    if (release != nullptr) release(path);
  }
  return opened.get();
}

TEST(TextReaderTest, OpensOnlyRegularFilesAndNeverWaits) {
  TempFolder folder;
  const std::string file = folder.Write("periodic.txt", "H  1 Hydrogen\r\n");
  std::filesystem::create_directory(folder.Path() / "folder");

  struct Case {
    const char* name;
    std::string path;
    int code;
  } cases[] = {
      {"regular file", file, 0},
      {"missing file", (folder.Path() / "missing.txt").string(), kIoFileNotFound},
      {"folder", (folder.Path() / "folder").string(), kIoAccessDenied},
#ifdef _WIN32
      {"null device", "NUL", kIoNotRegularFile},
#else
      {"endless device", "/dev/zero", kIoNotRegularFile},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OpenWithoutWaiting(c.path), c.code);
  }
}

#ifndef _WIN32
TEST(TextReaderTest, FifoWithoutWriterIsRefusedAtOnce) {
  TempFolder folder;
  const std::string fifo = (folder.Path() / "periodic.txt").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Should the open wait for a writer, become one so that it returns.
  const auto release = [](const std::string& path) { close(open(path.c_str(), O_WRONLY)); };
  EXPECT_EQ(OpenWithoutWaiting(fifo, release), kIoNotRegularFile);

  TextReader reader(TextReader::LineEnds::CarriageReturnOrFeed);
  try {
    reader.Open(fifo);
    ADD_FAILURE() << "no error raised";
  } catch (const IoError& e) {
    EXPECT_EQ(WithFullStop(e.what()), "Not a regular file.");
  }
}
#endif

TEST(TextReaderTest, RegularFileReadsAfterOpening) {
  // The file is opened without waiting, but reads from it still wait for the
  // data: a file larger than one buffer reads whole.
  TempFolder folder;
  const std::string line(200000, 'x');
  const std::string file = folder.Write("big.txt", line + "\r\nnext");
  TextReader reader(TextReader::LineEnds::CarriageReturn);
  reader.Open(file);
  std::string first;
  reader.ReadRestOfLine(first);
  EXPECT_EQ(first, line);
  reader.SkipLineEnd();
  EXPECT_EQ(reader.ReadRun(10), "next");
  EXPECT_EQ(reader.Peek(), -1);
  reader.Close();
}

// Reads the bytes line by line in memory and gives the lines, then the line
// the counter stands on at the end.
std::string ReadLines(std::string_view bytes, TextReader::LineEnds line_ends) {
  TextReader reader(bytes, line_ends);
  std::string lines;
  while (reader.Peek() >= 0) {
    std::string line;
    reader.ReadRestOfLine(line);
    lines += "[" + line + "]";
    reader.SkipLineEnd();
  }
  return lines + " " + std::to_string(reader.Line());
}

TEST(TextReaderTest, LinesAndTheirCountInMemory) {
  using Ends = TextReader::LineEnds;
  struct Case {
    const char* name;
    std::string_view bytes;
    Ends line_ends;
    const char* expected;
  } cases[] = {
      {"every line end", "a\r\nb\rc\nd", Ends::CarriageReturnOrFeed, "[a][b][c][d] 4"},
      {"a lone line feed is text, yet a line", "a\r\nb\rc\nd\n", Ends::CarriageReturn,
       "[a][b][c\nd\n] 5"},
      {"nothing after Ctrl-Z", "a\r\n\x1a\r\nb", Ends::CarriageReturn, "[a] 2"},
      {"empty", "", Ends::CarriageReturn, " 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadLines(c.bytes, c.line_ends), c.expected);
  }
}

TEST(TextReaderTest, LineFeedAfterAConsumedCarriageReturnEndsNoFurtherLine) {
  // A carriage return taken as a character, as Prefs.ini's option
  // characters may be, still makes CR LF one line end.
  TextReader reader("x\r\ny\n", TextReader::LineEnds::CarriageReturn);
  for (const int expected : {'x', '\r'}) {
    ASSERT_EQ(reader.Peek(), expected);
    reader.Advance();
  }
  EXPECT_EQ(reader.Line(), 2);
  reader.SkipRestOfLine();
  EXPECT_EQ(reader.Line(), 3);
  EXPECT_EQ(reader.Peek(), -1);
}

}  // namespace
}  // namespace pondera
