// SPDX-License-Identifier: GPL-3.0-or-later
// Recognises a line of standard input that is not UTF-8 but UTF-16 or
// UTF-32 text, as a file saved by some Windows editors is: its byte-order
// mark, or (for UTF-16 without one) the zero byte beside every Latin
// letter and digit. Such a line is no formula at all, and pondera-calc says
// once what the input is instead of giving each line a reason about zero
// bytes.
#pragma once

#include <cstring>
#include <optional>
#include <string_view>

namespace pondera {

struct WideText {
  // How the text is told: "UTF-16 (little-endian)".
  std::string_view description;
  // The name that iconv -f reads it by: "UTF-16" for a text that begins
  // with its byte-order mark (iconv then drops the mark), "UTF-16LE"
  // without one.
  std::string_view iconv_name;
  bool byte_order_mark;
};

namespace wide_text_internal {
std::optional<WideText> Recognise(std::string_view line);
}  // namespace wide_text_internal

// What `line` is, when it is a line of UTF-16 or UTF-32 text; nothing for
// any other line, UTF-8 text with a zero byte in it among them ("H\0O").
// `line` is as the line reader hands it out, split at a byte 0x0A: in a
// UTF-16 text the other byte of the line feed then begins or ends a line.
inline std::optional<WideText> RecogniseWideText(std::string_view line) {
  // Every such line holds a zero byte or begins with a byte-order mark, and
  // almost every line of formulas does neither: it is passed at once.
  if (line.empty()) return std::nullopt;
  const auto first = static_cast<unsigned char>(line.front());
  if (first < 0xFE && std::memchr(line.data(), '\0', line.size()) == nullptr) return std::nullopt;
  return wide_text_internal::Recognise(line);
}

}  // namespace pondera
