// The number texts. An input whose first byte is even is a text for
// ParseNumber: it must be accepted exactly when the number syntax says so,
// and read to the value the C library's correctly rounded conversion gives.
// Otherwise the input is a value (any finite extended value) and a number of
// decimals: every text FormatFixed writes must read back to a value that
// writes the same text again, and every text FormatScaled writes must read
// back to about the value written and, for the results a computation gives,
// to a stored value that writes a text of that same stored value again.
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/commands.h"
#include "core/numbers.h"
#include "fuzz/support.h"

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

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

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
  const Extended expected = strtold_l(copy.c_str(), nullptr, c);
  if (!SameBits(parsed.value, expected))
    Broken("ParseNumber's value is not the nearest extended value", copy);
}

// Any finite extended value: a normal one has its integer bit set, a
// subnormal one has it clear.
Extended ValueFrom(const std::uint8_t* bytes) {
  std::uint64_t significand;
  std::uint16_t signExponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&signExponent, bytes + 8, 2);
  if ((signExponent & 0x7fff) == 0x7fff) signExponent &= 0x8000 | 0x7ffe;
  if ((signExponent & 0x7fff) != 0) {
    significand |= std::uint64_t{1} << 63;
  } else {
    significand &= ~(std::uint64_t{1} << 63);
  }
  Extended v = 0;
  std::memcpy(&v, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&v) + 8, &signExponent, 2);
  return v;
}

// FormatFixed by its rule from the exact decimal expansion of the value,
// which the C library prints in full when asked for enough digits.
std::string ExactFixed(Extended v, int decimals) {
  static std::string buffer(40000, '\0');
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const locale_t saved = uselocale(c);
  const bool negative = std::signbit(v);
  // A 64-bit significand times 2^(e - 64) has at most 64 - e fraction digits.
  int e = 0;
  std::frexp(v, &e);
  const int precision = std::max(decimals + 1, 64 - e);
  const int length = std::snprintf(buffer.data(), buffer.size(), "%.*Lf", precision, std::fabs(v));
  uselocale(saved);
  const std::string exact(buffer.data(), static_cast<std::size_t>(length));
  const std::size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, decimals);
  // Half away from zero: the first dropped digit decides.
  if (exact[point + 1 + decimals] >= '5') {
    std::size_t k = digits.size();
    while (k > 0 && digits[k - 1] == '9') digits[--k] = '0';
    if (k == 0) {
      digits.insert(0, "1");
    } else {
      ++digits[k - 1];
    }
  }
  const std::size_t integerDigits = digits.size() - decimals;
  std::string text = (negative ? "-" : "") + digits.substr(0, integerDigits);
  if (decimals > 0) text += "." + digits.substr(integerDigits);
  return text;
}

void CheckFixed(Extended v, int decimals) {
  const std::string text = FormatFixed(v, decimals);
  if (text != ExactFixed(v, decimals))
    Broken("FormatFixed differs from the exact value rounded",
           text + " instead of " + ExactFixed(v, decimals));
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
  const Extended tolerance = 0.5L * std::pow(10.0L, scale - decimals) * (1 + 1e-15L) +
                             std::fabs(stored.Value()) * std::ldexp(1.0L, -38);
  if (std::fabs(back.value - stored.Value()) > tolerance)
    Broken("a FormatScaled text is not the value written", text);

  // A field that shows the text can be computed with, and its value shows
  // the same way again. A stored value holds about 12 significant digits,
  // which the texts of results below 10^18 never exceed (the largest suffix
  // is E9, so such texts have at most 9 integer digits and 2 decimals);
  // beyond that, and for negative values, which no computation gives, the
  // text can hold more digits than a stored value keeps.
  if (stored.Value() < 0 || stored.Value() >= 1e18L) return;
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
  const Extended v = ValueFrom(data + 1);
  CheckFixed(v, data[11] % 25);
  CheckScaled(v);
  return 0;
}
