// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/widetext.h"

#include <cstddef>

namespace pondera {

namespace {

constexpr WideText kUtf16LittleMark{"UTF-16 (little-endian)", "UTF-16", true};
constexpr WideText kUtf16BigMark{"UTF-16 (big-endian)", "UTF-16", true};
constexpr WideText kUtf32LittleMark{"UTF-32 (little-endian)", "UTF-32", true};
constexpr WideText kUtf32BigMark{"UTF-32 (big-endian)", "UTF-32", true};
constexpr WideText kUtf16Little{"UTF-16 (little-endian)", "UTF-16LE", false};
constexpr WideText kUtf16Big{"UTF-16 (big-endian)", "UTF-16BE", false};
constexpr WideText kUtf32Little{"UTF-32 (little-endian)", "UTF-32LE", false};
constexpr WideText kUtf32Big{"UTF-32 (big-endian)", "UTF-32BE", false};

bool StartsWith(std::string_view line, std::string_view start) {
  return line.substr(0, start.size()) == start;
}

// UTF-32 text has two zero bytes in every character (three in a Latin
// one): in a little-endian line the last two of each four, in a big-endian
// one the first two. A big-endian line ends in the three zero bytes of its
// line feed, so its last four are short by one.
bool IsUtf32(std::string_view line, bool big_endian) {
  const std::size_t rest = line.size() % 4;
  if (line.size() < 4 || (rest != 0 && !(big_endian && rest == 3))) return false;
  bool letters = false;
  for (std::size_t at = 0; at < line.size(); at += 4) {
    const std::string_view unit = line.substr(at, 4);
    const std::string_view high = big_endian ? unit.substr(0, 2) : unit.substr(2);
    const std::string_view low = big_endian ? unit.substr(2) : unit.substr(0, 2);
    if (high.find_first_not_of('\0') != std::string_view::npos) return false;
    letters = letters || low.find_first_not_of('\0') != std::string_view::npos;
  }
  return letters;
}

// UTF-16 text has a zero byte beside every Latin letter, digit and sign:
// after it in a little-endian line, before it in a big-endian one, so the
// zero bytes all stand at odd or all at even places. A little-endian line
// is whole characters; a big-endian one begins with a zero byte and ends
// in the zero byte of its line feed. At least half the characters are
// Latin, as in any formula; a line of UTF-8 text with a stray zero byte in
// it ("H\0O", "Fe\0") has neither shape.
bool IsUtf16(std::string_view line, bool big_endian) {
  if (line.empty() || (line.front() == '\0') != big_endian) return false;
  if (!big_endian && line.size() % 2 != 0) return false;
  const std::size_t zero_place = big_endian ? 0 : 1;
  std::size_t zeros = 0;
  bool letters = false;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const bool zero = line[at] == '\0';
    if (zero && at % 2 != zero_place) return false;
    zeros += zero ? 1 : 0;
    letters = letters || !zero;
  }
  const std::size_t characters = (line.size() + 1) / 2;
  return letters && 2 * zeros >= characters;
}

}  // namespace

namespace wide_text_internal {

std::optional<WideText> Recognise(std::string_view line) {
  using namespace std::string_view_literals;
  // The bytes 0xFE and 0xFF never occur in UTF-8, so a mark is never taken
  // for the start of a formula.
  if (StartsWith(line, "\xFF\xFE\0\0"sv)) return kUtf32LittleMark;
  if (StartsWith(line, "\0\0\xFE\xFF"sv)) return kUtf32BigMark;
  if (StartsWith(line, "\xFF\xFE"sv)) return kUtf16LittleMark;
  if (StartsWith(line, "\xFE\xFF"sv)) return kUtf16BigMark;
  if (line.find('\0') == std::string_view::npos) return std::nullopt;
  if (IsUtf32(line, false)) return kUtf32Little;
  if (IsUtf32(line, true)) return kUtf32Big;
  if (IsUtf16(line, false)) return kUtf16Little;
  if (IsUtf16(line, true)) return kUtf16Big;
  return std::nullopt;
}

}  // namespace wide_text_internal
}  // namespace pondera
