// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's rules that hand nothing to a consumer: subscript digits,
// coefficients and the fractions a coefficient may not be, charges'
// notations, and every reason.
#include "core/formula/formulascanner.h"

#include "core/formula/formulafractions.h"

namespace pondera::formula_text {

namespace {

bool IsFractionMark(char32_t c) { return c == '.' || c == ',' || c == '/'; }

}  // namespace

ScannerBase::Reason& ScannerBase::Reason::operator<<(Named n) {
  AppendName(out_, text_, n.offset);
  AppendAt(out_, text_, n.offset);
  return *this;
}
ScannerBase::Reason& ScannerBase::Reason::operator<<(At a) {
  AppendAt(out_, text_, a.offset);
  return *this;
}
ScannerBase::Reason& ScannerBase::Reason::operator<<(DigitsAt d) {
  AppendDigits(out_, text_.substr(d.offset, d.bytes));
  return *this;
}
ScannerBase::Reason& ScannerBase::Reason::operator<<(Decimal d) {
  AppendDecimal(out_, d.value);
  return *this;
}

ScannerBase::Reason ScannerBase::Fail(std::size_t offset) {
  return Fail(offset, UserCharacterBytes(text_, offset));
}

ScannerBase::Reason ScannerBase::Fail(std::size_t offset, std::size_t bytes) {
  state_.error.clear();
  state_.error_place = PlaceOf(text_, offset);
  state_.error_offset = offset;
  state_.error_bytes = bytes;
  return Reason(state_.error, text_);
}

bool ScannerBase::ReadSubscripts(Digits& digits) {
  const std::size_t start = at_;
  Character c = Peek();
  if (!IsSubscript(c.code)) return true;
  digits.subscript = true;
  for (; IsSubscript(c.code); c = Peek()) {
    digits.value =
        std::min<std::uint64_t>(digits.value * 10 + (c.code - kSubscriptZero), UINT32_MAX);
    ++digits.count;
    at_ += c.bytes;
  }
  digits.bytes = at_ - start;
  if (IsDigit(c.code)) return FailMixedDigits();
  return true;
}

bool ScannerBase::FailMixedDigits() {
  return Fail(at_) << Named{at_} << " mixes ordinary and subscript digits in one number";
}

// What cannot begin a part: the end, a dot, a fraction.
bool ScannerBase::FailPartStart(std::size_t dot) {
  const Character c = Peek();
  if (c.code == kEnd) return Fail(dot) << Named{dot} << " has nothing after it";
  if (IsDot(c.code)) {
    if (dot == kNoDot) return Fail(at_) << Named{at_} << " has nothing before it";
    return Fail(at_) << "Nothing stands between the dots" << At{dot} << " and character "
                     << Decimal{PlaceOf(text_, at_)};
  }
  const std::size_t start = at_;
  at_ += c.bytes;
  return FailFraction(dot, start, start, VulgarFractionOf(c.code));
}

bool ScannerBase::ReadCoefficientDigits(std::size_t dot, Digits& coefficient, std::size_t& start) {
  start = at_;
  if (!ReadDigits(coefficient)) return false;
  const std::size_t end = at_;
  const Character next = PeekAt(end);
  if (IsFractionMark(next.code) && IsDigit(PeekAt(end + next.bytes).code))
    return FailDecimalFraction(dot, start, coefficient);
  const Fraction vulgar = VulgarFractionOf(next.code);
  if (vulgar.denominator != 0) {
    at_ = end + next.bytes;
    const Fraction f = coefficient.count > kMostFractionDigits
                           ? Fraction{}
                           : Fraction{coefficient.value * vulgar.denominator + vulgar.numerator,
                                      vulgar.denominator};
    return FailFraction(dot, start, end, f);
  }
  if (coefficient.count > kMaxCoefficientDigits)
    return Fail(start, coefficient.bytes)
           << "The coefficient " << DigitsAt{start, coefficient.bytes} << At{start}
           << " is too large: a coefficient is at most "
           << Decimal{LargestOfDigits(kMaxCoefficientDigits)};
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
  if (!ReadDigits(rest)) return false;
  const std::size_t places = std::min<std::size_t>(rest.count, 18);
  std::uint64_t scale = 1;
  for (std::size_t i = 0; i < places; ++i) scale *= 10;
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
  if (PeekAt(mark).bytes == 1 && mark != digits) {
    reason << " makes " << typed << " a fraction";
  } else {
    reason << " is a fraction";
  }
  reason << ", but counts are whole numbers";
  std::string& text = reason.Text();
  const std::size_t plain = text.size();
  text += ": write ";
  if (AppendWholeNumberForm(text_, dot, at_, f, text)) return false;
  text.resize(plain);
  if (dot != kNoDot || HasDot(text_.substr(at_)))
    reason << ": multiply every part by the same number so that all counts are whole";
  return false;
}

bool ScannerBase::FailNotLast(const Body& body) {
  return Fail(body.charge) << Named{body.charge}
                           << " is not at the end: a charge stands last, behind the whole ion";
}

// A character that begins nothing here.
bool ScannerBase::FailOther(Character c, const Body& body) {
  if (IsDigit(c.code) || IsSubscript(c.code)) return FailNumber(body);
  if (VulgarFractionOf(c.code).denominator != 0)
    return Fail(at_) << Named{at_} << " is a fraction, but counts are whole numbers";
  return Fail(at_) << Named{at_} << " cannot appear in a formula";
}

// A number where no count can stand.
bool ScannerBase::FailNumber(const Body& body) {
  const std::size_t start = at_;
  Digits digits;
  if (!ReadDigits(digits)) return false;
  Reason reason = Fail(start, digits.bytes)
                  << "The number " << DigitsAt{start, digits.bytes} << At{start};
  // Blanks behind a coefficient were passed before the body began.
  if (body.blank || (start > 0 && text_[start - 1] == ' '))
    return reason << " follows a blank, so it could count what stands before it or what "
                     "follows: write it right behind what it counts";
  if (body.after == After::kOpen)
    return reason << " has nothing before it to count (isotope labels such as [13C] are not read)";
  return reason << " has nothing before it to count";
}

bool ScannerBase::FailLongSymbol(std::size_t start, std::size_t letters) {
  const std::size_t shown = std::min<std::size_t>(letters, 12);
  return Fail(start, letters) << '"' << text_.substr(start, shown)
                              << (shown < letters ? "...\"" : "\"") << At{start}
                              << " is not an element symbol: a symbol is a capital letter, alone "
                                 "or with one small letter";
}

bool ScannerBase::FailLongCount(std::size_t start, const Digits& count) {
  return Fail(start, count.bytes) << "The count " << DigitsAt{start, count.bytes} << At{start}
                                  << " is too large: a count is at most "
                                  << Decimal{LargestOfDigits(kMaxCountDigits)};
}

bool ScannerBase::FailEmptyBrackets(std::size_t start) {
  const std::size_t open = state_.open.back().offset;
  return Fail(open, start + 1 - open)
         << "The brackets \"" << text_[open] << text_[start] << '"' << At{open} << " hold nothing";
}

bool ScannerBase::FailUnopened(std::size_t start) {
  return Fail(start) << Named{start} << " closes no bracket";
}

bool ScannerBase::FailMismatched(std::size_t start, std::size_t open) {
  return Fail(start) << Named{start} << " does not close the " << Named{open} << ": write \""
                     << ClosingOf(text_[open]) << '"';
}

bool ScannerBase::FailLongMultiplier(std::size_t start, const Digits& multiplier) {
  return Fail(start, multiplier.bytes) << "The multiplier " << DigitsAt{start, multiplier.bytes}
                                       << At{start} << " is too large: a multiplier is at most "
                                       << Decimal{LargestOfDigits(kMaxMultiplierDigits)};
}

bool ScannerBase::FailUnclosed() {
  const std::size_t open = state_.open.back().offset;
  if (at_ == text_.size()) {
    state_.unclosed_at_end = true;
    return Fail(open) << Named{open} << " is never closed: add \"" << ClosingOf(text_[open]) << '"';
  }
  return Fail(open) << Named{open} << " is not closed before " << Named{at_};
}

// "{2-}" or "{+}" at the reading place.
bool ScannerBase::IsBraceCharge() const {
  std::size_t i = at_ + 1;
  while (IsDigit(ByteAt(i))) ++i;
  return SignOf(PeekAt(i).code) != 0;
}

// A charge, or what looks like one, at the reading place in a body.
bool ScannerBase::ReadChargeNotation(const Body& body, Charge& charge) {
  const std::size_t start = at_;
  if (body.blank)
    return Fail(start) << Named{start}
                       << " follows a blank: a charge stands right behind the symbol or bracket it "
                          "belongs to";
  if (body.after == After::kStart || body.after == After::kOpen)
    return Fail(start) << Named{start} << " has nothing before it to charge";
  const Character c = Peek();
  const bool read = SignOf(c.code) != 0              ? ReadSigns(body.after, charge)
                    : c.code == '^' || c.code == '{' ? ReadCaretCharge(charge)
                                                     : ReadSuperscriptCharge(charge);
  if (!read) return false;
  if (at_ - start > kMaxChargeBytes)
    return Fail(start) << "The charge" << At{start} << " is written too long: write ^"
                       << Decimal{charge.size} << (charge.sign > 0 ? '+' : '-');
  return true;
}

// Plain signs: Fe+++ is the old way of writing Fe^3+.
bool ScannerBase::ReadSigns(After after, Charge& charge) {
  const std::size_t start = at_;
  const Character c = Peek();
  if (after == After::kDigits) return FailAmbiguousSign();
  charge.sign = SignOf(c.code);
  charge.size = 0;
  while (Peek().code == c.code) {
    at_ += c.bytes;
    ++charge.size;
  }
  if (charge.size > kMaxRepeatedSigns)
    return Fail(start) << Named{start} << " repeats the sign " << Decimal{charge.size}
                       << " times: write ^" << Decimal{charge.size}
                       << (charge.sign > 0 ? '+' : '-');
  return true;
}

// ^2- or {2-}: the caret or brace, digits, a sign, and the brace's "}".
bool ScannerBase::ReadCaretCharge(Charge& charge) {
  const std::size_t start = at_;
  const bool brace = text_[at_] == '{';
  const std::string_view example = brace ? ", such as {2-} or {+}" : ", such as ^2- or ^+";
  ++at_;
  Digits digits;
  if (!ReadDigits(digits)) return false;
  charge.sign = SignOf(Peek().code);
  if (charge.sign == 0 || digits.subscript)
    return Fail(start) << Named{start} << " needs a charge behind it" << example;
  if (digits.count > kMaxChargeDigits || (digits.count > 0 && digits.value == 0))
    return Fail(start) << "The charge" << At{start} << " is "
                       << (digits.value == 0 ? "0" : "too large") << ": a charge is 1 to "
                       << Decimal{LargestOfDigits(kMaxChargeDigits)};
  if (digits.count > 0) charge.size = digits.value;
  at_ += Peek().bytes;
  if (brace) {
    if (Peek().code != '}')
      return Fail(start) << Named{start} << " begins a charge that needs its \"}\"" << example;
    ++at_;
  }
  return true;
}

// ²⁻ or ⁺: superscript digits and a superscript sign.
bool ScannerBase::ReadSuperscriptCharge(Charge& charge) {
  const std::size_t start = at_;
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (int d; (d = SuperscriptDigitOf(Peek().code)) >= 0; ++digits) {
    value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(d), UINT32_MAX);
    at_ += Peek().bytes;
  }
  charge.sign = SuperscriptSignOf(Peek().code);
  if (charge.sign == 0)
    return Fail(start) << Named{start}
                       << " is a superscript number without a sign: write it with ⁻ or ⁺ for a "
                          "charge, or as an ordinary or subscript digit for a count";
  if (digits > kMaxChargeDigits || (digits > 0 && value == 0))
    return Fail(start) << "The charge" << At{start} << " is " << (value == 0 ? "0" : "too large")
                       << ": a charge is 1 to " << Decimal{LargestOfDigits(kMaxChargeDigits)};
  if (digits > 0) charge.size = value;
  at_ += Peek().bytes;
  return true;
}

