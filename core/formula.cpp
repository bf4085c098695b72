#include "core/formula.h"

#include <emmintrin.h>

#include <vector>

namespace pondera {

std::string Formula;
CounterArray Counts{};
std::int64_t TokenPos = 0;
bool ParseError = false;

namespace {

constexpr std::size_t BufferLimit = 5;  // digits of a count, letters of a symbol

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsSmall(int c) { return c >= 'a' && c <= 'z'; }
bool IsCapital(int c) { return c >= 'A' && c <= 'Z'; }

// The character at a 1-based position, or -1 beyond either end.
int CharAt(const std::string& text, std::int64_t position) {
  if (position < 1 || position > static_cast<std::int64_t>(text.size())) return -1;
  return static_cast<unsigned char>(text[static_cast<std::size_t>(position - 1)]);
}

void Hold(std::string& buffer, int c) {
  if (buffer.size() < BufferLimit) buffer += static_cast<char>(c);
}

}  // namespace

void NormalizeFormula(std::string& text) {
  // Every ")" that no digit follows gets the multiplier 1, in one pass.
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == ')' && (i + 1 == text.size() || !IsDigit(text[i + 1]))) out += '1';
  }

  // Only the last dot becomes a group; it reaches to the end of the text and
  // takes the digits behind the dot as its multiplier (the first five).
  const std::size_t dot = out.rfind('.');
  if (dot != std::string::npos) {
    out[dot] = '(';
    std::string coefficient;
    std::size_t end = dot + 1;
    while (end < out.size() && IsDigit(out[end])) {
      Hold(coefficient, out[end]);
      ++end;
    }
    out.erase(dot + 1, end - (dot + 1));
    if (coefficient.empty()) coefficient.push_back('1');
    out += ')';
    out += coefficient;
  }
  text = std::move(out);
}

void ReadGroupMultiplier(const std::string& text, TokenizerState& state) {
  const auto length = static_cast<std::int64_t>(text.size());
  // Closings in a row, as in ((OH)2)3, are read by this loop rather than by
  // calling again, so that any number of them costs no stack.
  for (;;) {
    state.Digits.clear();
    ++state.Position;
    while (state.Position <= length && IsDigit(CharAt(text, state.Position))) {
      Hold(state.Digits, CharAt(text, state.Position));
      ++state.Position;
    }
    state.Current = CharAt(text, state.Position);
    state.Pending += ' ';
    state.Pending += state.Digits;
    state.Digits.clear();
    if (state.Position > length) return;
    if (state.Current == '(') {
      state.Pending += " (";
      return;
    }
    if (state.Current != ')') return;
    state.Pending += " )";
  }
}

void TokenizeFormula(std::string& text) {
  TokenizerState state;
  std::string list;
  list.reserve(text.size() * 2);
  const auto length = static_cast<std::int64_t>(text.size());
  auto movePending = [&]() {
    if (state.Pending.empty()) return;
    if (!list.empty()) list += ' ';
    list += state.Pending;
    state.Pending.clear();
  };

  do {
    ++state.Position;
    state.Current = CharAt(text, state.Position);
    const int c = state.Current;
    if (IsDigit(c)) Hold(state.Digits, c);
    if (IsSmall(c)) Hold(state.Letters, c);
    if (c == '(' || c == ')') {
      if (!state.Letters.empty()) {
        state.Pending = state.Digits + state.Letters;
        state.Letters.clear();
      }
      // Digits gathered without letters are dropped here: 2(OH) loses the 2.
      state.Digits.clear();
      if (!state.Pending.empty()) state.Pending += ' ';
      state.Pending += static_cast<char>(c);
      if (c == ')') ReadGroupMultiplier(text, state);
    }
    // A capital letter where the multiplier stopped starts the next symbol;
    // a small letter there is lost (Ca(OH)2a).
    if (IsCapital(state.Current)) {
      if (state.Letters.empty()) {
        state.Letters = static_cast<char>(state.Current);
      } else {
        state.Pending = state.Digits + state.Letters;
        state.Letters = static_cast<char>(state.Current);
        state.Digits.clear();
      }
    }
    if (state.Position == length) {
      movePending();
      state.Pending = state.Digits + state.Letters;
    }
    movePending();
  } while (state.Position < length);
  text = std::move(list);
}

void ClearCounts(CounterArray& counts) { counts.fill(0); }

std::string StripBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

