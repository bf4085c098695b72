// SPDX-License-Identifier: GPL-3.0-or-later
// The formula reader's working state and its steps, shared by the units
// that read each notation: core/formula/formulareader.cpp (parts, symbols, counts
// and brackets), core/formula/formulacharges.cpp (charges) and
// core/formula/formulafractions.cpp (coefficients and the fractions a coefficient
// may not be). It reads into storage its caller keeps, so a caller that
// reads formula after formula allocates nothing once that storage has
// grown. Used only inside core/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/formula/formulareader.h"
#include "core/formula/formulatext.h"

namespace pondera::formula_text {

// A reading written into the caller's storage: the lists of an earlier
// reading are cleared and filled again in place, so that reading formula
// after formula allocates nothing once they have grown, and nothing is
// moved between the reader and the result it fills. `open` holds the
// brackets not yet closed, the reader's only other storage.
struct ReadingInto {
  std::vector<FormulaToken>& tokens;
  std::string& error;
  std::vector<std::uint32_t>& open;
  std::size_t error_place = 0;
  std::int64_t missing_token = 0;
  std::size_t depth = 0;
};

// Reads `text` as ReadFormula does.
void ReadFormulaInto(std::string_view text, ReadingInto& into);

class FormulaScanner {
 public:
  FormulaScanner(std::string_view text, ReadingInto& out) : text_(text), out_(out) {}

  void Run();

 private:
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

  // A reason being written into the reading's error text. It converts to
  // false, what every step returns when it fails.
  class Reason {
   public:
    Reason(std::string& out, std::string_view text) : out_(out), text_(text) {}
    Reason& operator<<(std::string_view s) {
      out_ += s;
      return *this;
    }
    Reason& operator<<(char c) {
      out_ += c;
      return *this;
    }
    Reason& operator<<(Named n) {
      AppendName(out_, text_, n.offset);
      AppendAt(out_, text_, n.offset);
      return *this;
    }
    Reason& operator<<(At a) {
      AppendAt(out_, text_, a.offset);
      return *this;
    }
    Reason& operator<<(DigitsAt d) {
      AppendDigits(out_, text_.substr(d.offset, d.bytes));
      return *this;
    }
    Reason& operator<<(Decimal d) {
      AppendDecimal(out_, d.value);
      return *this;
    }
    std::string& Text() { return out_; }
    operator bool() const { return false; }  // NOLINT: a failed step

   private:
    std::string& out_;
    std::string_view text_;
  };

  Character Peek() const { return Decode(text_, at_); }
  Character PeekAt(std::size_t offset) const { return Decode(text_, offset); }
  unsigned char ByteAt(std::size_t offset) const {
    return offset < text_.size() ? static_cast<unsigned char>(text_[offset]) : 0;
  }

  void SkipBlanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }

  // Starts the reason for a failure at the character at `offset`.
  Reason Fail(std::size_t offset) {
    out_.error.clear();
    out_.error_place = PlaceOf(text_, offset);
    return Reason(out_.error, text_);
  }

  void Push(TokenKind kind, std::size_t offset, std::size_t length, std::size_t digits,
            std::uint32_t value, bool negative = false) {
    out_.tokens.emplace_back(kind, offset, length, digits, value, negative);
  }

  // formulareader.cpp
  bool ReadDigits(Digits& digits);
  bool ReadSubscripts(Digits& digits);
  bool ReadPart(std::size_t dot);
  bool ReadBody();
  bool ReadPlainRun(After& after);
  bool ReadPlainSymbol(After& after);
  bool ReadPlainClosing(After& after);
  bool ReadItem(Character c, Body& body);
  bool FailNumber(const Body& body);
  bool ReadSymbol(After& after);
  bool ReadOtherSymbol(After& after);
  void ReadOpening(After& after);
  bool ReadClosing(After& after);
  bool FailUnclosed();

  // formulacharges.cpp
  bool IsBraceCharge() const;
  bool ReadChargeAt(Body& body);
  bool ReadCharge(After after);
  bool ReadSigns(After after, Charge& charge);
  bool ReadCaretCharge(Charge& charge);
  bool ReadSuperscriptCharge(Charge& charge);
  bool FailAmbiguousSign();

  // formulafractions.cpp
  bool ReadCoefficient(std::size_t dot);
  bool FailDecimalFraction(std::size_t dot, std::size_t start, const Digits& whole);
  bool FailFraction(std::size_t dot, std::size_t digits, std::size_t mark, Fraction f);
  bool AppendWholeNumberForm(std::size_t dot, Fraction f, std::string& out) const;

  std::string_view text_;
  std::size_t at_ = 0;  // the byte being read
  ReadingInto& out_;
};

}  // namespace pondera::formula_text