// A sign right behind ordinary digits: Fe3+ is a charge of 3+, or three
// Fe of charge 1+.
bool ScannerBase::FailAmbiguousSign() {
  const std::size_t digits = item_offset_ + item_length_;
  const std::size_t sign = at_;
  const std::size_t sign_end = at_ + Peek().bytes;
  const std::string_view number = text_.substr(digits, sign - digits);
  const std::string_view sign_text = text_.substr(sign, sign_end - sign);
  // The whole formula when it is short, else what the sign belongs to.
  const bool whole = text_.size() <= 40;
  const std::string_view before =
      whole ? text_.substr(0, digits) : text_.substr(item_offset_, digits - item_offset_);
  const std::string_view behind = whole ? text_.substr(sign_end) : std::string_view();
  Reason reason = Fail(sign) << Named{sign} << " follows the number " << number
                             << ", so it is unclear whether " << number
                             << " is the charge or a count: write ";
  auto split = [&](std::size_t k) {
    reason << before << number.substr(0, k) << '^' << number.substr(k) << sign_text << behind;
  };
  if (number.size() == 1) {
    split(0);
    reason << " for a charge of " << number << sign_text << ", or ";
    split(1);
    return reason << " for a count of " << number << " and a charge of 1" << sign_text;
  }
  for (std::size_t k = number.size(); k-- > 0;) {
    split(k);
    reason << ", ";
  }
  reason << "or ";
  split(number.size());
  return reason << " (the number behind ^ is the charge)";
}

}  // namespace pondera::formula_text
