// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/core/number_vectors.h"

#include <cstdio>
#include <sstream>

namespace pondera::vectors {

namespace {

// Checks one recorded vector at a time. The line is split at white space, its operands are decoded
// from hex into Extended values, the named operation is run again, and the result is compared with
// the recorded one. Computed values are turned back into the same hex form for the messages, so
// they can be held against the line digit by digit.
bool ParseHex(const std::string& text, X87Bits& bits) {
  // A field missing from the line arrives empty and is refused here.
  if (text.size() != 20) return false;
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  for (std::size_t k = 0; k < 20; ++k) {
    const char c = text[k];
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    // Four digits fill the 16-bit half and sixteen the 64-bit one, so neither overflows:
    // 3fff8000000000000000 splits into 0x3fff and 0x8000000000000000, the value 1.
    if (k < 4) {
      high = high * 16 + static_cast<std::uint64_t>(digit);
    } else {
      low = low * 16 + static_cast<std::uint64_t>(digit);
    }
  }
  bits = {static_cast<std::uint16_t>(high), low};
  return true;
}

std::string Describe(Extended value) { return HexOf(ToX87Bits(value)); }

// Any NaN matches any other, but zeros must agree in sign, which == would not notice.
bool SameResult(Extended actual, Extended expected) {
  return actual.IsNan() ? expected.IsNan() : actual.SameAs(expected);
}

}  // namespace

std::string HexOf(X87Bits bits) {
  // 20 digits and the closing null.
  char text[21];
  std::snprintf(text, sizeof text, "%04x%016llx", bits.sign_exponent,
                static_cast<unsigned long long>(bits.significand));
  return text;
}

std::string CheckVectorLine(const std::string& line) {
  std::istringstream in(line);
  std::string op;
  in >> op;
  std::string first;
  std::string second;
  std::string third;
  in >> first >> second >> third;
  X87Bits a_bits;
  X87Bits b_bits;
  X87Bits r_bits;
  if (op == "mul" || op == "div" || op == "add" || op == "sub") {
    if (!ParseHex(first, a_bits) || !ParseHex(second, b_bits) || !ParseHex(third, r_bits)) {
      return "unreadable line";
    }
    const Extended a = FromX87Bits(a_bits);
    const Extended b = FromX87Bits(b_bits);
    const Extended r = op == "mul" ? a * b : op == "div" ? a / b : op == "add" ? a + b : a - b;
    if (!SameResult(r, FromX87Bits(r_bits))) return "got " + Describe(r);
    return "";
  }
  if (op == "cmp") {
    if (!ParseHex(first, a_bits) || !ParseHex(second, b_bits)) return "unreadable line";
    const std::partial_ordering order = FromX87Bits(a_bits) <=> FromX87Bits(b_bits);
    // What is neither less, greater nor equivalent is unordered, as with a NaN operand.
    const char* got = order == std::partial_ordering::less         ? "<"
                      : order == std::partial_ordering::greater    ? ">"
                      : order == std::partial_ordering::equivalent ? "="
                                                                   : "u";
    if (third != got) return std::string("got ") + got;
    return "";
  }
  if (op == "int") {
    if (!ParseHex(second, r_bits)) return "unreadable line";
    const Extended r = static_cast<std::int64_t>(std::stoll(first));
    if (!SameResult(r, FromX87Bits(r_bits))) return "got " + Describe(r);
    return "";
  }
  if (op == "store") {
    if (!ParseHex(first, a_bits)) return "unreadable line";
    try {
      const Extended r = RoundToStored(FromX87Bits(a_bits));
      // Reached only when RoundToStored did not throw, so a recorded overflow is a mismatch. The
      // word is tested before ParseHex, which would call it unreadable.
      if (second == "overflow") return "got " + Describe(r) + ", not an overflow";
      if (!ParseHex(second, r_bits)) return "unreadable line";
      if (!SameResult(r, FromX87Bits(r_bits))) return "got " + Describe(r);
    } catch (const FloatOverflowError&) {
      if (second != "overflow") return "got an overflow";
    }
    return "";
  }
  if (op == "parse") {
    if (!ParseHex(second, r_bits)) return "unreadable line";
    const ParsedNumber parsed = ParseNumber(first);
    if (!parsed.accepted) return "not accepted";
    if (!SameResult(parsed.value, FromX87Bits(r_bits))) return "got " + Describe(parsed.value);
    return "";
  }
  if (op == "fixed") {
    if (!ParseHex(first, a_bits)) return "unreadable line";
    const std::string text = FormatFixed(FromX87Bits(a_bits), std::stoi(second));
    // Compared as text, so trailing zeros count: 0.5 with 2 decimals must give 0.50.
    if (text != third) return "got " + text;
    return "";
  }
  if (op == "shortest") {
    if (!ParseHex(first, a_bits)) return "unreadable line";
    // StoredReal rounds to 40 bits first, so the text belongs to the stored value, not to A
    // itself.
    const std::string text = FormatShortest(StoredReal(FromX87Bits(a_bits)));
    if (text != second) return "got " + text;
    return "";
  }
  return "unknown operation";
}

}  // namespace pondera::vectors
