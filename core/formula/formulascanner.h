// SPDX-License-Identifier: GPL-3.0-or-later
// The formula reader's rules, each stated once: parts and their coefficients,
// symbols and their counts, isotope labels, brackets and their multipliers,
// charges, and the reason for the first character that breaks a rule. The
// reader hands what it reads, item by item in the order of the text, to a
// consumer: the one of core/formula/tokencollector.h builds the token list that
// the checklist, the strip, --tokens and the reasons are made from; the
// one-pass sum of core/formula/onepasssum.h adds the molar mass up as it goes.
// A consumer may stop the reading; a reading stopped so has no error of its own.
//
// A consumer has these members; each returns false to stop the reading.
//   bool Symbol(offset, letters, digits, count)    a symbol and its count
//   bool Open(offset, std::uint32_t& handle)       an opening bracket; the
//                                                  handle comes back to Close
//   bool Close(handle, offset, digits, multiplier) its closing bracket
//   bool Part(offset, length, digits, coefficient) a part begins: after a dot
//                                                  (length is the dot's bytes)
//                                                  or with a coefficient
//   bool Charge(offset, length, size, negative)    a charge, last in its part
//   bool Label(offset, length, mass_number)        an isotope label; the
//                                                  symbol it labels follows
// Offsets and lengths are in bytes of the text; digits is the bytes of the
// number behind the notation (0 when none is written, and the number is 1).
// Used only inside core/.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/formula/formulatext.h"
#include "core/formula/formulatoken.h"

namespace pondera::formula_text {

// What a reading leaves besides what its consumer took: the reason it
// stopped, written into the caller's string, and the brackets it had open,
// in the caller's list, so that reading formula after formula allocates
// nothing once they have grown.
struct ScannerState {
  std::string& error;  // empty when the whole text was read
  std::vector<OpenBracket>& open;
  std::size_t error_place = 0;  // 1-based, in characters
  // The bytes of the text the reason names: where they begin and how many
  // (the character at the place, or a whole symbol, number or pair of
  // brackets).
  std::size_t error_offset = 0;
  std::size_t error_bytes = 0;
  bool unclosed_at_end = false;  // a group is left open when the text ends
  bool stopped = false;          // the consumer stopped the reading
  // Reasons offer rewrites of the formula, each read first; the reading of
  // a rewrite offers none of its own.
  bool suggest = true;
  // Where the rewrites are tried; the scanner's own room when null.
  RewriteRoom* rewrites = nullptr;
  std::size_t depth = 0;  // the most brackets open at once
};

// The place in the text and what every rule reads and writes with: the
// characters at the reading place, digits, the reason being written, and
// the rewrites a reason offers. The rules are in the classes below it:
// ChargeRules, ScannerBase, and FormulaScanner, which hands what it reads
// to a consumer.
class ReadingPlace {
 protected:
  static constexpr std::size_t kNoDot = static_cast<std::size_t>(-1);

  // What the last thing read was, for what may follow it.
  enum class After {
    kStart,       // the beginning of a part
    kOpen,        // an opening bracket
    kItem,        // a symbol or a closing bracket, without digits behind
    kDigits,      // ... with ordinary digits behind
    kSubscripts,  // ... with subscript digits behind
    kCharge,
  };

  struct Body {
    After after = After::kStart;
    bool blank = false;      // blanks stand right before the reading place
    std::size_t charge = 0;  // where the charge read begins
  };

  // A run of digits at the reading place: ordinary or subscript, not mixed.
  struct Digits {
    std::size_t bytes = 0;
    std::size_t count = 0;  // digits
    std::uint64_t value = 0;
    bool subscript = false;
  };

  struct Charge {
    std::uint64_t size = 1;
    int sign = 0;
  };

