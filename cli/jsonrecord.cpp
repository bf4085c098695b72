// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/jsonrecord.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace pondera {

namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of text, or 0
// where none starts there; *bad_at is then how many bytes of it were
// acceptable before the one that is not (a reader resumes at that byte).
// Overlong forms, surrogates and code points above U+10FFFF are not UTF-8.
std::size_t SequenceLength(std::string_view text, std::size_t* bad_at) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) second_low = 0xa0;   // overlong below U+0800
    if (lead == 0xed) second_high = 0x9f;  // surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) second_low = 0x90;   // overlong below U+10000
    if (lead == 0xf4) second_high = 0x8f;  // above U+10FFFF
  } else {
    *bad_at = 1;  // no lead byte: the byte itself is replaced
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char low = k == 1 ? second_low : 0x80;
    const unsigned char high = k == 1 ? second_high : 0xbf;
    if (k >= text.size() || static_cast<unsigned char>(text[k]) < low ||
        static_cast<unsigned char>(text[k]) > high) {
      *bad_at = k;
      return 0;
    }
  }
  return length;
}

// How each ASCII byte is written inside a JSON string: 0 as itself, 'u' as
// \u00XX, any other as a backslash and that letter.
constexpr std::array<char, 128> kEscapes = [] {
  std::array<char, 128> escapes{};
  for (std::size_t c = 0; c < 0x20; ++c) escapes[c] = 'u';
  escapes['\b'] = 'b';
  escapes['\t'] = 't';
  escapes['\n'] = 'n';
  escapes['\f'] = 'f';
  escapes['\r'] = 'r';
  escapes['"'] = '"';
  escapes['\\'] = '\\';
  return escapes;
}();

// text as a JSON string. Each byte that does not belong to well-formed
// UTF-8 (a stray continuation byte, a lead byte without its followers)
// becomes one U+FFFD; the byte that cut a sequence short is then read
// again on its own.
void AppendString(std::string_view text, std::string& out) {
  out += '"';
  std::size_t plain = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      const char escape = kEscapes[c];
      if (escape == 0) {
        ++i;
        continue;
      }
      out.append(text.data() + plain, i - plain);
      out += '\\';
      out += escape;
      if (escape == 'u') {
        constexpr std::string_view kHex = "0123456789abcdef";
        out += "00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
      plain = ++i;
      continue;
    }
    std::size_t bad_at = 0;
    const std::size_t length = SequenceLength(text.substr(i), &bad_at);
    if (length != 0) {
      i += length;
      continue;
    }
    out.append(text.data() + plain, i - plain);
    out += kReplacement;
    plain = i += bad_at;
  }
  out.append(text.data() + plain, text.size() - plain);
  out += '"';
}

