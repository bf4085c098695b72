// SPDX-License-Identifier: GPL-3.0-or-later
// Charges, last in a part: ^2- ^+ {2-} ²⁻ ⁺, and the plain signs of Na+ or
// Fe+++.
#include "core/formula/formulascanner.h"

#include <algorithm>

namespace pondera::formula_text {

// "{2-}" or "{+}" at the reading place.
bool FormulaScanner::IsBraceCharge() const {
  std::size_t i = at_ + 1;
  while (IsDigit(ByteAt(i))) ++i;
  return SignOf(PeekAt(i).code) != 0;
}

// A charge, or what looks like one, at the reading place in a body.
bool FormulaScanner::ReadChargeAt(Body& body) {
  const std::size_t start = at_;
  if (body.blank)
    return Fail(start) << Named{start}
                       << " follows a blank: a charge stands right behind the symbol or bracket it "
                          "belongs to";
  if (body.after == After::kStart || body.after == After::kOpen)
    return Fail(start) << Named{start} << " has nothing before it to charge";
  if (!ReadCharge(body.after)) return false;
  body.charge = start;
  body.after = After::kCharge;
  return true;
}

// A charge at the reading place, behind a symbol or a closing bracket.
bool FormulaScanner::ReadCharge(After after) {
  const std::size_t start = at_;
  const Character c = Peek();
  Charge charge;
  const bool read = SignOf(c.code) != 0              ? ReadSigns(after, charge)
                    : c.code == '^' || c.code == '{' ? ReadCaretCharge(charge)
                                                     : ReadSuperscriptCharge(charge);
  if (!read) return false;
  const char sign = charge.sign > 0 ? '+' : '-';
  if (at_ - start > 15)
    return Fail(start) << "The charge" << At{start} << " is written too long: write ^"
                       << Decimal{charge.size} << sign;
  Push(TokenKind::kCharge, start, at_ - start, 0, static_cast<std::uint32_t>(charge.size),
       charge.sign < 0);
  return true;
}

// Plain signs: Fe+++ is the old way of writing Fe^3+.
bool FormulaScanner::ReadSigns(After after, Charge& charge) {
  const std::size_t start = at_;
  const Character c = Peek();
  if (after == After::kDigits) return FailAmbiguousSign();
  charge.sign = SignOf(c.code);
  charge.size = 0;
  while (Peek().code == c.code) {
    at_ += c.bytes;
    ++charge.size;
  }
  if (charge.size > 4)
    return Fail(start) << Named{start} << " repeats the sign " << Decimal{charge.size}
                       << " times: write ^" << Decimal{charge.size}
                       << (charge.sign > 0 ? '+' : '-');
  return true;
}

// ^2- or {2-}: the caret or brace, digits, a sign, and the brace's "}".
bool FormulaScanner::ReadCaretCharge(Charge& charge) {
  const std::size_t start = at_;
  const bool brace = text_[at_] == '{';
  const std::string_view example = brace ? ", such as {2-} or {+}" : ", such as ^2- or ^+";
  ++at_;
  Digits digits;
  if (!ReadDigits(digits)) return false;
  charge.sign = SignOf(Peek().code);
  if (charge.sign == 0 || digits.subscript)
    return Fail(start) << Named{start} << " needs a charge behind it" << example;
  if (digits.count > 2 || (digits.count > 0 && digits.value == 0))
    return Fail(start) << "The charge" << At{start} << " is "
                       << (digits.value == 0 ? "0" : "too large") << ": a charge is 1 to 99";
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
bool FormulaScanner::ReadSuperscriptCharge(Charge& charge) {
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
  if (digits > 2 || (digits > 0 && value == 0))
    return Fail(start) << "The charge" << At{start} << " is " << (value == 0 ? "0" : "too large")
                       << ": a charge is 1 to 99";
  if (digits > 0) charge.size = value;
  at_ += Peek().bytes;
  return true;
}

// A sign right behind ordinary digits: Fe3+ is a charge of 3+, or three
// Fe of charge 1+.
bool FormulaScanner::FailAmbiguousSign() {
  const FormulaToken& item = out_.tokens.back();
  const std::size_t digits = item.offset() + item.length();
  const std::size_t sign = at_;
  const std::size_t sign_end = at_ + Peek().bytes;
  const std::string_view number = text_.substr(digits, sign - digits);
  const std::string_view sign_text = text_.substr(sign, sign_end - sign);
  // The whole formula when it is short, else what the sign belongs to.
  const bool whole = text_.size() <= 40;
  const std::string_view before =
      whole ? text_.substr(0, digits) : text_.substr(item.offset(), digits - item.offset());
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