std::string GetToken(std::string_view list, std::int64_t n) {
  // Tokens are the runs of characters other than the blank; a tab is an
  // ordinary character.
  std::int64_t k = 0;
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && list[i] == ' ') ++i;
    if (i == list.size()) break;
    const std::size_t start = i;
    while (i < list.size() && list[i] != ' ') ++i;
    if (++k == n) return std::string(list.substr(start, i - start));
  }
  return {};
}

namespace {

// Symbols of the entries 1 to ElementCount packed as numbers, so that one
// token is compared with the whole table in a few vector steps. Entries
// whose symbol is not two characters long never match.
struct SymbolIndex {
  alignas(16) std::uint32_t Keys[MaxElements + 1];  // rounded up to whole vectors
  int Count = 0;

  static std::uint32_t KeyOf(char a, char b) {
    return 0x10000u | static_cast<unsigned char>(a) | (static_cast<unsigned char>(b) << 8);
  }

  void Build() {
    Count = ElementCount < 0 ? 0 : (ElementCount > MaxElements ? MaxElements : ElementCount);
    for (int i = 0; i < Count; ++i) {
      const std::string& symbol = Elements[static_cast<std::size_t>(i + 1)].Symbol;
      Keys[i] = symbol.size() == 2 ? KeyOf(symbol[0], symbol[1]) : 0;
    }
    for (int i = Count; i < MaxElements + 1; ++i) Keys[i] = 0;
  }

  // Calls `match` with every entry number (1-based) whose symbol is a b.
  template <typename Match>
  void ForEach(char a, char b, Match&& match) const {
    const __m128i key = _mm_set1_epi32(static_cast<int>(KeyOf(a, b)));
    for (int base = 0; base < Count; base += 4) {
      const __m128i keys = _mm_load_si128(reinterpret_cast<const __m128i*>(Keys + base));
      int mask = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(keys, key)));
      while (mask != 0) {
        const int bit = __builtin_ctz(static_cast<unsigned>(mask));
        mask &= mask - 1;
        match(base + bit + 1);
      }
    }
  }
};
static_assert((MaxElements + 1) % 4 == 0, "the index is read in whole vectors");

struct Level {
  Real6 Weight;
  int Group;  // -1 for the level of the call itself
  bool Closed = false;
};

struct Group {
  int Parent;
  Counter Multiplier = 0;
};

struct Atom {
  int Group;
  int Entry;
  Counter Count;
};

// A multiplier is a run of decimal digits that fits the counters.
bool ParseMultiplier(std::string_view token, Counter& value) {
  if (token.empty()) return false;
  value = 0;
  for (char c : token) {
    if (!IsDigit(c)) return false;
    if (__builtin_mul_overflow(value, Counter{10}, &value) ||
        __builtin_add_overflow(value, static_cast<Counter>(c - '0'), &value))
      return false;
  }
  return true;
}

// Working storage kept between evaluations, so that a typed formula costs
// no allocations.
struct EvalBuffers {
  std::vector<std::string_view> Tokens;
  std::vector<Level> Levels;
  std::vector<Group> Groups;
  std::vector<Atom> Atoms;
  std::vector<Counter> Factors;
  std::vector<char> FactorOverflow;
  SymbolIndex Index;
};

void SplitTokens(std::string_view list, std::vector<std::string_view>& tokens) {
  tokens.clear();
  std::size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && list[i] == ' ') ++i;
    if (i == list.size()) break;
    const std::size_t start = i;
    while (i < list.size() && list[i] != ' ') ++i;
    tokens.push_back(list.substr(start, i - start));
  }
}

// Adds the atoms counted inside groups, each times the product of the
// multipliers of the groups around it. This is the same sum the per-level
// counters of nested groups make, without an array of counters per level,
// and a count only overflows when its true value does not fit.
bool AddGroupAtoms(EvalBuffers& b, CounterArray& added) {
  b.Factors.resize(b.Groups.size());
  b.FactorOverflow.assign(b.Groups.size(), 0);
  for (std::size_t g = 0; g < b.Groups.size(); ++g) {
    const int parent = b.Groups[g].Parent;
    const Counter parentFactor = parent < 0 ? 1 : b.Factors[static_cast<std::size_t>(parent)];
    const bool parentOverflow = parent >= 0 && b.FactorOverflow[static_cast<std::size_t>(parent)];
    const Counter multiplier = b.Groups[g].Multiplier;
    if (multiplier == 0 || (parentFactor == 0 && !parentOverflow)) {
      b.Factors[g] = 0;
    } else if (parentOverflow || __builtin_mul_overflow(multiplier, parentFactor, &b.Factors[g])) {
      b.FactorOverflow[g] = 1;
      b.Factors[g] = 0;
    }
  }
  for (const Atom& atom : b.Atoms) {
    if (atom.Count == 0) continue;
    const auto g = static_cast<std::size_t>(atom.Group);
    if (b.FactorOverflow[g]) return false;
    Counter product;
    if (__builtin_mul_overflow(atom.Count, b.Factors[g], &product) ||
        __builtin_add_overflow(added[static_cast<std::size_t>(atom.Entry)], product,
                               &added[static_cast<std::size_t>(atom.Entry)]))
      return false;
  }
  return true;
}

}  // namespace

