// SPDX-License-Identifier: GPL-3.0-or-later
// The standard-input reader on lines that fall across its reads and make
// its buffer grow: every line comes back whole, with a carriage return
// before its line feed dropped wherever the read ended.
#include "cli/linereader.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pondera {
namespace {

std::vector<std::string> ReadAll(const std::string& input) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return {};
  std::fwrite(input.data(), 1, input.size(), file);
  std::rewind(file);
  LineReader reader(file);
  std::vector<std::string> lines;
  std::string_view line;
  LineReader::Status status;
  while ((status = reader.Next(line)) == LineReader::Status::kLine) lines.emplace_back(line);
  EXPECT_EQ(status, LineReader::Status::kEnd);
  std::fclose(file);
  return lines;
}

TEST(LineReaderTest, LinesAcrossReads) {
  // Lengths around the powers of two a buffer is likely to have, each line
  // after one short one so that every byte of a read is the end of some
  // line once.
  std::string input;
  std::vector<std::string> expected;
  for (std::size_t length : {1u << 16, 1u << 18, 1u << 20, 3u << 19}) {
    for (std::size_t shift = 0; shift < 4; ++shift) {
      const std::string line(length - 2 + shift, static_cast<char>('a' + shift));
      expected.push_back(line);
      expected.emplace_back("H2O");
      input += line + (shift % 2 == 0 ? "\r\n" : "\n") + "H2O\r\n";
    }
  }
  input += "\r\n\nNaCl";  // an empty line either way, and a last one without a line feed
  expected.insert(expected.end(), {"", "", "NaCl"});
  const std::vector<std::string> lines = ReadAll(input);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST(LineReaderTest, ACarriageReturnStaysInsideALine) {
  EXPECT_EQ(ReadAll("a\rb\n\r\r\n\r"), (std::vector<std::string>{"a\rb", "\r", ""}));
}

}  // namespace
}  // namespace pondera
