// SPDX-License-Identifier: GPL-3.0-or-later
// Formula text through Evaluate over our periodic.txt, checked against a
// plain, slow reading of the rules written out step by step: the same token
// list, the same g/mol text, the same checklist lines, the same raised
// error. Evaluating the same text twice must give the same result. An input
// with a NUL byte brings its own table: the bytes before it are the
// periodic.txt for that run (odd symbols, the same symbol twice, short
// tables), the bytes after it the formula.
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/elementtable.h"
#include "core/formula.h"
#include "core/numbers.h"
#include "fuzz/support.h"

namespace pondera {
namespace {

bool Digit(int c) { return c >= '0' && c <= '9'; }
bool Small(int c) { return c >= 'a' && c <= 'z'; }
bool Capital(int c) { return c >= 'A' && c <= 'Z'; }

void Hold(std::string& buffer, int c) {
  if (buffer.size() < 5) buffer += static_cast<char>(c);
}

// The normaliser rule by rule, inserting and deleting in place.
std::string ModelNormalize(std::string t) {
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] == ')' && !Digit(t[i + 1])) t.insert(i + 1, "1");
  }
  if (!t.empty() && t.back() == ')') t += '1';
  const std::size_t dot = t.rfind('.');
  if (dot == std::string::npos) return t;
  t[dot] = '(';
  std::string coefficient;
  while (dot + 1 < t.size() && Digit(t[dot + 1])) {
    Hold(coefficient, t[dot + 1]);
    t.erase(dot + 1, 1);
  }
  if (coefficient.empty()) coefficient = "1";
  return t + ")" + coefficient;
}

// The tokeniser with its 1-based position, buffers and pending text.
class ModelTokenizer {
 public:
  explicit ModelTokenizer(const std::string& text) : t_(text), length_(text.size()) {}

  std::string Run() {
    do {
      ++pos_;
      current_ = At(pos_);
      const int c = current_;
      if (Digit(c)) Hold(digits_, c);
      if (Small(c)) Hold(letters_, c);
      if (c == '(' || c == ')') {
        if (!letters_.empty()) {
          pending_ = digits_ + letters_;
          letters_.clear();
        }
        digits_.clear();
        pending_ = pending_.empty() ? std::string(1, static_cast<char>(c))
                                    : pending_ + " " + static_cast<char>(c);
        if (c == ')') GroupMultiplier();
      }
      if (Capital(current_)) {
        if (letters_.empty()) {
          letters_ = std::string(1, static_cast<char>(current_));
        } else {
          pending_ = digits_ + letters_;
          letters_ = std::string(1, static_cast<char>(current_));
          digits_.clear();
        }
      }
      if (pos_ == length_) {
        Move();
        pending_ = digits_ + letters_;
      }
      Move();
    } while (pos_ < length_);
    return list_;
  }

 private:
  int At(std::size_t p) const {
    return p >= 1 && p <= length_ ? static_cast<unsigned char>(t_[p - 1]) : -1;
  }

  void Move() {
    if (pending_.empty()) return;
    list_ = list_.empty() ? pending_ : list_ + " " + pending_;
    pending_.clear();
  }

  void GroupMultiplier() {
    for (;;) {
      digits_.clear();
      ++pos_;
      while (pos_ <= length_ && Digit(At(pos_))) {
        Hold(digits_, At(pos_));
        ++pos_;
      }
      current_ = At(pos_);
      pending_ += " " + digits_;
      digits_.clear();
      if (pos_ > length_) return;
      if (At(pos_) == '(') {
        pending_ += " (";
        return;
      }
      if (At(pos_) != ')') return;
      pending_ += " )";
    }
  }

  const std::string& t_;
  std::size_t length_;
  std::size_t pos_ = 0;
  int current_ = -1;
  std::string digits_, letters_, pending_, list_;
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

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> tokens;
  std::string piece;
  for (char c : list + " ") {
    if (c != ' ') {
      piece += c;
    } else if (!piece.empty()) {
      tokens.push_back(piece);
      piece.clear();
    }
  }
  return tokens;
}

// The evaluator level by level: atoms count into the counters a level is
// given; a nested level is given counters of the level's own, which then go
// into the level's counters times the group's multiplier.
class ModelEvaluator {
 public:
  ModelEvaluator(const std::string& list, const ElementTable& table)
      : tokens_(Split(list)), table_(table) {}

