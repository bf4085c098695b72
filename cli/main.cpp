// SPDX-License-Identifier: GPL-3.0-or-later
// pondera-calc: the molar-mass engine without windows, for many formulas at
// once and for scripts. Each formula is evaluated as Enter in the main
// window's formula field evaluates it, and the text printed is exactly the
// text the g/mol field would show; the quantities are computed as Enter in
// an empty g or mol field computes them.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/jsonrecord.h"
#include "cli/output.h"
#include "cli/tablepath.h"
#include "core/commands.h"
#include "core/elementtable.h"
#include "core/fileerror.h"
#include "core/formula.h"
#include "core/numbers.h"
#include "core/quantities.h"
#include "core/standarddescriptors.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs
#endif

namespace pondera {
namespace {

constexpr const char* kUsage =
    "usage: pondera-calc [--table FILE] [--value] [--tokens] [--checklist] [--composition]\n"
    "                    [--grams G] [--moles N] [--json] [FORMULA ...]\n"
    "       pondera-calc [--table FILE] --list\n"
    "       pondera-calc [--table FILE] --which-table\n";

constexpr const char* kHelp =
    "Prints the molar mass of each formula as the g/mol field shows it: two\n"
    "decimals, or ERROR!. Formulas come from the arguments or, when there are\n"
    "none, from standard input, one per line (16 MiB at most a line).\n"
    "\n"
    "  --table FILE   read the element table from FILE; without it periodic.txt\n"
    "                 in the current folder, else the one in your Pondera folder\n"
    "                 (~/.local/share/pondera), else the installed one\n"
    "  --value        add the molar mass as stored, as the shortest decimal\n"
    "                 that reads back to it (18.01528)\n"
    "  --tokens       add the token list the formula was turned into\n"
    "  --checklist    print the checklist lines after each result\n"
    "  --composition  print one line per element or group after each result:\n"
    "                 symbol, count, its mass in g/mol and its share of the\n"
    "                 molar mass in percent, two decimals each\n"
    "  --grams G      add the mol for G grams of the compound (G above 0)\n"
    "  --moles N      add the grams for N mol of the compound (N above 0)\n"
    "  --json         print one JSON object per formula instead (JSON Lines):\n"
    "                 formula, shown, value, failed_token, tokens, total,\n"
    "                 composition and, when asked for, moles_for_grams and\n"
    "                 grams_for_moles; bytes that are not UTF-8 are written\n"
    "                 as U+FFFD\n"
    "  --list         print the element table\n"
    "  --which-table  print the path of the table that would be read\n"
    "  -h, --help     print this text\n"
    "\n"
    "Exit status: 0 when every formula gave a molar mass, 1 when any gave\n"
    "ERROR! or a quantity too large to store, 2 when the table could not be\n"
    "read, the arguments are wrong, reading or writing failed, or memory ran\n"
    "out.\n";

// The longest line read from standard input: far beyond any formula (the
// window's formula field holds far less), and small enough that endless
// input without a line feed ends with a message rather than all memory.
constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;

constexpr const char* kStandardInput = "standard input";

void Report(const std::string& message) {
  std::fprintf(stderr, "pondera-calc: %s\n", message.c_str());
}

// The window's text for the error, after where it happened.
void ReportError(const std::string& where, const PonderaError& error) {
  Report(where + ": " + WithFullStop(error.what()));
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

struct Options {
  std::string table;
  bool which_table = false;
  bool value = false;
  bool tokens = false;
  bool checklist = false;
  bool composition = false;
  bool json = false;
  bool list = false;
  std::optional<std::string> grams;
  std::optional<std::string> moles;
  std::vector<std::string> formulas;
};

class Calculator {
 public:
  Calculator(const Options& options, const ElementTable& table, Output& out)
      : options_(options), table_(table), out_(out) {}
  bool AnyError() const { return any_error_; }

  void Run(const std::string& formula) {
    // An empty formula gives an empty result, as Enter in an empty formula
    // field leaves the g/mol field empty.
    FormulaResult evaluation;
    if (!formula.empty()) {
      try {
        evaluation = Evaluate(formula, table_);
      } catch (const FloatOverflowError& error) {
        out_.Flush();
        ReportError("formula " + Quoted(formula), error);
        evaluation = FormulaResult{};
        evaluation.tokens = TokenizeFormula(NormalizeFormula(formula));
      }
    }
    const bool has_mass = evaluation.HasMolarMass();
    const std::string result = has_mass          ? FormatFixed(Extended(evaluation.molar_mass), 2)
                               : formula.empty() ? std::string()
                                                 : std::string(kErrorText);
    any_error_ = any_error_ || (!has_mass && !formula.empty());

    std::vector<CompositionRow> composition;
    if (has_mass && (options_.composition || options_.json)) {
      try {
        composition = Composition(evaluation);
      } catch (const FloatOverflowError& error) {
        out_.Flush();
        ReportError("formula " + Quoted(formula) + ", composition", error);
        any_error_ = true;
        composition.clear();
      }
    }
    FormulaRecord record;
    if (options_.grams)
      record.moles_for_grams =
          QuantityFor(formula, result, "--grams", *options_.grams, Field::kGrams, Field::kMoles);
    if (options_.moles)
      record.grams_for_moles =
          QuantityFor(formula, result, "--moles", *options_.moles, Field::kMoles, Field::kGrams);
    record.formula = formula;
    record.shown = result;
    record.tokens = std::move(evaluation.tokens);
    if (has_mass) {
      if (options_.value || options_.json) record.value = FormatShortest(evaluation.molar_mass);
      record.total = evaluation.counts[0];
      record.composition = std::move(composition);
    } else if (evaluation.status == FormulaStatus::kBadToken) {
      record.failed_token = evaluation.bad_token;
    }
    if (options_.json) {
      out_.Add(JsonLine(record));
    } else {
      WriteText(record, has_mass ? &evaluation.checklist : nullptr);
    }
  }

 private:
  // The result line, tab-separated, then the checklist and composition
  // lines asked for, each behind a tab.
  void WriteText(const FormulaRecord& record, const std::vector<std::string>* checklist) {
    line_ = record.formula;
    line_ += '\t';
    line_ += record.shown;
    if (options_.value) {
      line_ += '\t';
      if (record.value) line_ += *record.value;
    }
    if (options_.tokens) {
      line_ += '\t';
      line_ += record.tokens;
    }
    if (record.moles_for_grams) {
      line_ += '\t';
      line_ += *record.moles_for_grams;
    }
    if (record.grams_for_moles) {
      line_ += '\t';
      line_ += *record.grams_for_moles;
    }
    line_ += '\n';
    out_.Add(line_);
    if (options_.checklist && checklist != nullptr) {
      for (const std::string& item : *checklist) {
        out_.Add('\t');
        out_.Add(item);
        out_.Add('\n');
      }
    }
    if (options_.composition) {
      for (const CompositionRow& row : record.composition) {
        line_ = '\t';
        line_ += row.symbol;
        line_ += '\t';
        line_ += std::to_string(row.count);
        line_ += '\t';
        line_ += row.grams_per_mole;
        line_ += '\t';
        line_ += row.percent;
        line_ += '\n';
        out_.Add(line_);
      }
    }
  }

  // The rows of the checklist in table order, each with its part of the
  // molar mass: the weight times the count, stored as every product is, and
  // that part over the molar mass, times 100, stored again.
  std::vector<CompositionRow> Composition(const FormulaResult& evaluation) const {
    std::vector<CompositionRow> rows;
    const Extended molar_mass = Extended(evaluation.molar_mass);
    for (int row = 1; row <= table_.RowCount(); ++row) {
      const AtomCount count = evaluation.counts[static_cast<std::size_t>(row)];
      if (count == 0) continue;
      const ElementRecord& record = table_.Row(row);
      const StoredReal mass(Extended(record.weight) * Extended(count));
      const StoredReal percent(Extended(mass) * Extended(100) / molar_mass);
      rows.push_back({Trimmed(record.symbol), Trimmed(record.name), count,
                      FormatFixed(Extended(mass), 2), FormatFixed(Extended(percent), 2)});
    }
    return rows;
  }

  static std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
  }

  // The text the `target` field shows after Enter in it, when the g/mol
  // field holds the result, `given` holds `value` and `target` is empty.
  std::string QuantityFor(const std::string& formula, const std::string& result, const char* option,
                          const std::string& value, Field given, Field target) {
    const std::string_view grams = given == Field::kGrams ? value : std::string_view();
    const std::string_view moles = given == Field::kMoles ? value : std::string_view();
    try {
      QuantityCalculator calculator;
      calculator.Read(result, grams, moles);
      const std::optional<QuantityText> computed = calculator.Enter(target, true);
      return computed ? computed->text : std::string();
    } catch (const FloatOverflowError& error) {
      out_.Flush();
      ReportError("formula " + Quoted(formula) + ", " + option + " " + value, error);
      any_error_ = true;
      return {};
    }
  }

  const Options& options_;
  const ElementTable& table_;
  Output& out_;
  std::string line_;
  bool any_error_ = false;
};

// Returns false, having said why, when standard input could not be read or
// a line is longer than kMaxLineBytes. `line_number` follows the line being
// read and evaluated.
bool RunStandardInput(Calculator& calculator, Output& out, std::size_t& line_number) {
  // Lines end at a line feed, with a carriage return before it dropped.
  constexpr std::size_t kChunkSize = 1 << 16;
  std::string pending;
  std::vector<char> chunk(kChunkSize);
  line_number = 1;
  auto too_long = [&] {
    out.Flush();
    Report(std::string(kStandardInput) + ": line " + std::to_string(line_number) +
           " is longer than 16 MiB");
    return false;
  };
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), stdin);
    if (got == 0) {
      if (!std::ferror(stdin)) break;
      const int error = errno;
      out.Flush();
      Report(std::string(kStandardInput) + ": " + std::strerror(error));
      return false;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < got; ++i) {
      if (chunk[i] != '\n') continue;
      if (pending.size() + (i - start) > kMaxLineBytes + 1) return too_long();
      pending.append(chunk.data() + start, i - start);
      if (!pending.empty() && pending.back() == '\r') pending.pop_back();
      if (pending.size() > kMaxLineBytes) return too_long();
      calculator.Run(pending);
      out.MarkComplete();
      pending.clear();
      start = i + 1;
      ++line_number;
    }
    // One byte more may be the carriage return before the line feed.
    if (pending.size() + (got - start) > kMaxLineBytes + 1) return too_long();
    pending.append(chunk.data() + start, got - start);
  }
  if (!pending.empty()) {
    if (pending.back() == '\r') pending.pop_back();
    if (pending.size() > kMaxLineBytes) return too_long();
    calculator.Run(pending);
    out.MarkComplete();
  }
  return true;
}

