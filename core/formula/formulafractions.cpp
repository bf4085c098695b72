// SPDX-License-Identifier: GPL-3.0-or-later
// Coefficients in front of parts (2CaSO4.H2O, CuSO4.5H2O), and the
// fractions a coefficient may not be (CaSO4.0.5H2O, ½H2O), each with the
// whole-number way of writing the formula when there is a simple one.
#include "core/formula/formulascanner.h"

#include <algorithm>
#include <numeric>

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
  while (n < part.size() && n < 5 && IsDigit(static_cast<unsigned char>(part[n])))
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

bool IsFractionMark(char32_t c) { return c == '.' || c == ',' || c == '/'; }

}  // namespace

// A coefficient at the reading place, and the part it counts.
bool FormulaScanner::ReadCoefficient(std::size_t dot) {
  const std::size_t start = at_;
  Digits coefficient;
  if (!ReadDigits(coefficient)) return false;
  const std::size_t end = at_;
  const Character next = PeekAt(end);
  if (IsFractionMark(next.code) && IsDigit(PeekAt(end + next.bytes).code))
    return FailDecimalFraction(dot, start, coefficient);
  const Fraction vulgar = VulgarFractionOf(next.code);
  if (vulgar.denominator != 0) {
    at_ = end + next.bytes;
    const Fraction f = coefficient.count > 6
                           ? Fraction{}
                           : Fraction{coefficient.value * vulgar.denominator + vulgar.numerator,
                                      vulgar.denominator};
    return FailFraction(dot, start, end, f);
  }
  if (coefficient.count > 5)
    return Fail(start) << "The coefficient " << DigitsAt{start, coefficient.bytes} << At{start}
                       << " is too large: a coefficient is at most 99999";
  SkipBlanks();
  const Character body = Peek();
  if (body.code == kEnd || IsDot(body.code))
    return Fail(start) << "The number " << DigitsAt{start, coefficient.bytes} << At{start}
                       << " has nothing to count";
  Push(TokenKind::kPart, start, 0, coefficient.bytes,
       static_cast<std::uint32_t>(coefficient.value));
  return ReadBody();
}

// 0.5, 0,5 or 1/2 where a coefficient stands; `whole` holds the digits
// before the mark, which is at the reading place.
bool FormulaScanner::FailDecimalFraction(std::size_t dot, std::size_t start, const Digits& whole) {
  const std::size_t mark = at_;
  const Character c = Peek();
  at_ += c.bytes;
  Digits rest;
  if (!ReadDigits(rest)) return false;
  const std::size_t places = std::min<std::size_t>(rest.count, 18);
  std::uint64_t scale = 1;
  for (std::size_t i = 0; i < places; ++i) scale *= 10;
  Fraction f = c.code == '/' ? Fraction{whole.value, rest.value}
                             : Fraction{whole.value * scale + rest.value, scale};
  if (rest.count > 6 || whole.count > 6) f = {};
  return FailFraction(dot, start, mark, f);
}

// A fraction where a coefficient stands: CaSO4.0.5H2O. `f` is its value,
// `digits` where its digits begin, `mark` the character that makes it one
// (the "." of 0.5, the "/" of 1/2, or the "½" itself).
bool FormulaScanner::FailFraction(std::size_t dot, std::size_t digits, std::size_t mark,
                                  Fraction f) {
  const std::string_view typed = text_.substr(digits, at_ - digits);
  Reason reason = Fail(mark) << Named{mark};
  if (PeekAt(mark).bytes == 1 && mark != digits) {
    reason << " makes " << typed << " a fraction";
  } else {
    reason << " is a fraction";
  }
  reason << ", but counts are whole numbers";
  std::string& text = reason.Text();
  const std::size_t plain = text.size();
  text += ": write ";
  if (AppendWholeNumberForm(dot, f, text)) return false;
  text.resize(plain);
  if (dot != kNoDot || HasDot(text_.substr(at_)))
    reason << ": multiply every part by the same number so that all counts are whole";
  return false;
}

// Appends the formula with every part's coefficient multiplied so that the
// fraction in the part after `dot` becomes whole; false when that is not
// simple to say. The reading place is right behind the fraction.
bool FormulaScanner::AppendWholeNumberForm(std::size_t dot, Fraction f, std::string& out) const {
  // A formula of one part has no other part to multiply.
  if (f.denominator == 0 || f.numerator == 0 || text_.size() > 200) return false;
  if (dot == kNoDot && !HasDot(text_.substr(at_))) return false;
  const std::uint64_t common = std::gcd(f.numerator, f.denominator);
  const std::uint64_t factor = f.denominator / common;
  const std::uint64_t own = f.numerator / common;
  if (factor > 20) return false;
  if (dot != kNoDot) {
    if (!MultiplyParts(text_.substr(0, dot), factor, 0, out)) return false;
    out += text_.substr(dot, PeekAt(dot).bytes);
  }
  return MultiplyParts(text_.substr(at_), factor, own, out);
}

}  // namespace pondera::formula_text
