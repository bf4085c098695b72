// SPDX-License-Identifier: GPL-3.0-or-later
// ScannerBase's rules: what cannot begin a part, coefficients and the
// fractions a coefficient may not be, labels' mass numbers, numbers that
// are no count, and brackets that do not pair, with their reasons.
#include "core/formula/formulascanner.h"

#include "core/formula/formulafractions.h"

#include <algorithm>

namespace pondera::formula_text {

namespace {

bool IsFractionMark(char32_t c) { return c == '.' || c == ',' || c == '/'; }

}  // namespace

// What cannot begin a part: the end, a dot, a fraction.
bool ScannerBase::FailPartStart(std::size_t dot) {
  // Run returns early on blank text, so the end of the text is met here only behind a dot, and
  // `dot` is then a real offset to name.
  const Character c = Peek();
  if (c.code == kEnd) return Fail(dot) << Named{dot} << " has nothing after it";
  if (IsDot(c.code)) {
    if (dot == kNoDot) return Fail(at_) << Named{at_} << " has nothing before it";
    return Fail(at_) << "Nothing stands between the dots" << At{dot} << " and character "
                     << Decimal{PlaceOf(text_, at_)};
  }
  // The same offset goes in as digits and mark, so FailFraction words a lone "½" as being a
  // fraction. at_ must pass it first, because the rewrite takes up the text from at_.
  const std::size_t start = at_;
  at_ += c.bytes;
  return FailFraction(dot, start, start, VulgarFractionOf(c.code));
}

// Fractions are looked for before the length and the body, so a coefficient such as 0.5 gets the
// reason about fractions. On success at_ stands at the first character of the body, behind any
// blanks.
bool ScannerBase::ReadCoefficientDigits(std::size_t dot, Digits& coefficient, std::size_t& start) {
  start = at_;
  if (!ReadDigits(coefficient)) return false;
  const std::size_t end = at_;
  const Character next = PeekAt(end);
  // A mark makes a fraction only with an ordinary digit right behind it; otherwise reading goes on
  // with the whole number alone.
  if (IsFractionMark(next.code) && IsDigit(PeekAt(end + next.bytes).code))
    return FailDecimalFraction(dot, start, coefficient);
  const Fraction vulgar = VulgarFractionOf(next.code);
  if (vulgar.denominator != 0) {
    at_ = end + next.bytes;
    // 1½ becomes (1 * 2 + 1) / 2, that is 3/2. Beyond kMostFractionDigits an empty Fraction is
    // passed instead, since ReadDigits caps the value at UINT32_MAX and it may no longer be the
    // number typed.
    const Fraction f = coefficient.count > kMostFractionDigits
                           ? Fraction{}
                           : Fraction{coefficient.value * vulgar.denominator + vulgar.numerator,
                                      vulgar.denominator};
    return FailFraction(dot, start, end, f);
  }
  // The digits are counted because the capped value cannot tell how long the number was; leading
  // zeros count too.
  if (coefficient.count > kMaxCoefficientDigits)
    return Fail(start, coefficient.bytes)
           << "The coefficient " << DigitsAt{start, coefficient.bytes} << At{start}
           << TooLong{coefficient, kMaxCoefficientDigits, "a coefficient"};
  SkipBlanks();
  const Character body = Peek();
  if (body.code == kEnd || IsDot(body.code))
    return Fail(start, coefficient.bytes) << "The number " << DigitsAt{start, coefficient.bytes}
                                          << At{start} << " has nothing to count";
  return true;
}

// 0.5, 0,5 or 1/2 where a coefficient stands; `whole` holds the digits
// before the mark, which is at the reading place.
bool ScannerBase::FailDecimalFraction(std::size_t dot, std::size_t start, const Digits& whole) {
  const std::size_t mark = at_;
  const Character c = Peek();
  at_ += c.bytes;
  Digits rest;
  // at_ now moves behind the whole fraction, where FailFraction expects it; mixed ordinary and
  // subscript digits have already written their own reason.
  if (!ReadDigits(rest)) return false;
  // The cap keeps scale within 64 bits, as 10^18 fits and 10^20 would not.
  const std::size_t places = std::min<std::size_t>(rest.count, 18);
  std::uint64_t scale = 1;
  for (std::size_t i = 0; i < places; ++i) scale *= 10;
  // 0.5 gives (0 * 10 + 5) / 10 and 1/2 gives 1/2; neither is reduced here.
  Fraction f = c.code == '/' ? Fraction{whole.value, rest.value}
                             : Fraction{whole.value * scale + rest.value, scale};
  if (rest.count > kMostFractionDigits || whole.count > kMostFractionDigits) f = {};
  return FailFraction(dot, start, mark, f);
}

// A fraction where a coefficient stands: CaSO4.0.5H2O. `f` is its value,
// `digits` where its digits begin, `mark` the character that makes it one
// (the "." of 0.5, the "/" of 1/2, or the "½" itself).
bool ScannerBase::FailFraction(std::size_t dot, std::size_t digits, std::size_t mark, Fraction f) {
  const std::string_view typed = text_.substr(digits, at_ - digits);
  Reason reason = Fail(mark) << Named{mark};
  // A one-byte mark behind digits is the "." of 0.5 or the "/" of 1/2, so the reason quotes the
  // whole number. In 1½ the mark takes several bytes and is itself named as the fraction.
  if (PeekAt(mark).bytes == 1 && mark != digits) {
    reason << " makes " << typed << " a fraction";
  } else {
    reason << " is a fraction";
  }
  reason << ", but counts are whole numbers";
  std::string& text = reason.Text();
  RewriteRoom& room = Room();
  room.candidate.clear();
  // The rewrite is offered only after it has been read without error. It is built in the room,
  // apart from the reason under way, which is already partly written in the caller's error string.
  if (state_.suggest && AppendWholeNumberForm(text_, dot, at_, f, room.candidate) &&
      ReadsWithoutError(room.candidate, room)) {
    text += ": write ";
    text += room.candidate;
    return false;
  }
  // Multiplying every part helps only where there are several, so a dot must stand before this
  // part or somewhere behind the fraction.
  if (dot != kNoDot || HasDot(text_.substr(at_)))
    reason << ": multiply every part by the same number so that all counts are whole";
  return false;
}

// body.charge is set only once a charge has been read, so ReadBody calls this only in that state.
// Blanks behind the charge are skipped before, and do not fail.
bool ScannerBase::FailNotLast(const Body& body) {
  return Fail(body.charge) << Named{body.charge}
                           << " is not at the end: a charge stands last, behind the whole ion";
}

// A character that begins nothing here.
bool ScannerBase::FailOther(Character c, const Body& body) {
  // ReadItem comes here last, so a digit is neither a count, which ReadSymbol and ReadClosing take
  // with their item, nor a label.
  if (IsDigit(c.code) || IsSubscript(c.code)) return FailNumber(body);
  if (VulgarFractionOf(c.code).denominator != 0)
    return Fail(at_) << Named{at_} << " is a fraction, but counts are whole numbers";
  return Fail(at_) << Named{at_} << " cannot appear in a formula";
}

// Only looks ahead and leaves at_ alone; ReadLabel moves it once the mass number is accepted.
std::size_t ScannerBase::LabelBytes(const Body& body) const {
  std::size_t end = at_;
  const unsigned char first = ByteAt(at_);
  // After::kOpen stands for any opening bracket, so the byte before tells [13C], a label, from
  // (13C), a number out of place.
  const bool in_square_bracket =
      body.after == After::kOpen && !body.blank && at_ > 0 && text_[at_ - 1] == '[';
  if (first == '^' || (IsDigit(first) && in_square_bracket)) {
    if (first == '^') ++end;
    const std::size_t digits = end;
    while (IsDigit(ByteAt(end))) ++end;
    if (end == digits) return 0;
  } else {
    for (Character c = Peek(); SuperscriptDigitOf(c.code) >= 0; c = PeekAt(end)) end += c.bytes;
  }
  // The capital behind the digits tells a label from a charge: "^13C" gives 3 bytes, while "^2+"
  // gives 0 and is left to the charge rules. ReadLabel relies on it, as it reads a symbol next
  // without checking.
  return end > at_ && IsCapital(ByteAt(end)) ? end - at_ : 0;
}

bool ScannerBase::ReadMassNumber(std::size_t bytes, std::uint32_t& mass_number) {
  // The digits as ordinary ones, superscripts too; a reason shows the
  // first 64 of a longer number.
  char digits[64];
  std::size_t count = 0;
  // A caret is no digit and is stepped over; steps go by whole characters because a superscript
  // digit takes several bytes.
  for (std::size_t i = at_; i < at_ + bytes;) {
    const Character c = PeekAt(i);
    const int digit = IsDigit(c.code) ? static_cast<int>(c.code - '0') : SuperscriptDigitOf(c.code);
    if (digit >= 0 && count < sizeof digits) digits[count++] = static_cast<char>('0' + digit);
    i += c.bytes;
  }
  // The reason marks the digits alone, without the caret.
  const std::size_t start = text_[at_] == '^' ? at_ + 1 : at_;
  if (count > kMaxLabelDigits)
    return Fail(start, at_ + bytes - start)
           << "The mass number " << std::string_view(digits, count) << At{start}
           << " is too large: a mass number is at most "
           << Decimal{LargestOfDigits(kMaxLabelDigits)};
  mass_number = 0;
  for (std::size_t i = 0; i < count; ++i)
    mass_number = mass_number * 10 + static_cast<std::uint32_t>(digits[i] - '0');
  return true;
}

// A number where no count can stand.
bool ScannerBase::FailNumber(const Body& body) {
  const std::size_t start = at_;
  Digits digits;
  // Moves at_ behind the number, so the check for "(13C)" below looks at the letter that follows
  // it.
  if (!ReadDigits(digits)) return false;
  Reason reason = Fail(start, digits.bytes)
                  << "The number " << DigitsAt{start, digits.bytes} << At{start};
  // Blanks behind a coefficient were passed before the body began.
  if (body.blank || (start > 0 && text_[start - 1] == ' '))
    return reason << " follows a blank, so it could count what stands before it or what "
                     "follows: write it right behind what it counts";
  reason << " has nothing before it to count";
  // "(13C)": a label meant, in the wrong brackets.
  if (body.after == After::kOpen && IsCapital(ByteAt(at_)))
    reason << ": an isotope label stands in square brackets, as in [13C]";
  return false;
}

bool ScannerBase::FailLongSymbol(std::size_t start, std::size_t letters) {
  // Only the quotation is cut, at 12 letters; the marked range still covers them all.
  const std::size_t shown = std::min<std::size_t>(letters, 12);
  return Fail(start, letters) << '"' << text_.substr(start, shown)
                              << (shown < letters ? "...\"" : "\"") << At{start}
                              << " is not an element symbol: a symbol is a capital letter, alone "
                                 "or with one small letter";
}

bool ScannerBase::FailLongCount(std::size_t start, const Digits& count) {
  return Fail(start, count.bytes) << "The count " << DigitsAt{start, count.bytes} << At{start}
                                  << TooLong{count, kMaxCountDigits, "a count"};
}

bool ScannerBase::FailEmptyBrackets(std::size_t start) {
  // Called only right behind an opening bracket, so the list of open brackets is not empty.
  const std::size_t open = state_.open.back().offset;
  if (text_[start] != ClosingOf(text_[open]))
    return Fail(start) << Named{start} << " does not close the " << Named{open}
                       << ", and the brackets hold nothing";
  // "()" is quoted as a pair; with blanks between, as in "( )", each bracket is named by its own
  // place and the range spans all 3 bytes.
  if (start == open + 1)
    return Fail(open, 2) << "The brackets \"" << text_[open] << text_[start] << '"' << At{open}
                         << " hold nothing";
  return Fail(open, start + 1 - open)
         << "The brackets " << Named{open} << " and " << Named{start} << " hold nothing";
}

bool ScannerBase::FailUnopened(std::size_t start) {
  return Fail(start) << Named{start} << " closes no bracket";
}

// `open` is the innermost open bracket, the only one a closing bracket may match.
bool ScannerBase::FailMismatched(std::size_t start, std::size_t open) {
  return Fail(start) << Named{start} << " does not close the " << Named{open} << ": write \""
                     << ClosingOf(text_[open]) << '"';
}

bool ScannerBase::FailLongMultiplier(std::size_t start, const Digits& multiplier) {
  return Fail(start, multiplier.bytes)
         << "The multiplier " << DigitsAt{start, multiplier.bytes} << At{start}
         << TooLong{multiplier, kMaxMultiplierDigits, "a multiplier"};
}

bool ScannerBase::FailUnclosed() {
  // The innermost open bracket is named: the second one in "Ca((OH".
  const std::size_t open = state_.open.back().offset;
  // Adding the bracket at the end is advised only when the text ends there. Before a dot, the
  // reason names the dot instead, since a group cannot reach across parts.
  if (at_ == text_.size()) {
    state_.unclosed_at_end = true;
    return Fail(open) << Named{open} << " is never closed: add \"" << ClosingOf(text_[open]) << '"';
  }
  return Fail(open) << Named{open} << " is not closed before " << Named{at_};
}

}  // namespace pondera::formula_text
