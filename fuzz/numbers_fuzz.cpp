// SPDX-License-Identifier: GPL-3.0-or-later
// The number texts and the exact arithmetic, against the x86-64 hardware's
// 80-bit format. An input whose first byte is even is a text for
// ParseNumber: it must be accepted exactly when the number syntax says so,
// and read to the value the C library's correctly rounded conversion gives.
// Otherwise the input holds one or two values (any normal extended value)
// and a number of decimals: the four operations and the comparison must give
// the hardware's bits, the stored rounding, FormatFixed and FormatShortest
// the answers of the same rules on the hardware's format; every text
// FormatFixed writes must read back to a value that writes the same text
// again, and every text FormatScaled writes must read back to about the
// value written and, for the results a computation gives, to a stored value
// that writes a text of that same stored value again.
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/commands/commands.h"
#include "core/numbers/numbers.h"
#include "fuzz/support.h"
#include "tests/core/number_vectors.h"
#include "tests/core/x87_reference.h"

namespace pondera {
namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Blanks, sign, a mantissa with a digit or a ".", an exponent with digits.
bool SyntaxAccepts(std::string_view t, bool& hasDigits) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0, dots = 0;
  while (i < t.size() && (Digit(t[i]) || (t[i] == '.' && dots == 0))) {
    (t[i] == '.' ? dots : digits) += 1;
    ++i;
  }
  hasDigits = digits > 0;
  if (digits + dots == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < t.size() && Digit(t[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == t.size();
}

using vectors::FromLongDouble;
using vectors::IsDenormal;
using vectors::ToLongDouble;

// The same bits; any NaN matches any NaN.
bool SameBits(Extended a, long double b) {
  return std::isnan(b) ? a.IsNan() : a.SameAs(FromLongDouble(b));
}

std::string Bits(long double v) { return vectors::HexOf(vectors::ToX87Bits(FromLongDouble(v))); }

void CheckParse(std::string_view text) {
  bool hasDigits = false;
  const bool accepts = SyntaxAccepts(text, hasDigits);
  const ParsedNumber parsed = ParseNumber(text);
  if (parsed.accepted != accepts)
    Broken(accepts ? "a number was rejected" : "a non-number was accepted", std::string(text));
  if (!accepts) return;
  if (!hasDigits) {
    if (parsed.value != 0) Broken("a mantissa without digits is not 0", std::string(text));
    return;
  }
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const std::string copy(text);
  const long double expected = strtold_l(copy.c_str(), nullptr, c);
  if (IsDenormal(expected)) return;  // below the range Extended holds in full
  if (!SameBits(parsed.value, expected))
    Broken("ParseNumber's value is not the nearest extended value", copy);
}

// Any finite normal extended value, or zero.
long double ValueFrom(const std::uint8_t* bytes) {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  if ((sign_exponent & 0x7fff) == 0x7fff) sign_exponent &= 0x8000 | 0x7ffe;
  if ((sign_exponent & 0x7fff) == 0) significand = 0;
  if ((sign_exponent & 0x7fff) != 0) significand |= std::uint64_t{1} << 63;
  long double v = 0;
  std::memcpy(&v, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&v) + 8, &sign_exponent, 2);
  return v;
}

void CheckArithmetic(long double a, long double b) {
  const Extended x = FromLongDouble(a);
  const Extended y = FromLongDouble(b);
  const struct {
    const char* name;
    Extended got;
    long double expected;
  } results[] = {
      {"*", x * y, a * b}, {"/", x / y, a / b}, {"+", x + y, a + b}, {"-", x - y, a - b}};
  for (const auto& r : results) {
    if (IsDenormal(r.expected)) continue;
    if (!SameBits(r.got, r.expected))
      Broken("an operation differs from the hardware's", Bits(a) + " " + r.name + " " + Bits(b));
  }
  if ((x < y) != (a < b) || (x == y) != (a == b) || (x > y) != (a > b))
    Broken("a comparison differs from the hardware's", Bits(a) + " " + Bits(b));
}

void CheckStored(long double v) {
  long double expected = 0;
  const bool storable = vectors::StoreX87(v, expected);
  try {
    const StoredReal stored(FromLongDouble(v));
    if (!storable) Broken("a value beyond the stored range was stored", Bits(v));
    if (!SameBits(stored.Value(), expected)) Broken("the stored rounding differs", Bits(v));
    if (FormatShortest(stored) != vectors::ShortestX87(expected))
      Broken("FormatShortest differs", Bits(v) + ": " + FormatShortest(stored));
  } catch (const FloatOverflowError&) {
    if (storable) Broken("a storable value overflowed", Bits(v));
  }
}

void CheckFixed(Extended v, int decimals) {
  const std::string text = FormatFixed(v, decimals);
  const std::string expected = vectors::FixedX87(ToLongDouble(v), decimals);
  if (text != expected)
    Broken("FormatFixed differs from the exact value rounded", text + " instead of " + expected);
  const ParsedNumber back = ParseNumber(text);
  if (!back.accepted) Broken("a FormatFixed text does not read back", text);
  const std::string again = FormatFixed(back.value, decimals);
  if (again != text) Broken("a FormatFixed text reads back to another text", text + " -> " + again);
}

void CheckScaled(Extended v) {
  StoredReal stored;
  try {
    stored = StoredReal(v);
  } catch (const FloatOverflowError&) {
    return;
  }
  const std::string text = FormatScaled(stored);
  const ParsedNumber back = ParseNumber(text);
  if (!back.accepted) Broken("a FormatScaled text does not read back", text);

  // The digits are those of the scaled value, rounded at the last decimal.
  const std::size_t e = text.find('E');
  const std::string mantissa = text.substr(0, e);
  const int scale = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
  const int decimals = static_cast<int>(mantissa.size() - mantissa.find('.') - 1);
  CheckFixed(ParseNumber(mantissa).value, decimals);
  const long double written = ToLongDouble(stored.Value());
  const long double tolerance = 0.5L * std::pow(10.0L, scale - decimals) * (1 + 1e-15L) +
                                std::fabs(written) * std::ldexp(1.0L, -38);
  if (std::fabs(ToLongDouble(back.value) - written) > tolerance)
    Broken("a FormatScaled text is not the value written", text);

  // A field that shows the text can be computed with, and its value shows
  // the same way again. A stored value holds about 12 significant digits,
  // which the texts of results below 10^18 never exceed (the largest suffix
  // is E9, so such texts have at most 9 integer digits and 2 decimals);
  // beyond that, and for negative values, which no computation gives, the
  // text can hold more digits than a stored value keeps.
  if (written < 0 || written >= 1e18L) return;
  StoredReal read;
  try {
    read = StoredReal(back.value);
  } catch (const FloatOverflowError&) {
    Broken("a FormatScaled text reads back beyond the stored range", text);
  }
  const std::string again = FormatScaled(read);
  const StoredReal readAgain(ParseNumber(again).value);
  if (!(readAgain == read))
    Broken("a FormatScaled text reads back to a value that shows another value",
           text + " -> " + again);
}

}  // namespace
}  // namespace pondera

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pondera;
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    CheckParse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
  }
  if (size < 12) return 0;
  const long double v = ValueFrom(data + 1);
  CheckFixed(FromLongDouble(v), data[11] % 25);
  CheckScaled(FromLongDouble(v));
  CheckStored(v);
  if (size >= 22) CheckArithmetic(v, ValueFrom(data + 12));
  return 0;
}