  // What a reason is written from, for Reason's <<.
  struct Named {  // the character at a byte, and its place
    std::size_t offset;
  };
  struct At {  // " at character N"
    std::size_t offset;
  };
  struct DigitsAt {  // digits of the text, subscripts as ordinary ones
    std::size_t offset;
    std::size_t bytes;
  };
  struct Decimal {
    std::uint64_t value;
  };
  // " is too large: a count is at most 99999", or, for a number of more
  // digits than `most` that is not large (000000), " has 6 digits: ...".
  struct TooLong {
    const Digits& digits;
    std::size_t most;
    const char* what;
  };
  // ": write Fe^5+" for the charge written from `from` to `to`, when that
  // reads; else what the charge may be.
  struct ChargeRewrite {
    std::size_t from;
    std::size_t to;
    Charge charge;
  };

  // A reason being written into the reading's error text. It converts to
  // false, what every step returns when it fails.
  class Reason {
   public:
    Reason(std::string& out, std::string_view text, const ReadingPlace& scanner)
        : out_(out), text_(text), scanner_(scanner) {}
    Reason& operator<<(std::string_view s) {
      out_ += s;
      return *this;
    }
    Reason& operator<<(char c) {
      out_ += c;
      return *this;
    }
    Reason& operator<<(Named n);
    Reason& operator<<(At a);
    Reason& operator<<(DigitsAt d);
    Reason& operator<<(Decimal d);
    Reason& operator<<(TooLong t);
    Reason& operator<<(ChargeRewrite c);
    std::string& Text() { return out_; }
    operator bool() const { return false; }  // NOLINT: a failed step

   private:
    std::string& out_;
    std::string_view text_;
    const ReadingPlace& scanner_;
  };

  ReadingPlace(std::string_view text, ScannerState& state) : text_(text), state_(state) {}

  Character Peek() const { return Decode(text_, at_); }
  Character PeekAt(std::size_t offset) const { return Decode(text_, offset); }
  unsigned char ByteAt(std::size_t offset) const {
    return offset < text_.size() ? static_cast<unsigned char>(text_[offset]) : 0;
  }
  void SkipBlanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }

  // Starts the reason for a failure at the character at `offset`, which it
  // names; or at the `bytes` from there.
  Reason Fail(std::size_t offset);
  Reason Fail(std::size_t offset, std::size_t bytes);
  // The consumer stopped the reading.
  bool Stop() {
    state_.stopped = true;
    return false;
  }

  // Reads digits from the reading place on; false, having failed, when
  // ordinary and subscript digits mix.
  bool ReadDigits(Digits& digits) {
    digits = {};
    const std::size_t start = at_;
    const unsigned char first = ByteAt(at_);
    // Only a character of several bytes can be a subscript digit.
    if (!IsDigit(first)) return first < 0x80 || ReadSubscripts(digits);
    for (unsigned char b; IsDigit(b = ByteAt(at_)); ++at_) {
      digits.value = std::min<std::uint64_t>(digits.value * 10 + (b - '0'), UINT32_MAX);
      ++digits.count;
    }
    digits.bytes = at_ - start;
    if (ByteAt(at_) >= 0x80 && IsSubscript(Peek().code)) return FailMixedDigits();
    return true;
  }
  bool ReadSubscripts(Digits& digits);
  bool FailMixedDigits();

  // The last symbol or closing bracket read, for a sign behind its digits.
  void NoteItem(std::size_t offset, std::size_t length, bool symbol) {
    item_offset_ = offset;
    item_length_ = length;
    item_is_symbol_ = symbol;
  }
  // Where the part being read begins (behind its dot), and its body (behind
  // its coefficient).
  void NotePart() { part_start_ = at_; }
  void NoteBody() { body_start_ = at_; }

  // The text with the bytes [from, to) replaced by `replacement`, when it
  // reads without error; else the part it is in, rewritten, or the part up
  // to the rewrite; else empty. A long formula gets only its part.
  std::string_view Rewrite(std::size_t from, std::size_t to, std::string_view replacement) const;
  RewriteRoom& Room() const {
    if (state_.rewrites != nullptr) return *state_.rewrites;
    if (!own_room_) own_room_.emplace();
    return *own_room_;
  }

