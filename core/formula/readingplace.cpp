// SPDX-License-Identifier: GPL-3.0-or-later
// ReadingPlace's parts that are not inline: the reason's pieces, subscript
// digits, and the rewrites a reason offers, each read before it is offered.
#include "core/formula/formulascanner.h"

#include "core/formula/formulafractions.h"
#include "core/numbers/decimaldigits.h"

namespace pondera::formula_text {

namespace {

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
  FormulaScanner<AcceptingConsumer&>(text, state, consumer).Run();
  return room.error.empty() && !text.empty();
}

std::size_t PartStart(std::string_view text, std::size_t offset) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < offset;) {
    const Character c = Decode(text, i);
    i += c.bytes;
    if (IsDot(c.code)) start = i;
  }
  return start;
}

std::string_view RewriteThatReads(std::string_view text, std::size_t part_start, std::size_t from,
                                  std::size_t to, std::string_view replacement, RewriteRoom& room) {
  const auto reads = [&](std::size_t begin, std::size_t end) {
    room.candidate.assign(text.substr(begin, from - begin));
    room.candidate += replacement;
    room.candidate += text.substr(to, end - to);
    return ReadsWithoutError(room.candidate, room);
  };
  if (text.size() <= kWholeRewriteBytes && reads(0, text.size())) return room.candidate;
  std::size_t begin = part_start;
  while (begin < from && text[begin] == ' ') ++begin;
  std::size_t end = PartEnd(text, to);
  while (end > to && text[end - 1] == ' ') --end;
  if (reads(begin, end)) return room.candidate;
  // What follows may not read at all: then the part up to the rewrite.
  if (reads(begin, to)) return room.candidate;
  return {};
}

std::string_view ReadingPlace::Rewrite(std::size_t from, std::size_t to,
                                       std::string_view replacement) const {
  if (!state_.suggest) return {};
  return RewriteThatReads(text_, part_start_, from, to, replacement, Room());
}

std::string_view LabelAsCount(std::string_view text, std::size_t label, std::size_t symbol,
                              RewriteRoom& room) {
  if (label == 0 || SuperscriptDigitOf(Decode(text, label).code) < 0) return {};
  const unsigned char before = static_cast<unsigned char>(text[label - 1]);
  const bool ordinary = IsDigit(before);
  const bool behind_item =
      IsCapital(before) || IsSmall(before) || before == ')' || before == ']' || before == '}';
  const bool behind_subscript = label >= 3 && IsSubscript(Decode(text, label - 3).code);
  if (!ordinary && !behind_item && !behind_subscript) return {};
  // Three bytes for each subscript digit.
  char digits[kMaxLabelDigits * 3];
  std::size_t used = 0;
  for (std::size_t i = label; i < symbol && used + 3 <= sizeof digits;) {
    const Character c = Decode(text, i);
    const int digit = SuperscriptDigitOf(c.code);
    if (ordinary) {
      digits[used++] = static_cast<char>('0' + digit);
    } else {
      // U+2080 + digit, in UTF-8.
      digits[used++] = '\xe2';
      digits[used++] = '\x82';
      digits[used++] = static_cast<char>(0x80 + digit);
    }
    i += c.bytes;
  }
  return RewriteThatReads(text, PartStart(text, label), label, symbol,
                          std::string_view(digits, used), room);
}

ReadingPlace::Reason& ReadingPlace::Reason::operator<<(Named n) {
  AppendName(out_, text_, n.offset);
  AppendAt(out_, text_, n.offset);
  return *this;
}
ReadingPlace::Reason& ReadingPlace::Reason::operator<<(At a) {
  AppendAt(out_, text_, a.offset);
  return *this;
}
ReadingPlace::Reason& ReadingPlace::Reason::operator<<(DigitsAt d) {
  AppendDigits(out_, text_.substr(d.offset, d.bytes));
  return *this;
}
ReadingPlace::Reason& ReadingPlace::Reason::operator<<(Decimal d) {
  AppendDecimal(out_, d.value);
  return *this;
}
ReadingPlace::Reason& ReadingPlace::Reason::operator<<(ChargeRewrite c) {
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
ReadingPlace::Reason& ReadingPlace::Reason::operator<<(TooLong t) {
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

ReadingPlace::Reason ReadingPlace::Fail(std::size_t offset) {
  return Fail(offset, UserCharacterBytes(text_, offset));
}

ReadingPlace::Reason ReadingPlace::Fail(std::size_t offset, std::size_t bytes) {
  state_.error.clear();
  state_.error_place = PlaceOf(text_, offset);
  state_.error_offset = offset;
  state_.error_bytes = bytes;
  return Reason(state_.error, text_, *this);
}

bool ReadingPlace::ReadSubscripts(Digits& digits) {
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

bool ReadingPlace::FailMixedDigits() {
  return Fail(at_) << Named{at_} << " mixes ordinary and subscript digits in one number";
}

}  // namespace pondera::formula_text
