// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/formulareader.h"

#include <algorithm>

#include "core/formula/formulascanner.h"

namespace pondera {

namespace formula_text {

void ReadFormulaInto(std::string_view text, ReadingInto& into) {
  into.tokens.clear();
  into.error.clear();
  into.open.clear();
  into.error_place = 0;
  into.missing_token = 0;
  into.depth = 0;
  FormulaScanner(text, into).Run();
}

void FormulaScanner::Run() {
  if (text_.size() > kMaxFormulaBytes) {
    Fail(0) << "The formula is too long to read";
    return;
  }
  // Every token covers at least one byte of its own, so the tokens never
  // outgrow this, and a long formula's tokens are never copied to a larger
  // list; pages of it that no token reaches are never touched.
  if (out_.tokens.capacity() < text_.size()) out_.tokens.reserve(text_.size());
  SkipBlanks();
  if (at_ == text_.size()) return;
  std::size_t dot = kNoDot;
  for (;;) {
    if (!ReadPart(dot) || at_ == text_.size()) break;
    dot = at_;
    at_ += Peek().bytes;
    SkipBlanks();
  }
}

// Reads digits from the reading place on; false, having failed, when
// ordinary and subscript digits mix.
bool FormulaScanner::ReadDigits(Digits& digits) {
  digits = {};
  const std::size_t start = at_;
  if (!IsDigit(ByteAt(at_))) return ReadSubscripts(digits);
  for (unsigned char b; IsDigit(b = ByteAt(at_)); ++at_) {
    digits.value = std::min<std::uint64_t>(digits.value * 10 + (b - '0'), UINT32_MAX);
    ++digits.count;
  }
  digits.bytes = at_ - start;
  if (ByteAt(at_) >= 0x80 && IsSubscript(Peek().code))
    return Fail(at_) << Named{at_} << " mixes ordinary and subscript digits in one number";
  return true;
}

bool FormulaScanner::ReadSubscripts(Digits& digits) {
  const std::size_t start = at_;
  Character c = Peek();
  if (!IsSubscript(c.code)) return true;
  digits.subscript = true;
  for (; IsSubscript(c.code); c = Peek()) {
    digits.value = std::min<std::uint64_t>(digits.value * 10 + (c.code - 0x2080), UINT32_MAX);
    ++digits.count;
    at_ += c.bytes;
  }
  digits.bytes = at_ - start;
  if (IsDigit(c.code))
    return Fail(at_) << Named{at_} << " mixes ordinary and subscript digits in one number";
  return true;
}

bool FormulaScanner::ReadPart(std::size_t dot) {
  const Character c = Peek();
  if (c.code == kEnd) return Fail(dot) << Named{dot} << " has nothing after it";
  if (IsDot(c.code)) {
    if (dot == kNoDot) return Fail(at_) << Named{at_} << " has nothing before it";
    return Fail(at_) << "Nothing stands between the dots" << At{dot} << " and character "
                     << Decimal{PlaceOf(text_, at_)};
  }
  if (IsDigit(c.code)) return ReadCoefficient(dot);
  const Fraction vulgar = VulgarFractionOf(c.code);
  if (vulgar.denominator != 0) {
    const std::size_t start = at_;
    at_ += c.bytes;
    return FailFraction(dot, start, start, vulgar);
  }
  if (dot != kNoDot) Push(TokenKind::kPart, dot, PeekAt(dot).bytes, 0, 1);
  return ReadBody();
}

// The body of a part: symbols, groups and a charge, up to a dot or the
// end of the text.
bool FormulaScanner::ReadBody() {
  Body body;
  for (;;) {
    if (body.after != After::kCharge && ReadPlainRun(body.after)) body.blank = false;
    // A symbol behind anything but a charge is read at once.
    if (IsCapital(ByteAt(at_)) && body.after != After::kCharge) {
      if (!ReadSymbol(body.after)) return false;
      body.blank = false;
      continue;
    }
    const Character c = Peek();
    if (c.code == kEnd || IsDot(c.code)) break;
    if (c.code == ' ') {
      SkipBlanks();
      body.blank = true;
      continue;
    }
    if (body.after == After::kCharge)
      return Fail(body.charge) << Named{body.charge}
                               << " is not at the end: a charge stands last, behind the whole ion";
    if (!ReadItem(c, body)) return false;
    body.blank = false;
  }
  if (!out_.open.empty()) return FailUnclosed();
  return true;
}

// One symbol, bracket, number or charge at the reading place.
bool FormulaScanner::ReadItem(Character c, Body& body) {
  if (IsCapital(c.code) || IsSmall(c.code)) return ReadSymbol(body.after);
  if (IsOpening(c.code) && !(c.code == '{' && IsBraceCharge())) {
    ReadOpening(body.after);
    return true;
  }
  if (IsClosing(c.code)) return ReadClosing(body.after);
  if (IsDigit(c.code) || IsSubscript(c.code)) return FailNumber(body);
  if (SignOf(c.code) != 0 || c.code == '^' || c.code == '{' || SuperscriptSignOf(c.code) != 0 ||
      SuperscriptDigitOf(c.code) >= 0)
    return ReadChargeAt(body);
  if (VulgarFractionOf(c.code).denominator != 0)
    return Fail(at_) << Named{at_} << " is a fraction, but counts are whole numbers";
  return Fail(at_) << Named{at_} << " is no part of a formula";
}

// A symbol with no count or one or two plain digits behind it; false,
// having read nothing, for any other.
inline bool FormulaScanner::ReadPlainSymbol(After& after) {
  const std::size_t start = at_;
  const std::size_t letters = IsSmall(ByteAt(start + 1)) ? 2 : 1;
  const unsigned char next = ByteAt(start + letters);
  if (next < 0x80 && !IsDigit(next) && !IsSmall(next)) {
    Push(TokenKind::kSymbol, start, letters, 0, 1);
    at_ = start + letters;
    after = After::kItem;
    return true;
  }
  if (!IsDigit(next)) return false;
  const unsigned char second = ByteAt(start + letters + 1);
  const std::size_t digits = IsDigit(second) ? 2 : 1;
  const unsigned char behind = ByteAt(start + letters + digits);
  if (behind >= 0x80 || IsDigit(behind)) return false;
  const std::uint32_t value = digits == 1 ? next - '0' : (next - '0') * 10 + (second - '0');
  Push(TokenKind::kSymbol, start, letters, digits, value);
  at_ = start + letters + digits;
  after = After::kDigits;
  return true;
}

// A closing bracket that closes the open one, with no multiplier or up to
// five plain digits behind it; false, having read nothing, for any other.
inline bool FormulaScanner::ReadPlainClosing(After& after) {
  const std::size_t start = at_;
  if (after == After::kOpen || out_.open.empty()) return false;
  FormulaToken& open = out_.tokens[out_.open.back()];
  if (text_[start] != ClosingOf(text_[open.offset()])) return false;
  std::uint32_t value = 0;
  std::size_t digits = 0;
  for (unsigned char b; digits <= 5 && IsDigit(b = ByteAt(start + 1 + digits)); ++digits)
    value = value * 10 + (b - '0');
  if (digits > 5 || ByteAt(start + 1 + digits) >= 0x80) return false;
  if (digits == 0) value = 1;
  open.set_value(value);
  out_.open.pop_back();
  Push(TokenKind::kClose, start, 1, digits, value);
  at_ = start + 1 + digits;
  after = digits == 0 ? After::kItem : After::kDigits;
  return true;
}

// The run of a body most formulas are made of, read in one loop: symbols
// with no count or one or two plain digits behind them, and round and
// square brackets with a plain multiplier or none. It stops before
// anything else, and before whatever could be a fault, for the steps below
// to read; true when it read something.
bool FormulaScanner::ReadPlainRun(After& after) {
  const std::size_t start = at_;
  for (;;) {
    const unsigned char c = ByteAt(at_);
    if (IsCapital(c)) {
      if (!ReadPlainSymbol(after)) break;
    } else if (c == '(' || c == '[') {
      ReadOpening(after);
    } else if (c == ')' || c == ']') {
      if (!ReadPlainClosing(after)) break;
    } else {
      break;
    }
  }
  return at_ != start;
}

// A number where no count can stand.
bool FormulaScanner::FailNumber(const Body& body) {
  const std::size_t start = at_;
  Digits digits;
  if (!ReadDigits(digits)) return false;
  Reason reason = Fail(start) << "The number " << DigitsAt{start, digits.bytes} << At{start};
  // Blanks behind a coefficient were passed before the body began.
  if (body.blank || (start > 0 && text_[start - 1] == ' '))
    return reason << " follows a blank, so it could count what stands before it or what "
                     "follows: write it right behind what it counts";
  if (body.after == After::kOpen)
    return reason << " has nothing before it to count (isotope labels such as [13C] are not read)";
  return reason << " has nothing before it to count";
}

// A symbol at the reading place and the count behind it.
bool FormulaScanner::ReadSymbol(After& after) {
  return ReadPlainSymbol(after) || ReadOtherSymbol(after);
}

bool FormulaScanner::ReadOtherSymbol(After& after) {
  const std::size_t start = at_;
  std::size_t letters = 1;
  while (IsSmall(ByteAt(start + letters))) ++letters;
  if (letters > 2) {
    const std::size_t shown = std::min<std::size_t>(letters, 12);
    return Fail(start) << '"' << text_.substr(start, shown) << (shown < letters ? "...\"" : "\"")
                       << At{start}
                       << " is no element symbol: a symbol is a capital letter, alone or with "
                          "one small letter";
  }
  at_ += letters;
  Digits count;
  if (!ReadDigits(count)) return false;
  if (count.count > 2)
    return Fail(start + letters) << "The count " << DigitsAt{start + letters, count.bytes}
                                 << At{start + letters} << " is too large: a count is at most 99";
  Push(TokenKind::kSymbol, start, letters, count.bytes,
       count.count == 0 ? 1 : static_cast<std::uint32_t>(count.value));
  after = count.count == 0 ? After::kItem : count.subscript ? After::kSubscripts : After::kDigits;
  return true;
}

void FormulaScanner::ReadOpening(After& after) {
  std::vector<std::uint32_t>& open = out_.open;
  // No more brackets can open than bytes are left, so the list grows once
  // at most, to what this text can need.
  if (open.size() == open.capacity()) open.reserve(open.size() + (text_.size() - at_));
  open.push_back(static_cast<std::uint32_t>(out_.tokens.size()));
  out_.depth = std::max(out_.depth, open.size());
  Push(TokenKind::kOpen, at_, 1, 0, 1);
  ++at_;
  after = After::kOpen;
}

bool FormulaScanner::ReadClosing(After& after) {
  const std::size_t start = at_;
  if (after == After::kOpen) {
    const std::size_t open = out_.tokens.back().offset();
    return Fail(open) << "The brackets \"" << text_[open] << text_[start] << '"' << At{open}
                      << " hold nothing";
  }
  if (out_.open.empty()) return Fail(start) << Named{start} << " closes no bracket";
  FormulaToken& open = out_.tokens[out_.open.back()];
  const char closing = ClosingOf(text_[open.offset()]);
  if (text_[start] != closing)
    return Fail(start) << Named{start} << " does not close the " << Named{open.offset()}
                       << ": write \"" << closing << '"';
  ++at_;
  Digits multiplier;
  const unsigned char next = ByteAt(at_);
  // Most closing brackets have no multiplier or plain digits behind them.
  if ((next >= 0x80 || IsDigit(next)) && !ReadDigits(multiplier)) return false;
  if (multiplier.count > 5)
    return Fail(start + 1) << "The multiplier " << DigitsAt{start + 1, multiplier.bytes}
                           << At{start + 1} << " is too large: a multiplier is at most 99999";
  const auto value =
      multiplier.count == 0 ? std::uint32_t{1} : static_cast<std::uint32_t>(multiplier.value);
  open.set_value(value);
  out_.open.pop_back();
  Push(TokenKind::kClose, start, 1, multiplier.bytes, value);
  after = multiplier.count == 0  ? After::kItem
          : multiplier.subscript ? After::kSubscripts
                                 : After::kDigits;
  return true;
}

bool FormulaScanner::FailUnclosed() {
  const std::size_t open = out_.tokens[out_.open.back()].offset();
  if (at_ == text_.size()) {
    out_.missing_token = TokenNumber(out_.tokens, out_.tokens.size());
    return Fail(open) << Named{open} << " is never closed: add \"" << ClosingOf(text_[open]) << '"';
  }
  return Fail(open) << Named{open} << " is not closed before " << Named{at_};
}

}  // namespace formula_text

FormulaReading ReadFormula(std::string_view text) {
  FormulaReading reading;
  std::vector<std::uint32_t> open;
  formula_text::ReadingInto into{reading.tokens, reading.error, open};
  formula_text::ReadFormulaInto(text, into);
  reading.error_place = into.error_place;
  reading.missing_token = into.missing_token;
  reading.depth = into.depth;
  return reading;
}

std::size_t CharacterPlace(std::string_view text, std::size_t offset) {
  return formula_text::PlaceOf(text, offset);
}

}  // namespace pondera
