// Formula text through the molar-mass command over our periodic.txt, checked
// against a plain, slow reading of the rules written out step by step: the
// same token list, the same g/mol text, the same checklist lines, the same
// raised error. Running the same text twice must give the same result.
// An input with a NUL byte brings its own table: the bytes before it are
// the periodic.txt for that run (odd symbols, the same symbol twice, short
// tables), the bytes after it the formula.
#include <cstdint>
#include <cstring>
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

BigCount Times(BigCount a, std::uint64_t m) {
  if (a.Zero() || m == 0) return {};
  if (a.Huge) return {0, true};
  std::uint64_t product;
  if (__builtin_mul_overflow(a.value, m, &product)) return {0, true};
  return {product, false};
}

BigCount Plus(BigCount a, BigCount b) {
  if (a.Huge || b.Huge) return {0, true};
  std::uint64_t sum;
  if (__builtin_add_overflow(a.value, b.value, &sum)) return {0, true};
  return {sum, false};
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
  explicit ModelEvaluator(const std::string& list) : tokens_(Split(list)) {}

  bool Error = false;
  std::size_t Pos = 1;

  StoredReal Level(BigCounts& counts) {
    std::string last;
    BigCounts own(MaxElements + 1);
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
          if (!Digit(c) || __builtin_mul_overflow(multiplier, 10, &multiplier) ||
              __builtin_add_overflow(multiplier, static_cast<std::uint64_t>(c - '0'), &multiplier))
            number = false;
        }
        if (!number) {
          Error = true;
          continue;
        }
        for (int i = 1; i <= MaxElements; ++i) {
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
      for (int i = 1; i <= ElementCount; ++i) {
        if (Elements[i].Symbol != symbol) continue;
        matched = true;
        counts[i] = Plus(counts[i], {static_cast<std::uint64_t>(count), false});
        weight = StoredReal(Extended(Elements[i].Weight) * Extended(count) + Extended(weight));
      }
      if (!matched) Error = true;
    }
    return weight;
  }

 private:
  std::vector<std::string> tokens_;
};

struct Outcome {
  std::string GramsPerMol;
  std::vector<std::string> Lines;
  bool Raised = false;
  std::string List;

  bool operator==(const Outcome&) const = default;
};

const std::string OldText = "old";
const std::vector<std::string> OldLines = {"old line"};

// What the command shows for `text`, by the rules.
Outcome Expected(const std::string& text) {
  Outcome out{OldText, OldLines, false, {}};
  out.List = ModelTokenizer(ModelNormalize(text)).Run();
  if (out.List.empty()) {
    out.GramsPerMol = ErrorText;
    return out;
  }
  ModelEvaluator eval(out.List);
  BigCounts counts(MaxElements + 1);
  StoredReal mass;
  try {
    mass = eval.Level(counts);
  } catch (const FloatOverflowError&) {
    out.Raised = true;
    return out;
  }
  out.Lines.clear();
  BigCount total;
  for (int i = 1; i <= MaxElements; ++i) total = Plus(total, counts[i]);
  if (eval.Error || total.Huge || Extended(mass) < MolarMassThreshold) {
    out.GramsPerMol = ErrorText;
    return out;
  }
  out.Lines.push_back("Total: " + std::to_string(total.value) + " atoms/groups");
  out.Lines.push_back(" ");
  for (int i = 1; i <= MaxElements; ++i) {
    if (counts[i].Zero()) continue;
    out.Lines.push_back(std::to_string(counts[i].value) + " " + Elements[i].Symbol + " (" +
                        Elements[i].Name + ")");
  }
  out.GramsPerMol = FormatFixed(mass, 2);
  return out;
}

Outcome Actual(const std::string& text) {
  MemoryWindows windows;
  windows.At(Field::Edit1) = OldText;
  windows.Lines = OldLines;
  windows.At(Field::Edit4) = text;
  Outcome out;
  try {
    Edit4KeyPress(windows, EnterKey);
  } catch (const FloatOverflowError&) {
    out.Raised = true;
  }
  out.GramsPerMol = windows.At(Field::Edit1);
  out.Lines = windows.Lines;
  out.List = Formula;
  return out;
}

std::string Describe(const Outcome& o) {
  std::string s =
      "list [" + o.List + "] g/mol [" + o.GramsPerMol + "]" + (o.Raised ? " raised" : "") + "\n";
  for (const std::string& line : o.Lines) s += "  [" + line + "]\n";
  return s;
}

}  // namespace
}  // namespace pondera

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pondera;
  // The rules' own reading is quadratic; longer texts are for the limits tests.
  if (size > 8192) return 0;
  static bool ours = false;
  const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  if (nul == nullptr) {
    if (!ours) {
      ResetElements();
      LoadElements(PONDERA_PERIODIC_TXT);
      ours = true;
    }
  } else {
    static MemoryFile table;
    ResetElements();
    try {
      LoadElements(table.Hold(data, static_cast<std::size_t>(nul - data)));
    } catch (const PonderaError&) {
      // What was read before the failing row is the table.
    }
    ours = false;
    size -= static_cast<std::size_t>(nul + 1 - data);
    data = nul + 1;
  }
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const Outcome expected = Expected(text);
  const Outcome first = Actual(text);
  if (!(first == expected))
    Broken("the command differs from the rules",
           "expected " + Describe(expected) + "actual " + Describe(first));
  const Outcome second = Actual(text);
  if (!(second == first)) Broken("the same text gave another result the second time");
  return 0;
}