  std::string_view text_;
  std::size_t at_ = 0;  // the byte being read
  ScannerState& state_;
  // The last symbol or closing bracket read, and the part and body.
  std::size_t item_offset_ = 0;
  std::size_t item_length_ = 0;
  bool item_is_symbol_ = false;
  std::size_t part_start_ = 0;
  std::size_t body_start_ = 0;

 private:
  // Made only when a reason tries a rewrite: a reading is made for every
  // formula, and most read without one.
  mutable std::optional<RewriteRoom> own_room_;
};

// The rules of charges: a sign, signs repeated, a caret or braces with a
// number and a sign, superscripts; and the reasons for what looks like a
// charge and is none (Fe3+, Fe+3, Fe(III)).
class ChargeRules : protected ReadingPlace {
 protected:
  ChargeRules(std::string_view text, ScannerState& state) : ReadingPlace(text, state) {}

  // A charge's notation at the reading place, after `body`: read and
  // checked, up to its end.
  bool IsBraceCharge() const;
  bool ReadChargeNotation(const Body& body, Charge& charge);
  bool ReadSigns(After after, Charge& charge);
  bool ReadCaretCharge(Charge& charge);
  bool ReadSuperscriptCharge(Charge& charge);
  bool FailAmbiguousSign();
  bool IsTrailingNumberCharge() const;
  bool FailTrailingNumberCharge();
  // "(III)" right behind a symbol: an oxidation state, not iodine.
  bool IsOxidationState() const;
  bool FailOxidationState();
};

// The rules that hand nothing to a consumer besides the charges': numbers
// that are no count, coefficients and the fractions a coefficient may not
// be, labels' mass numbers, brackets that do not pair, and their reasons.
// FormulaScanner below adds the rest.
class ScannerBase : protected ChargeRules {
 protected:
  ScannerBase(std::string_view text, ScannerState& state) : ChargeRules(text, state) {}

  bool FailPartStart(std::size_t dot);
  // The coefficient at the reading place, up to the body it counts; false,
  // having failed, when it is no coefficient. `start` is where it began.
  bool ReadCoefficientDigits(std::size_t dot, Digits& coefficient, std::size_t& start);
  bool FailDecimalFraction(std::size_t dot, std::size_t start, const Digits& whole);
  bool FailFraction(std::size_t dot, std::size_t digits, std::size_t mark, Fraction f);
  bool FailNotLast(const Body& body);
  bool FailOther(Character c, const Body& body);
  bool FailNumber(const Body& body);
  bool FailLongSymbol(std::size_t start, std::size_t letters);
  bool FailLongCount(std::size_t start, const Digits& count);
  bool FailEmptyBrackets(std::size_t start);
  bool FailUnopened(std::size_t start);
  bool FailMismatched(std::size_t start, std::size_t open);
  bool FailLongMultiplier(std::size_t start, const Digits& multiplier);
  bool FailUnclosed();

  // The bytes of an isotope label's notation at the reading place, up to
  // the symbol it labels, or 0 when none stands there: a mass number in
  // superscript digits or behind a caret ("¹³C", "^13C") wherever a symbol
  // may stand, or in ordinary digits right inside a square bracket
  // ("[13C]"). A number or a superscript anywhere else reads as it always
  // has, as a coefficient, a count or a charge.
  std::size_t LabelBytes(const Body& body) const;
  // The mass number of the label of `bytes` bytes at the reading place;
  // false, having failed, when it is too long.
  bool ReadMassNumber(std::size_t bytes, std::uint32_t& mass_number);
};