void ListTable(const ElementTable& table, Output& out) {
  for (int i = 1; i <= table.RowCount(); ++i) {
    const ElementRecord& row = table.Row(i);
    out.Add(std::to_string(i) + '\t' + row.symbol + '\t' + FormatShortest(row.weight) + '\t' +
            row.name + '\n');
  }
}

// Loads the table; returns false, having said what and where, when it could
// not be read completely. The rows read before a failing one stay usable,
// as in the window.
bool LoadTable(const std::string& path, ElementTable& table) {
  // The reader refuses a FIFO or a device at once, without waiting in the
  // open, and says so in the window's words.
  try {
    table.LoadFile(path);
  } catch (const PonderaError& failure) {
    const FilePlace* place = PlaceOf(failure);
    ReportError(place != nullptr ? place->Text() : path, failure);
    return false;
  }
  return true;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "pondera-calc: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// A --grams or --moles value must be a number the g or mol field accepts
// and can store: decimal, above 0 once stored, and not too large to store.
// A value that cannot be stored could never give a result, so it is refused
// here even when no formula follows.
bool IsAmount(const std::string& text) {
  const ParsedNumber number = ParseNumber(text);
  if (!number.accepted) return false;
  try {
    return Extended(StoredReal(number.value)) > Extended(0);
  } catch (const FloatOverflowError&) {
    return false;
  }
}

// `line` is the number of the formula being worked on: its line on standard
// input, or its place among the formula arguments; 0 before the first.
int Run(int argc, char** argv, Output& out, std::size_t& line) {
  Options options;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Every argument that starts with "-" but "-" alone is an option, so
    // that a mistyped one is never taken for a formula; after "--" every
    // argument is a formula.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      options.formulas.push_back(arg);
      continue;
    }
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      out.Add(std::string(kUsage) + "\n" + kHelp);
      return 0;
    } else if (arg == "--table") {
      // An empty name would quietly mean the default table.
      if (!value(options.table) || options.table.empty())
        return UsageError("--table needs a file name");
    } else if (arg == "--value") {
      options.value = true;
    } else if (arg == "--tokens") {
      options.tokens = true;
    } else if (arg == "--checklist") {
      options.checklist = true;
    } else if (arg == "--composition") {
      options.composition = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--list") {
      options.list = true;
    } else if (arg == "--which-table") {
      options.which_table = true;
    } else if (arg == "--grams" || arg == "--moles") {
      std::optional<std::string>& amount = arg == "--grams" ? options.grams : options.moles;
      if (!value(amount.emplace())) return UsageError(arg + " needs a number");
      if (!IsAmount(*amount))
        return UsageError(arg + " needs a number above 0, not " + Quoted(*amount));
    } else {
      return UsageError("unknown option " + arg);
    }
  }
  const bool evaluating = !options.formulas.empty() || options.value || options.tokens ||
                          options.checklist || options.composition || options.json ||
                          options.grams || options.moles;
  if (options.list && evaluating)
    return UsageError("--list takes no formulas and no other options but --table");
  if (options.which_table && (options.list || evaluating))
    return UsageError("--which-table takes no formulas and no other options but --table");
  if (options.table.empty()) options.table = DefaultTable(argv[0]);
  if (options.which_table) {
    out.Add(options.table + '\n');
    return 0;
  }

  ElementTable table;
  const bool loaded = LoadTable(options.table, table);
  if (options.list) {
    ListTable(table, out);
    return loaded ? 0 : 2;
  }
  Calculator calculator(options, table, out);
  if (options.formulas.empty()) {
    if (!RunStandardInput(calculator, out, line)) return 2;
  } else {
    for (const std::string& formula : options.formulas) {
      ++line;
      calculator.Run(formula);
      out.MarkComplete();
    }
  }
  if (!loaded) return 2;
  return calculator.AnyError() ? 1 : 0;
}

