// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's rules that hand nothing to a consumer: subscript digits,
// coefficients and the fractions a coefficient may not be, charges'
// notations, and every reason.
#include "core/formula/formulascanner.h"

#include "core/formula/formulafractions.h"
#include "core/numbers/decimaldigits.h"

#include <algorithm>
#include <iterator>

namespace pondera::formula_text {

namespace {

bool IsFractionMark(char32_t c) { return c == '.' || c == ',' || c == '/'; }

// A formula up to this long is rewritten whole in a reason; a longer one
// only in the part at fault, which is easier to find in a line of text.
constexpr std::size_t kWholeRewriteBytes = 60;

// Takes everything a reading hands over: only whether the text reads counts.
struct AcceptingConsumer {
  bool Symbol(std::size_t, std::size_t, std::size_t, std::uint32_t) { return true; }
  bool Open(std::size_t, std::uint32_t& handle) {
    handle = 0;
    return true;
  }
  bool Close(std::uint32_t, std::size_t, std::size_t, std::uint32_t) { return true; }
  bool Part(std::size_t, std::size_t, std::size_t, std::uint32_t) { return true; }
  bool Charge(std::size_t, std::size_t, std::uint32_t, bool) { return true; }
  bool Label(std::size_t, std::size_t, std::uint32_t) { return true; }
};

// Where the part that holds `offset` ends: at the next dot or the end.
std::size_t PartEnd(std::string_view text, std::size_t offset) {
  for (std::size_t i = offset; i < text.size();) {
    const Character c = Decode(text, i);
    if (IsDot(c.code)) return i;
    i += c.bytes;
  }
  return text.size();
}

}  // namespace

// A rewrite is offered only when it reads, so a reason holds no text that
// is not a formula.
bool ReadsWithoutError(std::string_view text, RewriteRoom& room) {
  room.error.clear();
  room.open.clear();
  ScannerState state{room.error, room.open};
  state.suggest = false;
  AcceptingConsumer consumer;
  FormulaScanner<AcceptingConsumer>(text, state, consumer).Run();
  return room.error.empty() && !text.empty();
}

std::string_view ScannerBase::Rewrite(std::size_t from, std::size_t to,
                                      std::string_view replacement) const {
  if (!state_.suggest) return {};
  RewriteRoom& room = Room();
  const auto reads = [&](std::size_t begin, std::size_t end) {
    room.candidate.assign(text_.substr(begin, from - begin));
    room.candidate += replacement;
    room.candidate += text_.substr(to, end - to);
    return ReadsWithoutError(room.candidate, room);
  };
  if (text_.size() <= kWholeRewriteBytes && reads(0, text_.size())) return room.candidate;
  std::size_t begin = part_start_;
  while (begin < from && text_[begin] == ' ') ++begin;
  std::size_t end = PartEnd(text_, to);
  while (end > to && text_[end - 1] == ' ') --end;
  if (reads(begin, end)) return room.candidate;
  // What follows may not read at all: then the part up to the rewrite.
  if (reads(begin, to)) return room.candidate;
  return {};
}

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
ScannerBase::Reason& ScannerBase::Reason::operator<<(ChargeRewrite c) {
  char replacement[24] = "^";
  char* end = numbers_internal::PutDecimal(c.charge.size, replacement + 1);
  *end++ = c.charge.sign > 0 ? '+' : '-';
  const std::string_view rewrite =
      scanner_.Rewrite(c.from, c.to, std::string_view(replacement, end - replacement));
  if (!rewrite.empty()) {
    out_ += ": write ";
    out_ += rewrite;
  } else if (c.charge.size > LargestOfDigits(kMaxChargeDigits)) {
    out_ += ", and a charge is at most ";
    AppendDecimal(out_, LargestOfDigits(kMaxChargeDigits));
  }
  return *this;
}
ScannerBase::Reason& ScannerBase::Reason::operator<<(TooLong t) {
  // 000000 is no large number, but more digits than the reader takes.
  if (t.digits.value <= LargestOfDigits(t.most)) {
    out_ += " has ";
    AppendDecimal(out_, t.digits.count);
    out_ += " digits: ";
    out_ += t.what;
    out_ += " has at most ";
    AppendDecimal(out_, t.most);
    return *this;
  }
  out_ += " is too large: ";
  out_ += t.what;
  out_ += " is at most ";
  AppendDecimal(out_, LargestOfDigits(t.most));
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
  return Reason(state_.error, text_, *this);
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
  RewriteRoom& room = Room();
  room.candidate.clear();
  if (state_.suggest && AppendWholeNumberForm(text_, dot, at_, f, room.candidate) &&
      ReadsWithoutError(room.candidate, room)) {
    text += ": write ";
    text += room.candidate;
    return false;
  }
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

std::size_t ScannerBase::LabelBytes(const Body& body) const {
  std::size_t end = at_;
  const unsigned char first = ByteAt(at_);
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
  return end > at_ && IsCapital(ByteAt(end)) ? end - at_ : 0;
}

bool ScannerBase::ReadMassNumber(std::size_t bytes, std::uint32_t& mass_number) {
  // The digits as ordinary ones, superscripts too; a reason shows the
  // first 64 of a longer number.
  char digits[64];
  std::size_t count = 0;
  for (std::size_t i = at_; i < at_ + bytes;) {
    const Character c = PeekAt(i);
    const int digit = IsDigit(c.code) ? static_cast<int>(c.code - '0') : SuperscriptDigitOf(c.code);
    if (digit >= 0 && count < sizeof digits) digits[count++] = static_cast<char>('0' + digit);
    i += c.bytes;
  }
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
  const std::size_t open = state_.open.back().offset;
  if (text_[start] != ClosingOf(text_[open]))
    return Fail(start) << Named{start} << " does not close the " << Named{open}
                       << ", and the brackets hold nothing";
  if (start == open + 1)
    return Fail(open, 2) << "The brackets \"" << text_[open] << text_[start] << '"' << At{open}
                         << " hold nothing";
  return Fail(open, start + 1 - open)
         << "The brackets " << Named{open} << " and " << Named{start} << " hold nothing";
}

bool ScannerBase::FailUnopened(std::size_t start) {
  return Fail(start) << Named{start} << " closes no bracket";
}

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
    return Fail(start, at_ - start) << Named{start} << " repeats the sign " << Decimal{charge.size}
                                    << " times" << ChargeRewrite{start, at_, charge};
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
// Fe of charge 1+. The likely reading comes first: for a lone element or a
// bracket with one digit (Fe3+, O2-, [Cu(NH3)4]2+) the charge; for a group
// (NH4+, MnO4-) the count with a charge of 1; for more digits (SO42-) the
// last one the charge.
bool ScannerBase::FailAmbiguousSign() {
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
bool ScannerBase::IsTrailingNumberCharge() const {
  if (SignOf(Peek().code) == 0) return false;
  std::size_t i = at_ + Peek().bytes;
  if (!IsDigit(ByteAt(i))) return false;
  while (IsDigit(ByteAt(i))) ++i;
  while (ByteAt(i) == ' ') ++i;
  const Character next = PeekAt(i);
  return next.code == kEnd || IsDot(next.code);
}

bool ScannerBase::FailTrailingNumberCharge() {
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
bool ScannerBase::IsOxidationState() const {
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

bool ScannerBase::FailOxidationState() {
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
