// SPDX-License-Identifier: GPL-3.0-or-later
// Formula text through Evaluate over our periodic.txt, checked against a
// plain, slow reading of the rules written out as a grammar: the same g/mol
// text (the same value, or ERROR! for both), the same token list and
// checklist lines, the same raised error, and the same g/mol text from the
// sum taken in the reading pass wherever it gives one; a reason exactly when there is
// no molar mass, and a role for every character. Evaluating the same text
// twice must give the same result, and one result evaluated into from
// input to input the same as a fresh one. An input with a NUL byte brings
// its own table: the bytes before it are the periodic.txt for that run (odd
// symbols, the same symbol twice, short tables), the bytes after it the
// formula.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/commands/commands.h"
#include "core/table/elementtable.h"
#include "core/table/groupatoms.h"
#include "core/table/isotopetable.h"
#include "core/formula/formula.h"
#include "core/formula/formulareader.h"
#include "core/formula/masses.h"
#include "core/numbers/numbers.h"
#include "fuzz/support.h"

namespace pondera {
namespace {

bool Digit(int c) { return c >= '0' && c <= '9'; }
bool Small(int c) { return c >= 'a' && c <= 'z'; }
bool Capital(int c) { return c >= 'A' && c <= 'Z'; }

// The text as code points. Where no valid UTF-8 sequence begins, the
// bytes up to the first that cannot continue one (at least one) are one
// kNoCharacter. Written out from the table of well-formed sequences, not
// by the engine's decoder.
constexpr int kNoCharacter = -1;
constexpr int kEndOfText = -2;

// How many bytes the sequence led by `b` takes, and the range its second
// byte may lie in; 0 bytes for a byte that leads none.
struct SequenceForm {
  int length;
  int second_low;
  int second_high;
};
SequenceForm FormOf(int b) {
  if (b < 0x80) return {1, 0, 0};
  if (b >= 0xc2 && b <= 0xdf) return {2, 0x80, 0xbf};
  if (b == 0xe0) return {3, 0xa0, 0xbf};
  if (b == 0xed) return {3, 0x80, 0x9f};
  if (b >= 0xe1 && b <= 0xef) return {3, 0x80, 0xbf};
  if (b == 0xf0) return {4, 0x90, 0xbf};
  if (b >= 0xf1 && b <= 0xf3) return {4, 0x80, 0xbf};
  if (b == 0xf4) return {4, 0x80, 0x8f};
  return {0, 0, 0};
}

std::vector<int> CodePoints(const std::string& text) {
  std::vector<int> out;
  for (std::size_t i = 0; i < text.size();) {
    const int b = static_cast<unsigned char>(text[i]);
    const SequenceForm form = FormOf(b);
    if (form.length == 1) {
      out.push_back(b);
      ++i;
      continue;
    }
    int value = form.length == 2 ? b & 0x1f : form.length == 3 ? b & 0x0f : b & 0x07;
    std::size_t taken = 1;
    while (form.length > 0 && taken < static_cast<std::size_t>(form.length) &&
           i + taken < text.size()) {
      const int next = static_cast<unsigned char>(text[i + taken]);
      const int low = taken == 1 ? form.second_low : 0x80;
      const int high = taken == 1 ? form.second_high : 0xbf;
      if (next < low || next > high) break;
      value = value * 64 + (next & 0x3f);
      ++taken;
    }
    const bool whole = form.length > 0 && taken == static_cast<std::size_t>(form.length);
    out.push_back(whole ? value : kNoCharacter);
    i += taken;
  }
  return out;
}

bool Dot(int c) {
  return c == '.' || c == '*' || c == 0xb7 || c == 0x22c5 || c == 0x2022 || c == 0x2219;
}
bool Subscript(int c) { return c >= 0x2080 && c <= 0x2089; }
bool Opening(int c) { return c == '(' || c == '[' || c == '{'; }
bool Closing(int c) { return c == ')' || c == ']' || c == '}'; }
int Partner(int c) { return c == '(' ? ')' : c == '[' ? ']' : '}'; }
int Sign(int c) { return c == '+' ? 1 : (c == '-' || c == 0x2212) ? -1 : 0; }
int SuperscriptSign(int c) { return c == 0x207a ? 1 : c == 0x207b ? -1 : 0; }
int SuperscriptDigit(int c) {
  const int table[10] = {0x2070, 0xb9, 0xb2, 0xb3, 0x2074, 0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
  for (int d = 0; d < 10; ++d)
    if (table[d] == c) return d;
  return -1;
}
bool VulgarFraction(int c) { return (c >= 0xbc && c <= 0xbe) || (c >= 0x2150 && c <= 0x215e); }

// The reading rules as a grammar, by recursive descent, giving the token
// list or nothing:
//   formula := blanks part (blanks dot blanks part)* blanks
//   part    := [coefficient blanks] units [charge]
//   units   := (blanks? (label? symbol count? | open units close multiplier?))+
//   label   := "^" digits | superscript digits | digits, first in "[ ]"
// where blanks may stand before a symbol, a label, a bracket, a dot or the
// end, and a label is a label only with a capital letter right behind it.
class ModelReader {
 public:
  explicit ModelReader(const std::string& text) : c_(CodePoints(text)) {}

  // False when the text does not read.
  bool Read(std::vector<std::string>& tokens) {
    tokens_ = &tokens;
    Blanks();
    if (At() == kEndOfText) return true;
    for (bool first = true;; first = false) {
      if (!Part(first)) return false;
      Blanks();
      if (At() == kEndOfText) return true;
      ++i_;  // a part ends at a dot or the end
      Blanks();
    }
  }

  std::size_t Characters() const { return c_.size(); }

 private:
  int At(std::size_t k = 0) const { return i_ + k < c_.size() ? c_[i_ + k] : kEndOfText; }
  bool Blanks() {
    const std::size_t start = i_;
    while (At() == ' ') ++i_;
    return i_ != start;
  }
  void Emit(std::string token) { tokens_->push_back(std::move(token)); }

  // Digits of one kind, at most `most`; "" when there are none. False when
  // ordinary and subscript digits mix, or there are too many.
  bool Number(std::size_t most, std::string& digits, bool& subscript) {
    digits.clear();
    subscript = Subscript(At());
    while (Digit(At()) || Subscript(At())) {
      if (Subscript(At()) != subscript) return false;
      digits += static_cast<char>(subscript ? '0' + (At() - 0x2080) : At());
      ++i_;
    }
    return digits.size() <= most;
  }

  bool Part(bool first) {
    std::string coefficient;
    if (Digit(At())) {
      bool subscript;
      if (!Number(5, coefficient, subscript)) return false;
      if ((At() == '.' || At() == ',' || At() == '/') && Digit(At(1))) return false;
      if (VulgarFraction(At())) return false;
      Blanks();
    }
    const bool group = !first || !coefficient.empty();
    if (group) Emit("(");
    if (!Units(0)) return false;
    if (group) {
      Emit(")");
      Emit(coefficient.empty() ? "1" : coefficient);
    }
    return true;
  }

  // A mass number at the reading place, before a capital letter: "^13",
  // "¹³", or, where `bracket` says it stands first in square brackets,
  // "13". Emits it and returns true; false, having read nothing, where
  // there is none; `bad` when it is too long.
  bool Label(bool bracket, bool& bad) {
    std::size_t k = At() == '^' ? 1 : 0;
    std::string digits;
    const bool superscript = k == 0 && SuperscriptDigit(At()) >= 0;
    if (k == 0 && !superscript && !(bracket && Digit(At()))) return false;
    for (;; ++k) {
      const int c = At(k);
      if (superscript && SuperscriptDigit(c) >= 0) {
        digits += static_cast<char>('0' + SuperscriptDigit(c));
      } else if (!superscript && Digit(c)) {
        digits += static_cast<char>(c);
      } else {
        break;
      }
    }
    if (digits.empty() || !Capital(At(k))) return false;
    if (digits.size() > 3) {
      bad = true;
      return false;
    }
    i_ += k;
    Emit("^" + std::to_string(std::stoi(digits)));
    return true;
  }

  // Units up to the `closing` bracket (taken), or, for 0, up to a dot or
  // the end, with a charge allowed last.
  bool Units(int closing) {
    int units = 0;
    enum { kNothing, kPlain, kDigits, kSubscripts } last = kNothing;
    bool bare_symbol = false;  // the last unit is a symbol with no count
    for (;;) {
      const bool blank = Blanks();
      bool bad_label = false;
      if (Label(closing == ']' && units == 0 && !blank, bad_label)) {
        // The symbol it labels follows at once.
      } else if (bad_label) {
        return false;
      }
      const int c = At();
      if (c == kEndOfText || Dot(c)) return closing == 0 && units > 0;
      if (Capital(c) || Small(c)) {
        std::string symbol(1, static_cast<char>(c));
        ++i_;
        if (Small(At())) {
          symbol += static_cast<char>(At());
          ++i_;
        }
        if (Small(At())) return false;
        std::string count;
        bool subscript;
        if (!Number(5, count, subscript)) return false;
        Emit(count + symbol);
        last = count.empty() ? kPlain : subscript ? kSubscripts : kDigits;
        bare_symbol = count.empty();
        ++units;
        continue;
      } else if (c == '(' && bare_symbol && !blank && RomanNumeralInBrackets()) {
        return false;  // Fe(III) names iron's oxidation state, not iodine
      } else if (Opening(c) && !(c == '{' && BraceCharge())) {
        ++i_;
        Emit(std::string(1, static_cast<char>(c)));
        if (!Units(Partner(c))) return false;
        Emit(std::string(1, static_cast<char>(Partner(c))));
        std::string multiplier;
        bool subscript;
        if (!Number(5, multiplier, subscript)) return false;
        Emit(multiplier.empty() ? "1" : multiplier);
        last = multiplier.empty() ? kPlain : subscript ? kSubscripts : kDigits;
        bare_symbol = false;
      } else if (Closing(c)) {
        ++i_;
        return c == closing && units > 0;
      } else if (closing == 0 && units > 0 && !blank &&
                 (Sign(c) != 0 || c == '^' || c == '{' || SuperscriptSign(c) != 0 ||
                  SuperscriptDigit(c) >= 0)) {
        if (Sign(c) != 0 && last == kDigits) return false;
        if (!Charge()) return false;
        Blanks();
        return At() == kEndOfText || Dot(At());
      } else {
        return false;
      }
      ++units;
    }
  }

  // "(I)" to "(IX)" here with no number behind it.
  bool RomanNumeralInBrackets() const {
    std::string numeral;
    std::size_t k = 1;
    for (; At(k) == 'I' || At(k) == 'V' || At(k) == 'X'; ++k) numeral += static_cast<char>(At(k));
    if (At(k) != ')' || Digit(At(k + 1)) || Subscript(At(k + 1))) return false;
    for (const char* roman : {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"})
      if (numeral == roman) return true;
    return false;
  }

  bool BraceCharge() const {
    std::size_t k = 1;
    while (Digit(At(k))) ++k;
    return Sign(At(k)) != 0;
  }

  bool Charge() {
    const int c = At();
    int size = 1;
    int sign = 0;
    if (Sign(c) != 0) {
      sign = Sign(c);
      size = 0;
      while (At() == c) ++i_, ++size;
      if (size > 4) return false;
    } else if (c == '^' || c == '{') {
      ++i_;
      std::string digits;
      while (Digit(At())) digits += static_cast<char>(At()), ++i_;
      sign = Sign(At());
      if (sign == 0 || digits.size() > 2 || (!digits.empty() && std::stoi(digits) == 0))
        return false;
      if (!digits.empty()) size = std::stoi(digits);
      ++i_;
      if (c == '{' && At() != '}') return false;
      if (c == '{') ++i_;
    } else {
      int value = 0;
      int digits = 0;
      for (; SuperscriptDigit(At()) >= 0; ++i_, ++digits)
        value = std::min(value * 10 + SuperscriptDigit(At()), 1000);
      sign = SuperscriptSign(At());
      if (sign == 0 || digits > 2 || (digits > 0 && value == 0)) return false;
      if (digits > 0) size = value;
      ++i_;
    }
    Emit("^" + std::to_string(size) + (sign > 0 ? "+" : "-"));
    return true;
  }

  std::vector<int> c_;
  std::size_t i_ = 0;
  std::vector<std::string>* tokens_ = nullptr;
};

// A count as its true value, or "does not fit in 64 bits".
struct BigCount {
  std::uint64_t value = 0;
  bool Huge = false;
  bool Zero() const { return !Huge && value == 0; }
};

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

BigCount Times(BigCount a, std::uint64_t m) {
  if (a.Zero() || m == 0) return {};
  if (a.Huge || a.value > kMax / m) return {0, true};
  return {a.value * m, false};
}

BigCount Plus(BigCount a, BigCount b) {
  if (a.Huge || b.Huge || b.value > kMax - a.value) return {0, true};
  return {a.value + b.value, false};
}

using BigCounts = std::vector<BigCount>;
// Beyond the rows: the electrons that negative charges add and positive
// ones take away, then the labelled atoms, a counter for each isotope in
// the order first met, the lists growing as they come.
constexpr std::size_t kAdded = ElementTable::kMaxRows + 1;
constexpr std::size_t kRemoved = ElementTable::kMaxRows + 2;
constexpr std::size_t kCounters = ElementTable::kMaxRows + 3;

// The evaluator level by level: atoms count into the counters a level is
// given; a nested level is given counters of the level's own, which then go
// into the level's counters times the group's multiplier.
class ModelEvaluator {
 public:
  ModelEvaluator(std::vector<std::string> tokens, const ElementTable& table,
                 const IsotopeTable& isotopes)
      : tokens_(std::move(tokens)), table_(table), isotopes_(isotopes) {}

  bool Error = false;
  std::size_t Pos = 1;

  StoredReal Level(BigCounts& counts) {
    std::string last;
    BigCounts own(kCounters);
    StoredReal weight;
    for (;;) {
      const std::string token = Pos <= tokens_.size() ? tokens_[Pos - 1] : std::string();
      if (token.empty() || Error || last == ")" || last == "]" || last == "}") break;
      last = token;
      if (token == ")" || token == "]" || token == "}") {
        ++Pos;
        continue;
      }
      if (token[0] == '^' && Digit(token.back())) {
        // A label: the symbol behind it is that isotope.
        ++Pos;
        const std::string symbol = Pos <= tokens_.size() ? tokens_[Pos - 1] : std::string();
        ++Pos;
        weight = AddIsotope(symbol, std::stoi(token.substr(1)), counts, weight);
        continue;
      }
      if (token[0] == '^') {
        ++Pos;
        const bool negative = token.back() == '-';
        const std::uint64_t size = std::stoull(token.substr(1, token.size() - 2));
        const Extended electron(kElectronMolarMass);
        weight = StoredReal((negative ? electron : -electron) * Extended(size) + Extended(weight));
        const std::size_t slot = negative ? kAdded : kRemoved;
        counts[slot] = Plus(counts[slot], {size, false});
        continue;
      }
      if (token == "(" || token == "[" || token == "{") {
        ++Pos;
        const StoredReal group = Level(own);
        // The rules let an enclosing level still take its multiplier after
        // an error, or the whole evaluation end at once; the evaluator ends.
        if (Error) return weight;
        const std::string m = Pos <= tokens_.size() ? tokens_[Pos - 1] : std::string();
        ++Pos;
        std::uint64_t multiplier = 0;
        bool number = !m.empty();
        for (char c : m) {
          const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
          if (!Digit(c) || multiplier > (kMax - digit) / 10) {
            number = false;
            break;
          }
          multiplier = multiplier * 10 + digit;
        }
        if (!number) {
          Error = true;
          continue;
        }
        if (counts.size() < own.size()) counts.resize(own.size());
        for (std::size_t i = 1; i < own.size(); ++i) {
          counts[i] = Plus(counts[i], Times(own[i], multiplier));
          own[i] = {};
        }
        weight = StoredReal(Extended(group) * Extended(multiplier) + Extended(weight));
        continue;
      }
      const std::string padded = token + " ";
      ++Pos;
      std::uint64_t count = 1;
      std::size_t at = 0;
      while (Digit(padded[at])) ++at;
      if (at > 0) count = std::stoull(padded.substr(0, at));
      if (padded.size() < at + 2) {
        Error = true;
        continue;
      }
      const std::string symbol = padded.substr(at, 2);
      bool matched = false;
      for (int i = 1; i <= table_.RowCount(); ++i) {
        if (table_.Row(i).symbol != symbol) continue;
        matched = true;
        counts[i] = Plus(counts[i], {count, false});
        weight = StoredReal(Extended(table_.Row(i).weight) * Extended(count) + Extended(weight));
      }
      // D and T, where no row has that symbol, are hydrogen's isotopes.
      if (!matched && (symbol == "D " || symbol == "T ") && FirstRow("H ") != 0) {
        weight = AddIsotope(padded.substr(0, at) + "H", symbol == "D " ? 2 : 3, counts, weight);
        continue;
      }
      if (!matched) Error = true;
    }
    return weight;
  }

 private:
  int FirstRow(const std::string& symbol) const {
    for (int i = 1; i <= table_.RowCount(); ++i)
      if (table_.Row(i).symbol == symbol) return i;
    return 0;
  }

  // The token `symbol` ("2C": its count, then its letters) as atoms of the
  // isotope `mass_number`: the first row of that symbol, an element's,
  // weighed at the isotope table's mass.
  StoredReal AddIsotope(const std::string& symbol, int mass_number, BigCounts& counts,
                        StoredReal weight) {
    std::size_t at = 0;
    while (at < symbol.size() && Digit(symbol[at])) ++at;
    const std::uint64_t count = at == 0 ? 1 : std::stoull(symbol.substr(0, at));
    std::string letters = symbol.substr(at);
    letters.resize(2, ' ');
    const int row = FirstRow(letters);
    if (row == 0) {
      Error = true;
      return weight;
    }
    const std::string_view element = ElementSymbolOf(table_.Row(row));
    const Isotope* isotope = element.empty() ? nullptr : isotopes_.Find(element, mass_number);
    if (isotope == nullptr) {
      Error = true;
      return weight;
    }
    const auto [kept, added] =
        isotope_slots_.try_emplace(std::pair(row, mass_number), kCounters + isotope_slots_.size());
    const std::size_t slot = kept->second;
    if (counts.size() <= slot) counts.resize(slot + 1);
    counts[slot] = Plus(counts[slot], {count, false});
    return StoredReal(Extended(StoredReal(isotope->mass)) * Extended(count) + Extended(weight));
  }

  std::vector<std::string> tokens_;
  const ElementTable& table_;
  const IsotopeTable& isotopes_;

 public:
  // Each isotope's counter, by row and mass number.
  std::map<std::pair<int, int>, std::size_t> isotope_slots_;
};

struct Outcome {
  std::string molar_mass;
  std::vector<std::string> lines;
  bool raised = false;
  std::string tokens;

  bool operator==(const Outcome&) const = default;
};

// What the g/mol field and the checklist show for `text`, by the rules.
Outcome Expected(const std::string& text, const ElementTable& table, const IsotopeTable& isotopes) {
  Outcome out;
  std::vector<std::string> tokens;
  if (!ModelReader(text).Read(tokens) || tokens.empty()) {
    out.molar_mass = kErrorText;
    return out;
  }
  for (const std::string& token : tokens) out.tokens += (out.tokens.empty() ? "" : " ") + token;
  ModelEvaluator eval(tokens, table, isotopes);
  BigCounts counts(kCounters);
  StoredReal mass;
  try {
    mass = eval.Level(counts);
  } catch (const FloatOverflowError&) {
    // A raised error ends Evaluate without a result.
    out.raised = true;
    out.tokens.clear();
    return out;
  }
  BigCount total;
  for (int i = 1; i <= ElementTable::kMaxRows; ++i) total = Plus(total, counts[i]);
  for (std::size_t i = kCounters; i < counts.size(); ++i) total = Plus(total, counts[i]);
  const BigCount added = counts[kAdded];
  const BigCount removed = counts[kRemoved];
  constexpr std::uint64_t kMaxCharge = std::numeric_limits<std::int64_t>::max();
  const bool charge_fits =
      !added.Huge && !removed.Huge &&
      (added.value > removed.value ? added.value - removed.value : removed.value - added.value) <=
          kMaxCharge;
  if (eval.Error || total.Huge || !charge_fits || Extended(mass) < kMinimumMolarMass) {
    out.molar_mass = kErrorText;
    return out;
  }
  out.lines.push_back("Total: " + std::to_string(total.value) + " atoms/groups");
  if (added.value != removed.value) {
    out.lines.push_back("Charge: " +
                        std::to_string(added.value > removed.value ? added.value - removed.value
                                                                   : removed.value - added.value) +
                        (added.value > removed.value ? "-" : "+"));
  }
  out.lines.push_back(" ");
  // Each row's labelled atoms follow it, by mass number: "2 [2H] ( Hydrogen)".
  for (int i = 1; i <= ElementTable::kMaxRows; ++i) {
    if (!counts[i].Zero()) {
      out.lines.push_back(std::to_string(counts[i].value) + " " + table.Row(i).symbol + " (" +
                          table.Row(i).name + ")");
    }
    for (const auto& [isotope, slot] : eval.isotope_slots_) {
      if (isotope.first != i || slot >= counts.size() || counts[slot].Zero()) continue;
      out.lines.push_back(
          std::to_string(counts[slot].value) + " [" + std::to_string(isotope.second) +
          std::string(ElementSymbolOf(table.Row(i))) + "] (" + table.Row(i).name + ")");
    }
  }
  out.molar_mass = FormatFixed(Extended(mass), 2);
  return out;
}

Outcome Actual(const std::string& text, const ElementTable& table, const IsotopeTable& isotopes) {
  Outcome out;
  try {
    const FormulaResult result = Evaluate(text, table, isotopes);
    // What a formula that does not read leaves is the reader's own matter.
    if (result.status != FormulaStatus::kUnreadable) out.tokens = TokenList(text, result);
    out.molar_mass = MolarMassText(result);
    out.lines = result.checklist;
    if (!result.HasMolarMass() && !result.checklist.empty())
      Broken("checklist lines without a molar mass");
    if (result.HasMolarMass() != result.reason.empty())
      Broken("a reason with a molar mass, or none without");
    if (result.reason_place > ModelReader(text).Characters()) Broken("a reason beyond the text");
  } catch (const FloatOverflowError&) {
    out.raised = true;
  }
  return out;
}

// One result evaluated into from input to input, as pondera-calc reuses
// it, must come out as a fresh evaluation does; every other input leaves
// its checklist out.
void CheckReused(const std::string& text, const ElementTable& table, const IsotopeTable& isotopes) {
  static FormulaEngine engine;
  static FormulaResult reused;
  static bool checklist = false;
  checklist = !checklist;
  FormulaResult fresh;
  bool fresh_raised = false;
  try {
    fresh = Evaluate(text, table, isotopes);
  } catch (const FloatOverflowError&) {
    fresh_raised = true;
  }
  bool raised = false;
  try {
    engine.EvaluateInto(text, table, isotopes, EvaluationParts{.checklist = checklist}, reused);
  } catch (const FloatOverflowError&) {
    raised = true;
  }
  if (raised != fresh_raised) Broken("EvaluateInto and Evaluate differ in raising");
  if (raised) return;
  if (reused.status != fresh.status || reused.reason != fresh.reason ||
      reused.reason_place != fresh.reason_place || reused.bad_token != fresh.bad_token ||
      TokenList(text, reused) != TokenList(text, fresh) ||
      !(reused.molar_mass == fresh.molar_mass) || reused.counts != fresh.counts ||
      reused.charge != fresh.charge || reused.isotopes != fresh.isotopes)
    Broken("a reused result differs from a fresh one");
  if (reused.checklist != (checklist ? fresh.checklist : std::vector<std::string>()))
    Broken("a reused result's checklist differs from a fresh one's");
}

// The molar mass summed in the pass that reads the text, where it gives
// one, is the rules' molar mass.
void CheckSummed(const std::string& text, const ElementTable& table, const Outcome& expected) {
  static FormulaEngine engine;
  const std::optional<StoredReal> summed = engine.SummedMolarMass(text, table);
  if (!summed) return;
  if (expected.raised || expected.molar_mass != FormatFixed(Extended(*summed), 2))
    Broken("the one-pass sum differs from the rules",
           "summed " + FormatFixed(Extended(*summed), 2) + ", expected " + expected.molar_mass);
}

// The rows counted in the pass that reads the text, where it gives them,
// are the full evaluation's named rows with atoms and their counts, in the
// same order, with its molar mass and charge; and where they give exact
// masses, those are the full path's, bit for bit.
void CheckSummedAtoms(const std::string& text, const ElementTable& table,
                      const IsotopeTable& isotopes) {
  static FormulaEngine engine;
  static SummedAtoms summed;
  if (!engine.SumAtoms(text, table, summed)) return;
  FormulaResult full;
  try {
    full = Evaluate(text, table, isotopes);
  } catch (const FloatOverflowError&) {
    Broken("the one pass counted atoms of a formula whose full evaluation raises");
  }
  if (!full.HasMolarMass() || !Extended(summed.molar_mass).SameAs(Extended(full.molar_mass)))
    Broken("the one pass's molar mass with atoms differs from the full evaluation's");
  std::size_t i = 0;
  bool same = summed.charge == full.charge;
  for (const std::uint8_t row : full.NamedRows()) {
    if (full.counts[row] == 0) continue;
    same = same && i < summed.Rows().size() && summed.Rows()[i].row == row &&
           summed.Rows()[i].count == full.counts[row];
    ++i;
  }
  if (!same || i != summed.Rows().size())
    Broken("the one pass's rows differ from the full evaluation's");
  ExactMasses masses;
  if (!ExactMassesOfRows(summed.Rows(), summed.charge, RowIsotopes(table, isotopes), masses))
    return;
  const ExactMasses expected = ExactMassesOf(AtomsOf(full, table), isotopes);
  if (!expected.HasMasses() || !masses.monoisotopic.SameAs(expected.monoisotopic) ||
      !masses.most_abundant.SameAs(expected.most_abundant) || masses.nominal != expected.nominal)
    Broken("the exact masses of the rows differ from those of the atoms",
           ExactMassText(masses.monoisotopic) + " against " +
               (expected.HasMasses() ? ExactMassText(expected.monoisotopic) : expected.reason));
}

std::string Describe(const Outcome& o) {
  std::string s =
      "list [" + o.tokens + "] g/mol [" + o.molar_mass + "]" + (o.raised ? " raised" : "") + "\n";
  for (const std::string& line : o.lines) s += "  [" + line + "]\n";
  return s;
}

}  // namespace
}  // namespace pondera

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pondera;
  // The model reads by recursion; longer texts are for the limits tests.
  if (size > 8192) return 0;
  static const ElementTable ours = [] {
    ElementTable table;
    table.LoadFile(PONDERA_PERIODIC_TXT);
    return table;
  }();
  static const IsotopeTable isotopes = [] {
    IsotopeTable table;
    table.LoadFile(PONDERA_ISOTOPES_TXT);
    return table;
  }();
  ElementTable own;
  const ElementTable* table = &ours;
  const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  if (nul != nullptr) {
    try {
      own.LoadBytes(std::string_view(reinterpret_cast<const char*>(data),
                                     static_cast<std::size_t>(nul - data)));
    } catch (const PonderaError&) {
      // What was read before the failing row is the table.
    }
    table = &own;
    size -= static_cast<std::size_t>(nul + 1 - data);
    data = nul + 1;
  }
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const Outcome expected = Expected(text, *table, isotopes);
  const Outcome first = Actual(text, *table, isotopes);
  if (!(first == expected))
    Broken("Evaluate differs from the rules",
           "expected " + Describe(expected) + "actual " + Describe(first));
  const Outcome second = Actual(text, *table, isotopes);
  if (!(second == first)) Broken("the same text gave another result the second time");
  CheckReused(text, *table, isotopes);
  CheckSummed(text, *table, expected);
  CheckSummedAtoms(text, *table, isotopes);
  if (ReadCharacters(text).roles.size() != ModelReader(text).Characters())
    Broken("not one role per character");
  return 0;
}
