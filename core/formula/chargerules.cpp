// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/formulascanner.h"

#include <algorithm>
#include <iterator>

namespace pondera::formula_text {

// "{2-}" or "{+}" at the reading place.
bool ChargeRules::IsBraceCharge() const {
  std::size_t i = at_ + 1;
  while (IsDigit(ByteAt(i))) ++i;
  return SignOf(PeekAt(i).code) != 0;
}

// A charge, or what looks like one, at the reading place in a body.
bool ChargeRules::ReadChargeNotation(const Body& body, Charge& charge) {
  const std::size_t start = at_;
  if (body.blank)
    return Fail(start) << Named{start}
                       << " follows a blank: a charge stands right behind the symbol or bracket it "
                          "belongs to";
  if (body.after == After::kStart || body.after == After::kOpen)
    return Fail(start) << Named{start} << " has nothing before it to charge";
  if (IsTrailingNumberCharge()) return FailTrailingNumberCharge();
  const Character c = Peek();
  const bool read = SignOf(c.code) != 0              ? ReadSigns(body.after, charge)
                    : c.code == '^' || c.code == '{' ? ReadCaretCharge(charge)
                                                     : ReadSuperscriptCharge(charge);
  if (!read) return false;
  if (at_ - start > kMaxChargeBytes)
    return Fail(start, at_ - start) << "The charge" << At{start} << " is written too long"
                                    << ChargeRewrite{start, at_, charge};
  return true;
}

// Plain signs: Fe+++ is the old way of writing Fe^3+.
bool ChargeRules::ReadSigns(After after, Charge& charge) {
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
    return Fail(start, at_ - start) << Named{start} << " repeats the sign " << Decimal{charge.size}
                                    << " times" << ChargeRewrite{start, at_, charge};
  return true;
}

// ^2- or {2-}: the caret or brace, digits, a sign, and the brace's "}".
bool ChargeRules::ReadCaretCharge(Charge& charge) {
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
bool ChargeRules::ReadSuperscriptCharge(Charge& charge) {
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
// Fe of charge 1+. The likely reading comes first: for a lone element or a
// bracket with one digit (Fe3+, O2-, [Cu(NH3)4]2+) the charge; for a group
// (NH4+, MnO4-) the count with a charge of 1; for more digits (SO42-) the
// last one the charge.
bool ChargeRules::FailAmbiguousSign() {
  const std::size_t digits = item_offset_ + item_length_;
  const std::size_t sign = at_;
  const std::size_t sign_end = at_ + Peek().bytes;
  const std::string_view number = text_.substr(digits, sign - digits);
  const std::string_view sign_text = text_.substr(sign, sign_end - sign);
  Reason reason = Fail(sign) << Named{sign} << " follows the number " << number
                             << ", so it is unclear whether " << number
                             << " is the charge or a count";
  if (!state_.suggest) return false;
  // Each reading: how many of the digits stay the count; the rest is the
  // charge. A count has at most five digits, so there are seven readings
  // at most.
  std::size_t counts[kMaxCountDigits + 2];
  std::size_t tried = 0;
  const bool lone = !item_is_symbol_ || item_offset_ == body_start_;
  if (number.size() == 1) {
    counts[tried++] = lone ? 0 : 1;
    counts[tried++] = lone ? 1 : 0;
  } else if (number.size() <= kMaxCountDigits) {
    for (std::size_t k = number.size() - 1; k > 0; --k) counts[tried++] = k;
    counts[tried++] = number.size();
    counts[tried++] = 0;
  }
  char replacement[kMaxCountDigits + 8];
  const auto rewrite = [&](std::size_t k) {
    char* end =
        std::copy(number.begin(), number.begin() + static_cast<std::ptrdiff_t>(k), replacement);
    *end++ = '^';
    end = std::copy(number.begin() + static_cast<std::ptrdiff_t>(k), number.end(), end);
    end = std::copy(sign_text.begin(), sign_text.end(), end);
    return Rewrite(digits, sign_end, std::string_view(replacement, end - replacement));
  };
  // Those that read, then each written out: the list needs its last "or".
  std::size_t reading[kMaxCountDigits + 2];
  std::size_t readings = 0;
  for (std::size_t i = 0; i < tried; ++i)
    if (!rewrite(counts[i]).empty()) reading[readings++] = counts[i];
  for (std::size_t i = 0; i < readings; ++i) {
    const std::size_t k = reading[i];
    reason << (i == 0 ? ": write " : i + 1 == readings ? ", or " : ", ") << rewrite(k);
    if (k == 0) {
      reason << " for a charge of ";
    } else {
      reason << " for a count of " << number.substr(0, k) << " and a charge of ";
    }
    reason << (k == number.size() ? std::string_view("1") : number.substr(k)) << sign_text;
  }
  return false;
}

// A sign with a number behind it, last in its part: Fe+3, SO4-2, NH4+1.
bool ChargeRules::IsTrailingNumberCharge() const {
  if (SignOf(Peek().code) == 0) return false;
  std::size_t i = at_ + Peek().bytes;
  if (!IsDigit(ByteAt(i))) return false;
  while (IsDigit(ByteAt(i))) ++i;
  while (ByteAt(i) == ' ') ++i;
  const Character next = PeekAt(i);
  return next.code == kEnd || IsDot(next.code);
}

bool ChargeRules::FailTrailingNumberCharge() {
  const std::size_t start = at_;
  const std::size_t sign_bytes = Peek().bytes;
  std::size_t end = start + sign_bytes;
  while (IsDigit(ByteAt(end))) ++end;
  const std::string_view number = text_.substr(start + sign_bytes, end - start - sign_bytes);
  Reason reason = Fail(start, end - start)
                  << '"' << text_.substr(start, end - start) << '"' << At{start}
                  << " is a charge with its number behind the sign";
  // A charge has at most two digits: a longer one has no rewrite.
  char replacement[kMaxChargeDigits + 8];
  std::size_t used = 0;
  if (number.size() <= kMaxChargeDigits) {
    replacement[used++] = '^';
    if (number != "1") used += number.copy(replacement + used, number.size());
    used += text_.copy(replacement + used, sign_bytes, start);
  }
  const std::string_view rewrite =
      used > 0 ? Rewrite(start, end, std::string_view(replacement, used)) : std::string_view();
  if (!rewrite.empty()) return reason << ": write " << rewrite;
  return reason << ": the number stands first, as in ^2+ or ^3-";
}

// I to IX in round brackets right behind a symbol, with nothing to
// multiply: Fe(III), Cu(II).
bool ChargeRules::IsOxidationState() const {
  if (!item_is_symbol_ || item_offset_ + item_length_ != at_) return false;
  std::size_t i = at_ + 1;
  while (ByteAt(i) == 'I' || ByteAt(i) == 'V' || ByteAt(i) == 'X') ++i;
  if (ByteAt(i) != ')') return false;
  const std::string_view numeral = text_.substr(at_ + 1, i - at_ - 1);
  static constexpr std::string_view kNumerals[] = {"I",  "II",  "III",  "IV", "V",
                                                   "VI", "VII", "VIII", "IX"};
  if (std::find(std::begin(kNumerals), std::end(kNumerals), numeral) == std::end(kNumerals))
    return false;
  const Character behind = PeekAt(i + 1);
  return !IsDigit(behind.code) && !IsSubscript(behind.code);
}

bool ChargeRules::FailOxidationState() {
  const std::size_t start = at_;
  const std::size_t end = text_.find(')', start) + 1;
  const std::string_view numeral = text_.substr(start + 1, end - start - 2);
  Reason reason = Fail(start, end - start)
                  << '"' << text_.substr(start, end - start) << '"' << At{start}
                  << " is the oxidation state " << numeral << " of "
                  << text_.substr(item_offset_, item_length_)
                  << ", which does not change the molar mass: leave it out";
  const std::string_view rewrite = Rewrite(start, end, "");
  if (!rewrite.empty()) reason << " and write " << rewrite;
  return false;
}

}  // namespace pondera::formula_text