void AppendInteger(std::uint64_t value, std::string& out) {
  char digits[20];
  char* start = digits + sizeof digits;
  do {
    *--start = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  out.append(start, digits + sizeof digits);
}

// A FormatFixed text ("-12.50", "0.00") written as JSON numbers have always
// been written here, as the nearest double prints: no trailing zeros, at
// least one digit behind the point, the exponent form from 10^15 up and
// below 10^-4. Scripts that compare the lines as text depend on that form;
// for texts of more than 15 significant digits the digits are now the
// text's own.
void AppendFixedNumber(std::string_view text, std::string& out) {
  // Most texts are their own JSON form, or that less a trailing zero:
  // those with at most 15 digits before the point.
  constexpr std::size_t kLargestPlainText = 18;  // 15 digits "." 2 digits
  const std::size_t size = text.size();
  const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  if (size >= sign + 4 && size - sign <= kLargestPlainText && text[size - 3] == '.') {
    // "12.3" from "12.30", "100.0" from "100.00"
    out.append(text.data(), text[size - 1] == '0' ? size - 1 : size);
    return;
  }
  // The significant digits, and where the point stands among them, counted
  // from the first (-2: two zeros stand between the point and them). A
  // stored value's text has at most 42 characters.
  constexpr int kMostDigits = 48;
  char digits[kMostDigits];
  int count = 0;
  int point_at = 0;
  bool fraction = false;
  const bool negative = !text.empty() && text[0] == '-';
  for (const char c : text.substr(negative ? 1 : 0)) {
    if (c == '.') {
      fraction = true;
    } else if (count == 0 && c == '0') {
      point_at -= fraction ? 1 : 0;
    } else if (count < kMostDigits) {
      digits[count++] = c;
      point_at += fraction ? 0 : 1;
    }
  }
  while (count > 0 && digits[count - 1] == '0') --count;
  char number[kMostDigits + 24];
  char* end = number;
  if (negative) *end++ = '-';
  constexpr int kLargestPlain = 15;
  constexpr int kSmallestPlain = -4;
  if (count == 0) {
    end = std::copy_n("0.0", 3, end);
  } else if (count <= point_at && point_at <= kLargestPlain) {
    end = std::copy_n(digits, count, end);
    end = std::fill_n(end, point_at - count, '0');
    end = std::copy_n(".0", 2, end);
  } else if (0 < point_at && point_at <= kLargestPlain) {
    end = std::copy_n(digits, point_at, end);
    *end++ = '.';
    end = std::copy_n(digits + point_at, count - point_at, end);
  } else if (kSmallestPlain < point_at && point_at <= 0) {
    end = std::copy_n("0.", 2, end);
    end = std::fill_n(end, -point_at, '0');
    end = std::copy_n(digits, count, end);
  } else {
    *end++ = digits[0];
    if (count > 1) {
      *end++ = '.';
      end = std::copy_n(digits + 1, count - 1, end);
    }
    const int exponent = point_at - 1;
    const int magnitude = exponent < 0 ? -exponent : exponent;
    *end++ = 'e';
    *end++ = exponent < 0 ? '-' : '+';
    if (magnitude >= 100) *end++ = static_cast<char>('0' + magnitude / 100);
    *end++ = static_cast<char>('0' + magnitude / 10 % 10);
    *end++ = static_cast<char>('0' + magnitude % 10);
  }
  out.append(number, end);
}

void AppendTextOrNull(const std::optional<std::string>& text, std::string& out) {
  if (!text || text->empty()) {
    out += "null";
  } else {
    AppendString(*text, out);
  }
}

}  // namespace

void AppendJsonLine(const FormulaRecord& record, std::string& out) {
  out += "{\"formula\":";
  AppendString(record.formula, out);
  out += ",\"shown\":";
  AppendString(record.shown, out);
  // The --value text itself: a JSON number that reads back to the same
  // digits in a reader that keeps decimals.
  out += ",\"value\":";
  out += record.value ? std::string_view(*record.value) : std::string_view("null");
  out += ",\"failed_token\":";
  if (record.failed_token) {
    if (*record.failed_token < 0) out += '-';
    const std::int64_t token = *record.failed_token;
    AppendInteger(
        token < 0 ? 0 - static_cast<std::uint64_t>(token) : static_cast<std::uint64_t>(token), out);
  } else {
    out += "null";
  }
  out += ",\"reason\":";
  if (record.reason) {
    AppendString(*record.reason, out);
  } else {
    out += "null";
  }
  out += ",\"tokens\":";
  out += '[';
  for (std::size_t start = 0; start < record.tokens.size();) {
    std::size_t end = record.tokens.find(' ', start);
    if (end == std::string::npos) end = record.tokens.size();
    if (start != 0) out += ',';
    AppendString(std::string_view(record.tokens).substr(start, end - start), out);
    start = end + 1;
  }
  out += ']';
  out += ",\"total\":";
  if (record.value) {
    AppendInteger(record.total, out);
  } else {
    out += "null";
  }
  out += ",\"composition\":";
  out += '[';
  for (std::size_t k = 0; k < record.composition.size(); ++k) {
    const CompositionRow& row = record.composition[k];
    if (k != 0) out += ',';
    out += "{\"symbol\":";
    AppendString(row.symbol, out);
    out += ",\"name\":";
    AppendString(row.name, out);
    out += ",\"count\":";
    AppendInteger(row.count, out);
    out += ",\"grams_per_mole\":";
    AppendFixedNumber(row.grams_per_mole, out);
    out += ",\"percent\":";
    AppendFixedNumber(row.percent, out);
    out += '}';
  }
  out += ']';
  if (record.moles_for_grams) {
    out += ",\"moles_for_grams\":";
    AppendTextOrNull(record.moles_for_grams, out);
  }
  if (record.grams_for_moles) {
    out += ",\"grams_for_moles\":";
    AppendTextOrNull(record.grams_for_moles, out);
  }
  out += "}\n";
}

std::string JsonLine(const FormulaRecord& record) {
  std::string line;
  AppendJsonLine(record, line);
  return line;
}

}  // namespace pondera
