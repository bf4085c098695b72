// SPDX-License-Identifier: GPL-3.0-or-later
// Lines of UTF-16 and UTF-32 text, split at the byte 0x0A as standard input
// is, are recognised with their byte order; lines of UTF-8 text, zero bytes
// in them or not, are not.
#include "cli/widetext.h"

#include <string>

#include <gtest/gtest.h>

namespace pondera {
namespace {

// `text` (Latin letters, digits and signs) in `width` bytes a character,
// the zero bytes after each letter (little-endian) or before it.
std::string Wide(std::string_view text, int width, bool big_endian) {
  std::string bytes;
  const std::string zeros(static_cast<std::size_t>(width - 1), '\0');
  for (char c : text) bytes += big_endian ? zeros + c : c + zeros;
  return bytes;
}

TEST(WideText, RecognisedWithItsByteOrder) {
  using namespace std::string_literals;
  const std::string little16 = Wide("H2O", 2, false);
  const std::string big16 = Wide("H2O", 2, true);
  struct Case {
    const char* name;
    std::string line;
    const char* told;  // its description and iconv's name; nullptr: not recognised
  } cases[] = {
      {"UTF-16 with its mark", "\xFF\xFE"s + little16, "UTF-16 (little-endian), UTF-16"},
      {"big-endian UTF-16 with its mark", "\xFE\xFF"s + big16, "UTF-16 (big-endian), UTF-16"},
      {"UTF-32 with its mark", "\xFF\xFE\0\0"s + Wide("H2O", 4, false),
       "UTF-32 (little-endian), UTF-32"},
      {"big-endian UTF-32 with its mark", "\0\0\xFE\xFF"s + Wide("H2O", 4, true),
       "UTF-32 (big-endian), UTF-32"},
      {"the first line of UTF-16", little16, "UTF-16 (little-endian), UTF-16LE"},
      {"with the carriage return before its line feed", Wide("H2O\r", 2, false),
       "UTF-16 (little-endian), UTF-16LE"},
      {"a single letter", Wide("C", 2, false), "UTF-16 (little-endian), UTF-16LE"},
      {"a subscript among the letters", "H\0\x82\x20O\0"s, "UTF-16 (little-endian), UTF-16LE"},
      {"big-endian, up to the line feed's other byte", big16 + '\0',
       "UTF-16 (big-endian), UTF-16BE"},
      {"big-endian, the last line", big16, "UTF-16 (big-endian), UTF-16BE"},
      {"the first line of UTF-32", Wide("NaCl", 4, false), "UTF-32 (little-endian), UTF-32LE"},
      {"big-endian UTF-32, up to the line feed", Wide("NaCl", 4, true) + "\0\0\0"s,
       "UTF-32 (big-endian), UTF-32BE"},
      {"UTF-8 text",
       "CuSO4\xC2\xB7"
       "5H2O",
       nullptr},
      {"a zero byte inside", "H\0O"s, nullptr},
      {"a zero byte at the end", "Fe\0"s, nullptr},
      {"zero bytes side by side", "H\0\0O"s, nullptr},
      {"nothing but zero bytes", "\0\0\0\0"s, nullptr},
      {"too few Latin letters for UTF-16",
       "\x82\x20\x82\x20\x82\x20"
       "C\0"s,
       nullptr},
      {"an empty line", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<WideText> text = RecogniseWideText(c.line);
    ASSERT_EQ(text.has_value(), c.told != nullptr);
    if (text) {
      EXPECT_EQ(std::string(text->description) + ", " + std::string(text->iconv_name), c.told);
    }
  }
}

}  // namespace
}  // namespace pondera
