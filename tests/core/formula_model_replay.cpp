// SPDX-License-Identifier: GPL-3.0-or-later
// The formula fuzz target's check on every test run, without a fuzzer: each
// file of its seed corpus, then a few tens of thousands of generated texts,
// go through fuzz/formula_fuzz.cpp's own entry point, which holds Evaluate
// to the independent model of the grammar there and stops the program with
// the broken rule where they part. So a reader that drifts from the model
// (or a model left behind by a change to the reader) fails the quick test.
//
//   core_formula_model CORPUS_FOLDER GENERATED
//
// The generated texts are the same on every run and on every system: they
// come from the raw outputs of std::mt19937, whose sequence the standard
// fixes, not from its distributions, which each library draws its own way.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/table/elementtable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace pondera {
namespace {

// What the program is checking, for the report when the check stops it.
char g_current[4096];

void NameCurrent(const std::string& what) {
  const std::size_t n = std::min(what.size(), sizeof g_current - 1);
  std::copy_n(what.data(), n, g_current);
  g_current[n] = '\0';
}

void ReportCurrent(int) {
  static const char kLead[] = "formula model: the input that broke a rule: ";
  ssize_t ignored = ::write(STDERR_FILENO, kLead, sizeof kLead - 1);
  ignored = ::write(STDERR_FILENO, g_current, std::strlen(g_current));
  ignored = ::write(STDERR_FILENO, "\n", 1);
  static_cast<void>(ignored);
}

// The bytes as a C string literal would spell them, the table's NUL as \0.
std::string Spelt(std::string_view bytes) {
  std::string out = "\"";
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += ch;
    } else if (b == 0) {
      out += "\\0";
    } else if (b < 0x20 || b >= 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

void Check(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// Formula texts made of what chemists write and the slips they make, with
// the places where the rules change: the longest counts and the next digit,
// every dot and bracket, charges and isotope labels in each notation, D and
// T, fractions, blanks, and bytes that are not UTF-8. One text in ten brings a small table of its
// own.
class FormulaTexts {
 public:
  explicit FormulaTexts(std::vector<std::string> symbols) : symbols_(std::move(symbols)) {}

  std::string Next() {
    if (Below(10) == 0) {
      std::string table = OwnTable();
      return table + '\0' + Formula(own_symbols_);
    }
    return Formula(symbols_);
  }

 private:
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(random_() % n); }
  template <typename T, std::size_t N>
  const T& Pick(const T (&choices)[N]) {
    return choices[Below(N)];
  }
  const std::string& Pick(const std::vector<std::string>& choices) {
    return choices[Below(static_cast<std::uint32_t>(choices.size()))];
  }

  std::string Digits(std::uint32_t n) {
    std::string out;
    while (n-- > 0) out += static_cast<char>('0' + Below(10));
    return out;
  }

  // A number behind a symbol or a bracket: mostly short; now and then at
  // the longest that is taken or one digit past it; in ordinary or
  // subscript digits.
  std::string Number(std::uint32_t longest) {
    std::uint32_t length = Below(3) == 0 ? 0 : 1 + Below(2);
    if (Below(80) == 0) length = longest + Below(2);
    std::string digits = Digits(std::min(length, longest + 1));
    if (Below(6) != 0) return digits;
    std::string subscript;
    for (const char d : digits)
      subscript += std::string("\xe2\x82") + static_cast<char>(0x80 + d - '0');
    return subscript;
  }

  std::string Charge() {
    // clang-format off
    static const char* const kCharges[] = {
        "+", "-", "++", "+++", "----", "+++++", "^2+", "^3-", "^+", "^0+", "^99-", "^123-",
        "{2+}", "{-}", "{3-",
        "\u207a", "\u207b", "\u00b2\u207a", "\u00b3\u207b", "\u2070\u207a",     // ⁺ ⁻ ²⁺ ³⁻ ⁰⁺
        "\u00b9\u00b2\u00b3\u207b", "\u2212"};                               // ¹²³⁻, the minus sign
    // clang-format on
    return Pick(kCharges);
  }

  // Symbols with counts and groups in brackets with multipliers, a blank
  // before some of them.
  std::string Units(const std::vector<std::string>& symbols, int depth, std::uint32_t multiplier) {
    static const char* const kOpenings[] = {"(", "[", "{"};
    static const char* const kClosings[] = {")", "]", "}"};
    std::string text;
    for (std::uint32_t units = 1 + Below(5); units > 0; --units) {
      if (Below(10) == 0) text += ' ';
      if (depth < 5 && Below(5) == 0) {
        const std::uint32_t bracket = Below(3);
        text += kOpenings[bracket] + Units(symbols, depth + 1, multiplier) + kClosings[bracket] +
                Number(multiplier);
      } else {
        if (Below(12) == 0) text += Label();
        text += (Below(40) == 0 ? std::string(Below(2) ? "D" : "T") : Pick(symbols)) + Number(5);
      }
    }
    return text;
  }

  // An isotope label for the symbol behind it, in each notation, or a
  // labelled atom in square brackets; mass numbers the table holds, does
  // not hold, and too long.
  std::string Label() {
    static const char* const kMassNumbers[] = {"1",  "2",  "3", "12", "13",  "16",
                                               "18", "35", "0", "99", "238", "1234"};
    const std::string mass = Pick(kMassNumbers);
    switch (Below(3)) {
      case 0:
        return "^" + mass;
      case 1: {
        static const char* const kSuperscripts[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3",
                                                    "\u2074", "\u2075", "\u2076", "\u2077",
                                                    "\u2078", "\u2079"};
        std::string superscript;
        for (const char d : mass) superscript += kSuperscripts[d - '0'];
        return superscript;
      }
      default:
        return "[" + mass + Pick(symbols_) + Number(2) + "]";
    }
  }

  // A formula of parts between dots, each with a coefficient now and then,
  // a charge at the end of some; one in three then takes a slip or two,
  // put in at any byte, in the middle of a character too.
  std::string Formula(const std::vector<std::string>& symbols) {
    static const char* const kDots[] = {".",      "*",      "\u00b7", "\u22c5",
                                        "\u2022", "\u2219", ". ",     " . "};  // · ⋅ • ∙
    // clang-format off
    static const char* const kSlips[] = {
        " ", "  ", "\t", "x", "Q", "h", "Xx", "Hex", "1.5", "0,5", "1/2", ",", "/", "^", "0", "2",
        "(", ")", "[", "]", "{", "}", ".", "..", "+", "-", "\x7f",
        "\u00bd", "\u2153", "\u00a0",                // ½ ⅓ and a no-break space
        "\u2081" "2",                                // a subscript digit, then an ordinary one
        "\xff", "\xc3", "\xe2\x82", "\xc0\xaf",     // no UTF-8: a stray byte, cut short, overlong
        "\xed\xa0\x80", "\xf4\x90\x80\x80"};       // a surrogate, beyond U+10FFFF
    // clang-format on
    // Four levels of five-digit multipliers hold more atoms than 64 bits
    // count; one text in fifty may reach that.
    const std::uint32_t multiplier = Below(50) == 0 ? 5 : 3;
    std::string text;
    for (std::uint32_t parts = Below(4) == 0 ? 2 + Below(3) : 1; parts > 0; --parts) {
      if (!text.empty()) text += Pick(kDots);
      if (Below(6) == 0) text += Number(5) + (Below(2) ? " " : "");
      text += Units(symbols, 0, multiplier);
    }
    if (Below(5) == 0) text += Charge();
    for (std::uint32_t slips = Below(3) == 0 ? 1 + Below(2) : 0; slips > 0; --slips)
      text.insert(Below(static_cast<std::uint32_t>(text.size()) + 1), Pick(kSlips));
    return text;
  }

  // A few rows of symbols with weights, some odd: a one-letter symbol, the
  // same symbol twice, a weight that is no number, too large or tiny.
  std::string OwnTable() {
    static const char* const kSymbols[] = {"A", "Bb", "H", "O", "Cc", "H", "Zz", "e"};
    static const char* const kWeights[] = {"1.008", "15.999", "3", "1e30", "0.8",    "abc",
                                           "1E39",  "1e-40",  "",  "2.5",  "12.0107"};
    static const char* const kEnds[] = {"\r\n", "\n", "\r\n"};
    std::string table;
    own_symbols_.clear();
    for (std::uint32_t rows = 1 + Below(6); rows > 0; --rows) {
      std::string symbol = Pick(kSymbols);
      own_symbols_.push_back(symbol);
      symbol.resize(2, ' ');
      table += symbol + Pick(kWeights) + " Name" + Digits(1) + Pick(kEnds);
    }
    return table;
  }

  std::mt19937 random_{20270102};
  std::vector<std::string> symbols_;
  std::vector<std::string> own_symbols_;
};

int Replay(const std::filesystem::path& corpus, long generated) {
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(corpus))
    if (entry.is_regular_file()) seeds.push_back(entry.path());
  std::sort(seeds.begin(), seeds.end());
  // A missing or empty corpus would check nothing: that is a failure.
  if (seeds.empty()) {
    std::fprintf(stderr, "formula model: no seed files in %s\n", corpus.c_str());
    return 1;
  }
  for (const auto& seed : seeds) {
    std::ifstream in(seed, std::ios::binary);
    std::string input;
    if (in) input.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || in.bad()) {
      std::fprintf(stderr, "formula model: cannot read %s\n", seed.c_str());
      return 1;
    }
    NameCurrent("the seed file " + seed.string());
    Check(input);
  }

  ElementTable shipped;
  shipped.LoadFile(PONDERA_PERIODIC_TXT);
  std::vector<std::string> symbols;
  for (int i = 1; i <= shipped.RowCount(); ++i) symbols.push_back(shipped.Row(i).symbol);
  // Trailing blanks of one-letter symbols are the table's layout, not the
  // symbol's.
  for (std::string& symbol : symbols) symbol.erase(symbol.find_last_not_of(' ') + 1);
  std::erase(symbols, std::string());
  FormulaTexts texts(std::move(symbols));
  for (long i = 0; i < generated; ++i) {
    const std::string input = texts.Next();
    NameCurrent("generated text " + std::to_string(i + 1) + " " + Spelt(input));
    Check(input);
  }
  std::printf("formula model: %zu seed files and %ld generated texts agree with Evaluate\n",
              seeds.size(), generated);
  return 0;
}

}  // namespace
}  // namespace pondera

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: core_formula_model CORPUS_FOLDER GENERATED\n");
    return 2;
  }
  std::signal(SIGABRT, pondera::ReportCurrent);
  try {
    return pondera::Replay(argv[1], std::atol(argv[2]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "formula model: %s\n", e.what());
    return 1;
  }
}