  bool Error = false;
  std::size_t Pos = 1;

  StoredReal Level(BigCounts& counts) {
    std::string last;
    BigCounts own(ElementTable::kMaxRows + 1);
    StoredReal weight;
    for (;;) {
      const std::string token = Pos <= tokens_.size() ? tokens_[Pos - 1] : std::string();
      if (token.empty() || Error || last == ")") break;
      last = token;
      if (token == ")") {
        ++Pos;
        continue;
      }
      if (token == "(") {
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
        for (int i = 1; i <= ElementTable::kMaxRows; ++i) {
          counts[i] = Plus(counts[i], Times(own[i], multiplier));
          own[i] = {};
        }
        weight = StoredReal(Extended(group) * Extended(multiplier) + Extended(weight));
        continue;
      }
      const std::string padded = token + " ";
      ++Pos;
      int count = 1;
      std::size_t at = 0;
      if (Digit(padded[0]) && Digit(padded[1])) {
        count = (padded[0] - '0') * 10 + (padded[1] - '0');
        at = 2;
      } else if (Digit(padded[0])) {
        count = padded[0] - '0';
        at = 1;
      }
      if (padded.size() < at + 2) {
        Error = true;
        continue;
      }
      const std::string symbol = padded.substr(at, 2);
      bool matched = false;
      for (int i = 1; i <= table_.RowCount(); ++i) {
        if (table_.Row(i).symbol != symbol) continue;
        matched = true;
        counts[i] = Plus(counts[i], {static_cast<std::uint64_t>(count), false});
        weight = StoredReal(Extended(table_.Row(i).weight) * Extended(count) + Extended(weight));
      }
      if (!matched) Error = true;
    }
    return weight;
  }

 private:
  std::vector<std::string> tokens_;
  const ElementTable& table_;
};

struct Outcome {
  std::string molar_mass;
  std::vector<std::string> lines;
  bool raised = false;
  std::string tokens;

  bool operator==(const Outcome&) const = default;
};

// What the g/mol field and the checklist show for `text`, by the rules.
Outcome Expected(const std::string& text, const ElementTable& table) {
  Outcome out;
  out.tokens = ModelTokenizer(ModelNormalize(text)).Run();
  if (out.tokens.empty()) {
    out.molar_mass = kErrorText;
    return out;
  }
  ModelEvaluator eval(out.tokens, table);
  BigCounts counts(ElementTable::kMaxRows + 1);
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
  if (eval.Error || total.Huge || Extended(mass) < kMinimumMolarMass) {
    out.molar_mass = kErrorText;
    return out;
  }
  out.lines.push_back("Total: " + std::to_string(total.value) + " atoms/groups");
  out.lines.push_back(" ");
  for (int i = 1; i <= ElementTable::kMaxRows; ++i) {
    if (counts[i].Zero()) continue;
    out.lines.push_back(std::to_string(counts[i].value) + " " + table.Row(i).symbol + " (" +
                        table.Row(i).name + ")");
  }
  out.molar_mass = FormatFixed(Extended(mass), 2);
  return out;
}

Outcome Actual(const std::string& text, const ElementTable& table) {
  Outcome out;
  try {
    const FormulaResult result = Evaluate(text, table);
    out.tokens = result.tokens;
    out.molar_mass =
        result.HasMolarMass() ? FormatFixed(Extended(result.molar_mass), 2) : kErrorText;
    out.lines = result.checklist;
    if (!result.HasMolarMass() && !result.checklist.empty())
      Broken("checklist lines without a molar mass");
  } catch (const FloatOverflowError&) {
    out.raised = true;
  }
  return out;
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
  // The rules' own reading is quadratic; longer texts are for the limits tests.
  if (size > 8192) return 0;
  static const ElementTable ours = [] {
    ElementTable table;
    table.LoadFile(PONDERA_PERIODIC_TXT);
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

  const Outcome expected = Expected(text, *table);
  const Outcome first = Actual(text, *table);
  if (!(first == expected))
    Broken("Evaluate differs from the rules",
           "expected " + Describe(expected) + "actual " + Describe(first));
  const Outcome second = Actual(text, *table);
  if (!(second == first)) Broken("the same text gave another result the second time");
  return 0;
}
