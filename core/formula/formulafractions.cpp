// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/formulafractions.h"

#include <algorithm>
#include <numeric>

#include "core/formula/formulatoken.h"

namespace pondera::formula_text {

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Appends one part, its coefficient times `factor`, or `replaced` instead
// when that is not 0. False when the part is not simply a coefficient and a
// formula.
bool AppendMultipliedPart(std::string_view part, std::uint64_t factor, std::uint64_t replaced,
                          std::string& out) {
  part = Trimmed(part);
  std::uint64_t coefficient = 0;
  std::size_t n = 0;
  while (n < part.size() && n < kMaxCoefficientDigits &&
         IsDigit(static_cast<unsigned char>(part[n])))
    coefficient = coefficient * 10 + static_cast<std::uint64_t>(part[n++] - '0');
  if (n == 0) coefficient = 1;
  std::string_view body = part.substr(n);
  while (!body.empty() && body.front() == ' ') body.remove_prefix(1);
  if (body.empty() || IsDigit(static_cast<unsigned char>(body.front()))) return false;
  const std::uint64_t value = replaced != 0 ? replaced : coefficient * factor;
  if (value > FormulaToken::kMaxValue) return false;
  if (value != 1) AppendDecimal(out, value);
  out += body;
  return true;
}

// Appends `text`, parts joined by dots as typed, with every part's
// coefficient times `factor`; the first part's is `first` instead when
// that is not 0. False when a part is not simply a coefficient and a
// formula.
bool MultiplyParts(std::string_view text, std::uint64_t factor, std::uint64_t first,
                   std::string& out) {
  std::size_t start = 0;
  bool is_first = true;
  for (std::size_t i = 0;;) {
    const Character c = Decode(text, i);
    if (c.code != kEnd && !IsDot(c.code)) {
      i += c.bytes;
      continue;
    }
    if (!AppendMultipliedPart(text.substr(start, i - start), factor, is_first ? first : 0, out))
      return false;
    is_first = false;
    if (c.code == kEnd) return true;
    out += text.substr(i, c.bytes);
    i += c.bytes;
    start = i;
  }
}

}  // namespace

// The reading place is right behind the fraction.
bool AppendWholeNumberForm(std::string_view text, std::size_t dot, std::size_t after, Fraction f,
                           std::string& out) {
  // A formula of one part has no other part to multiply.
  if (f.denominator == 0 || f.numerator == 0 || text.size() > 200) return false;
  if (dot == std::string_view::npos && !HasDot(text.substr(after))) return false;
  const std::uint64_t common = std::gcd(f.numerator, f.denominator);
  const std::uint64_t factor = f.denominator / common;
  const std::uint64_t own = f.numerator / common;
  if (factor > 20) return false;
  if (dot != std::string_view::npos) {
    if (!MultiplyParts(text.substr(0, dot), factor, 0, out)) return false;
    out += text.substr(dot, Decode(text, dot).bytes);
  }
  return MultiplyParts(text.substr(after), factor, own, out);
}

}  // namespace pondera::formula_text