// The reading itself, handing each item to `Consumer`: a reference to the
// caller's consumer, or one the scanner holds itself. One held by value is
// a member beside the reading place, so the compiler knows that what the
// consumer adds up never moves the place, and keeps both in registers.
template <class Consumer>
class FormulaScanner : private ScannerBase {
 public:
  FormulaScanner(std::string_view text, ScannerState& state, Consumer consumer)
      : ScannerBase(text, state), consumer_(std::forward<Consumer>(consumer)) {}

  // The consumer, once the reading is done.
  Consumer& Taken() { return consumer_; }

  void Run() {
    if (text_.size() > kMaxFormulaBytes) {
      Fail(0) << "The formula is too long to read";
      return;
    }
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

 private:
  bool ReadPart(std::size_t dot) {
    NotePart();
    const Character c = Peek();
    if (IsDigit(c.code)) return ReadCoefficient(dot);
    if (c.code == kEnd || IsDot(c.code) ||
        (c.code >= 0x80 && VulgarFractionOf(c.code).denominator != 0))
      return FailPartStart(dot);
    if (dot != kNoDot && !consumer_.Part(dot, PeekAt(dot).bytes, 0, 1)) return Stop();
    return ReadBody();
  }

  bool ReadCoefficient(std::size_t dot) {
    Digits coefficient;
    std::size_t start;
    if (!ReadCoefficientDigits(dot, coefficient, start)) return false;
    if (!consumer_.Part(start, 0, coefficient.bytes, static_cast<std::uint32_t>(coefficient.value)))
      return Stop();
    return ReadBody();
  }

  // The body of a part: symbols, groups and a charge, up to a dot or the
  // end of the text.
  bool ReadBody() {
    NoteBody();
    Body body;
    for (;;) {
      // Most of a body is symbols and brackets, which can stand anywhere
      // but behind a charge; they are told apart by their first byte.
      if (body.after != After::kCharge && IsPlainItem(ByteAt(at_))) {
        if (!ReadPlainItem(body.after)) return false;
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
      if (body.after == After::kCharge) return FailNotLast(body);
      if (!ReadItem(c, body)) return false;
      body.blank = false;
    }
    if (!state_.open.empty()) return FailUnclosed();
    return true;
  }

  static bool IsPlainItem(unsigned char b) {
    return IsCapital(b) || b == '(' || b == '[' || b == ')' || b == ']';
  }
  // The symbol or the round or square bracket at the reading place.
  bool ReadPlainItem(After& after) {
    const unsigned char b = ByteAt(at_);
    if (IsCapital(b)) return ReadSymbol(after);
    return b == '(' || b == '[' ? ReadOpening(after) : ReadClosing(after);
  }

  // One symbol, label, bracket, number or charge at the reading place.
  bool ReadItem(Character c, Body& body) {
    if (IsCapital(c.code) || IsSmall(c.code)) return ReadSymbol(body.after);
    if (const std::size_t label = LabelBytes(body); label != 0) return ReadLabel(label, body.after);
    if (IsOpening(c.code) && !(c.code == '{' && IsBraceCharge())) return ReadOpening(body.after);
    if (IsClosing(c.code)) return ReadClosing(body.after);
    if (IsChargeStart(c.code)) return ReadCharge(body);
    return FailOther(c, body);
  }

  // A symbol at the reading place and the count behind it.
  bool ReadSymbol(After& after) {
    const std::size_t start = at_;
    std::size_t letters = 1;
    while (IsSmall(ByteAt(start + letters))) ++letters;
    if (letters > kMaxSymbolLetters) return FailLongSymbol(start, letters);
    at_ += letters;
    Digits count;
    if (!ReadDigits(count)) return false;
    if (count.count > kMaxCountDigits) return FailLongCount(start + letters, count);
    NoteItem(start, letters, true);
    if (!consumer_.Symbol(start, letters, count.bytes,
                          count.count == 0 ? 1 : static_cast<std::uint32_t>(count.value)))
      return Stop();
    after = count.count == 0 ? After::kItem : count.subscript ? After::kSubscripts : After::kDigits;
    return true;
  }

  // An isotope label and the symbol it labels, with its count.
  bool ReadLabel(std::size_t bytes, After& after) {
    const std::size_t start = at_;
    std::uint32_t mass_number;
    if (!ReadMassNumber(bytes, mass_number)) return false;
    at_ += bytes;
    if (!consumer_.Label(start, bytes, mass_number)) return Stop();
    return ReadSymbol(after);
  }

  bool ReadOpening(After& after) {
    if (after == After::kItem && text_[at_] == '(' && IsOxidationState())
      return FailOxidationState();
    std::vector<OpenBracket>& open = state_.open;
    // No more brackets can open than bytes are left, so the list grows once
    // at most, to what this text can need.
    if (open.size() == open.capacity()) open.reserve(open.size() + (text_.size() - at_));
    std::uint32_t handle = 0;
    if (!consumer_.Open(at_, handle)) return Stop();
    open.push_back({static_cast<std::uint32_t>(at_), handle});
    state_.depth = std::max(state_.depth, open.size());
    ++at_;
    after = After::kOpen;
    return true;
  }

  bool ReadClosing(After& after) {
    const std::size_t start = at_;
    if (after == After::kOpen) return FailEmptyBrackets(start);
    if (state_.open.empty()) return FailUnopened(start);
    const OpenBracket open = state_.open.back();
    if (text_[start] != ClosingOf(text_[open.offset])) return FailMismatched(start, open.offset);
    ++at_;
    Digits multiplier;
    const unsigned char next = ByteAt(at_);
    // Most closing brackets have no multiplier or plain digits behind them.
    if ((next >= 0x80 || IsDigit(next)) && !ReadDigits(multiplier)) return false;
    if (multiplier.count > kMaxMultiplierDigits) return FailLongMultiplier(start + 1, multiplier);
    const auto value =
        multiplier.count == 0 ? std::uint32_t{1} : static_cast<std::uint32_t>(multiplier.value);
    state_.open.pop_back();
    NoteItem(start, 1, false);
    if (!consumer_.Close(open.handle, start, multiplier.bytes, value)) return Stop();
    after = multiplier.count == 0  ? After::kItem
            : multiplier.subscript ? After::kSubscripts
                                   : After::kDigits;
    return true;
  }

  bool ReadCharge(Body& body) {
    const std::size_t start = at_;
    Charge charge;
    if (!ReadChargeNotation(body, charge)) return false;
    if (!consumer_.Charge(start, at_ - start, static_cast<std::uint32_t>(charge.size),
                          charge.sign < 0))
      return Stop();
    body.charge = start;
    body.after = After::kCharge;
    return true;
  }

  Consumer consumer_;
};

// Whether `text` reads without error (its reason offers no rewrites), read
// in `room`'s error and open brackets.
bool ReadsWithoutError(std::string_view text, RewriteRoom& room);

// `text` with its bytes from `from` to `to` replaced by `replacement`, when
// that reads without error: the whole text when it is short, else the part
// from `part_start` that holds the change; empty when neither reads. It is
// written in `room`, and stays there until the room's next use.
std::string_view RewriteThatReads(std::string_view text, std::size_t part_start, std::size_t from,
                                  std::size_t to, std::string_view replacement, RewriteRoom& room);

// H²O: superscript digits right behind a symbol, a closing bracket or a
// count, which name no isotope of the symbol that follows, were most
// likely meant as a count of what stands before them. The formula with
// them read so (H₂O, or H12O behind ordinary digits), when it reads
// without error; else empty. `label` and `symbol` are where the digits
// and that symbol begin; it is written in `room`.
std::string_view LabelAsCount(std::string_view text, std::size_t label, std::size_t symbol,
                              RewriteRoom& room);

// Where the part of `text` that holds `offset` begins: right behind the
// last dot before it, or at 0.
std::size_t PartStart(std::string_view text, std::size_t offset);

}  // namespace pondera::formula_text