void ReportOutputFailure(const OutputFailure& failure) {
  Report(std::string("standard output: ") + std::strerror(failure.error));
}

int Main(int argc, char** argv) {
  Output out;
  std::size_t line = 0;
  try {
    const int status = Run(argc, argv, out, line);
    out.Finish();
    return status;
  } catch (const OutputFailure& failure) {
    ReportOutputFailure(failure);
    return 2;
  } catch (const std::bad_alloc&) {
    // The memory the failed formula held is free again by now. What the
    // formulas before it gave is written, none of the failed one's, and the
    // message is written without taking any memory.
    try {
      out.DropIncomplete();
      out.Finish();
    } catch (const OutputFailure& failure) {
      ReportOutputFailure(failure);
      return 2;
    }
    if (line > 0) {
      std::fprintf(stderr, "pondera-calc: out of memory at line %llu\n",
                   static_cast<unsigned long long>(line));
    } else {
      std::fputs("pondera-calc: out of memory\n", stderr);
    }
    return 2;
  }
}

}  // namespace
}  // namespace pondera

int main(int argc, char** argv) {
  // A closed standard output still fails as closed, and the table, opened
  // later, never takes its number.
  pondera::OpenClosedStandardDescriptors();
#ifdef _WIN32
  // The same bytes in and out as on other systems: no CR added before each
  // line feed, and a Ctrl-Z on standard input is no end of the input.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // File names and formulas are UTF-8 in the program, as on other systems;
  // the arguments in argv are in the system's code page instead, which
  // cannot hold every name ("化学"), so they are taken from the wide command
  // line.
  int wide_count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wide_count); wide != nullptr) {
    std::vector<std::string> arguments;
    for (int i = 0; i < wide_count; ++i) {
      const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
      std::string utf8(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
      if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), size, nullptr, nullptr);
      utf8.resize(utf8.size() - 1);
      arguments.push_back(std::move(utf8));
    }
    LocalFree(wide);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return pondera::Main(wide_count, pointers.data());
  }
#endif
  return pondera::Main(argc, argv);
}