Real6 EvalGroup(const std::string& list, CounterArray& counts) {
  static EvalBuffers b;
  SplitTokens(list, b.Tokens);
  b.Index.Build();
  b.Levels.clear();
  b.Groups.clear();
  b.Atoms.clear();
  b.Levels.push_back({Real6(), -1, false});
  CounterArray added{};

  const auto tokenCount = static_cast<std::int64_t>(b.Tokens.size());
  auto tokenAt = [&](std::int64_t n) -> std::string_view {
    return n >= 1 && n <= tokenCount ? b.Tokens[static_cast<std::size_t>(n - 1)]
                                     : std::string_view();
  };

  for (;;) {
    const std::string_view token = tokenAt(TokenPos);
    if (ParseError) return b.Levels.back().Weight;
    if (token.empty() || b.Levels.back().Closed) {
      const Real6 groupWeight = b.Levels.back().Weight;
      const int group = b.Levels.back().Group;
      b.Levels.pop_back();
      if (b.Levels.empty()) {
        if (!AddGroupAtoms(b, added)) {
          ParseError = true;
          return groupWeight;
        }
        for (std::size_t i = 1; i <= MaxElements; ++i) {
          if (__builtin_add_overflow(counts[i], added[i], &counts[i])) {
            ParseError = true;
            break;
          }
        }
        return groupWeight;
      }
      // The enclosing level takes the token after the group as multiplier,
      // whether or not it is a number.
      Counter multiplier;
      const bool valid = ParseMultiplier(tokenAt(TokenPos), multiplier);
      ++TokenPos;
      if (!valid) {
        ParseError = true;
        return b.Levels.back().Weight;
      }
      b.Groups[static_cast<std::size_t>(group)].Multiplier = multiplier;
      Level& level = b.Levels.back();
      level.Weight = Real6(Extended(groupWeight) * Extended(multiplier) + Extended(level.Weight));
      continue;
    }

    if (token == ")") {
      ++TokenPos;
      b.Levels.back().Closed = true;
      continue;
    }
    if (token == "(") {
      ++TokenPos;
      b.Groups.push_back({b.Levels.back().Group});
      b.Levels.push_back({Real6(), static_cast<int>(b.Groups.size()) - 1, false});
      continue;
    }

    // An element token: one or two count digits, then the two characters of
    // the symbol; a blank stands behind the token, so "2H" names "H ".
    ++TokenPos;
    auto at = [&](std::size_t k) -> char { return k < token.size() ? token[k] : ' '; };
    const std::size_t withBlank = token.size() + 1;
    int count;
    std::size_t symbolAt;
    if (!IsDigit(at(0))) {
      count = 1;
      symbolAt = 0;
    } else if (!IsDigit(at(1))) {
      count = at(0) - '0';
      symbolAt = 1;
    } else {
      count = (at(0) - '0') * 10 + (at(1) - '0');
      symbolAt = 2;
    }
    if (withBlank < symbolAt + 2) {
      ParseError = true;
      continue;
    }
    const char a = at(symbolAt);
    const char c = at(symbolAt + 1);
    Level& level = b.Levels.back();
    bool matched = false;
    // Every entry with the symbol counts, so a symbol listed twice counts twice.
    b.Index.ForEach(a, c, [&](int entry) {
      matched = true;
      level.Weight =
          Real6(Extended(Elements[static_cast<std::size_t>(entry)].Weight) * Extended(count) +
                Extended(level.Weight));
      if (level.Group < 0) {
        added[static_cast<std::size_t>(entry)] += static_cast<Counter>(count);
        if (added[static_cast<std::size_t>(entry)] < static_cast<Counter>(count)) ParseError = true;
      } else {
        b.Atoms.push_back({level.Group, entry, static_cast<Counter>(count)});
      }
    });
    if (!matched) ParseError = true;
  }
}

}  // namespace pondera
