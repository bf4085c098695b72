// pondera-calc: the molar-mass engine without windows, for many formulas at
// once and for scripts. Each formula is evaluated as Enter in the main
// window's formula field evaluates it, and the text printed is exactly the
// text the g/mol field would show; the quantities are computed as Enter in
// an empty g or mol field computes them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/elementtable.h"
#include "core/formula.h"
#include "core/numbers.h"
#include "core/quantities.h"

namespace pondera {
namespace {

constexpr const char* kUsage =
    "usage: pondera-calc [--table FILE] [--tokens] [--checklist] [--grams G] [--moles N] "
    "[FORMULA ...]\n"
    "       pondera-calc [--table FILE] --list\n"
    "       pondera-calc [--table FILE] --which-table\n";

constexpr const char* kHelp =
    "Prints the molar mass of each formula as the g/mol field shows it: two\n"
    "decimals, or ERROR!. Formulas come from the arguments or, when there are\n"
    "none, from standard input, one per line.\n"
    "\n"
    "  --table FILE  read the element table from FILE; without it periodic.txt\n"
    "                in the current folder, else the one in your Pondera folder\n"
    "                (~/.local/share/pondera), else the installed one\n"
    "  --tokens      add the token list the formula was turned into\n"
    "  --checklist   print the checklist lines after each result\n"
    "  --grams G     add the mol for G grams of the compound\n"
    "  --moles N     add the grams for N mol of the compound\n"
    "  --list        print the element table\n"
    "  --which-table print the path of the table that would be read\n"
    "  --help        print this text\n"
    "\n"
    "Exit status: 0 when every formula gave a molar mass, 1 when any gave\n"
    "ERROR!, 2 when the table could not be read or the arguments are wrong.\n";

// Standard output in large writes: the batch runs print millions of lines.
class Output {
 public:
  // A megabyte is written at once.
  static constexpr std::size_t kFlushSize = 1 << 20;

  ~Output() { Flush(); }
  void Add(const std::string& text) {
    buffer_ += text;
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void Add(char c) { buffer_ += c; }
  void Flush() {
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    buffer_.clear();
  }

 private:
  std::string buffer_;
};

void ReportError(const PonderaError& error) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", WithFullStop(error.what()).c_str());
}

struct Options {
  std::string table;
  bool which_table = false;
  bool tokens = false;
  bool checklist = false;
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
    std::string result;
    std::string tokens;
    const std::vector<std::string>* checklist = nullptr;
    FormulaResult evaluation;
    if (!formula.empty()) {
      try {
        evaluation = Evaluate(formula, table_);
        result = evaluation.HasMolarMass() ? FormatFixed(Extended(evaluation.molar_mass), 2)
                                           : std::string(kErrorText);
        tokens = std::move(evaluation.tokens);
        if (evaluation.HasMolarMass()) checklist = &evaluation.checklist;
      } catch (const PonderaError& error) {
        out_.Flush();
        ReportError(error);
        result = kErrorText;
        tokens = TokenizeFormula(NormalizeFormula(formula));
      }
    }
    const bool failed = result == kErrorText;
    any_error_ = any_error_ || failed;

    line_ = formula;
    line_ += '\t';
    line_ += result;
    if (options_.tokens) {
      line_ += '\t';
      line_ += tokens;
    }
    if (options_.grams) {
      line_ += '\t';
      line_ += QuantityFor(result, *options_.grams, Quantity::kGrams, Quantity::kMoles);
    }
    if (options_.moles) {
      line_ += '\t';
      line_ += QuantityFor(result, *options_.moles, Quantity::kMoles, Quantity::kGrams);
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
  }

 private:
  // The text the `target` field shows after Enter in it, when the g/mol
  // field holds the result, `given` holds `value` and `target` is empty.
  std::string QuantityFor(const std::string& result, const std::string& value, Quantity given,
                          Quantity target) {
    const std::string_view grams = given == Quantity::kGrams ? value : std::string_view();
    const std::string_view moles = given == Quantity::kMoles ? value : std::string_view();
    try {
      QuantityCalculator calculator;
      calculator.Read(result, grams, moles);
      const std::optional<QuantityText> computed = calculator.Enter(target, true);
      return computed ? computed->text : std::string();
    } catch (const PonderaError& error) {
      out_.Flush();
      ReportError(error);
      return {};
    }
  }

  const Options& options_;
  const ElementTable& table_;
  Output& out_;
  std::string line_;
  bool any_error_ = false;
};

void RunStandardInput(Calculator& calculator) {
  // Lines end at a line feed, with a carriage return before it dropped.
  constexpr std::size_t kChunkSize = 1 << 16;
  std::string pending;
  std::vector<char> chunk(kChunkSize);
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), stdin);
    if (got == 0) break;
    std::size_t start = 0;
    for (std::size_t i = 0; i < got; ++i) {
      if (chunk[i] != '\n') continue;
      pending.append(chunk.data() + start, i - start);
      if (!pending.empty() && pending.back() == '\r') pending.pop_back();
      calculator.Run(pending);
      pending.clear();
      start = i + 1;
    }
    pending.append(chunk.data() + start, got - start);
  }
  if (!pending.empty()) {
    if (pending.back() == '\r') pending.pop_back();
    calculator.Run(pending);
  }
}

void ListTable(const ElementTable& table, Output& out) {
  for (int i = 1; i <= table.RowCount(); ++i) {
    const ElementRecord& row = table.Row(i);
    out.Add(std::to_string(i) + '\t' + row.symbol + '\t' + FormatShortest(row.weight) + '\t' +
            row.name + '\n');
  }
}

// The name the table has in each folder it is looked for in.
constexpr const char* ElementFileName = kElementFileName;

bool IsFile(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

// Without --table: periodic.txt in the current folder, as the window program
// reads it; else the table in the user's Pondera folder, which the launcher
// keeps; else the one installed with the program.
std::string DefaultTable() {
  if (IsFile(ElementFileName)) return ElementFileName;
  std::string dataHome;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    dataHome = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    dataHome = std::string(home) + "/.local/share";
  }
  if (!dataHome.empty()) {
    const std::string user = dataHome + "/pondera/" + ElementFileName;
    if (IsFile(user)) return user;
  }
#ifdef PONDERA_INSTALLED_TABLE
  if (IsFile(PONDERA_INSTALLED_TABLE)) return PONDERA_INSTALLED_TABLE;
#endif
  return ElementFileName;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "pondera-calc: %s\n%s", message.c_str(), kUsage);
  return 2;
}

int Main(int argc, char** argv) {
  Options options;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-' || arg[1] != '-') {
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
    } else if (arg == "--help") {
      std::fputs(kUsage, stdout);
      std::fputs("\n", stdout);
      std::fputs(kHelp, stdout);
      return 0;
    } else if (arg == "--table") {
      if (!value(options.table)) return UsageError("--table needs a file name");
    } else if (arg == "--tokens") {
      options.tokens = true;
    } else if (arg == "--checklist") {
      options.checklist = true;
    } else if (arg == "--list") {
      options.list = true;
    } else if (arg == "--which-table") {
      options.which_table = true;
    } else if (arg == "--grams") {
      if (!value(options.grams.emplace())) return UsageError("--grams needs a number");
    } else if (arg == "--moles") {
      if (!value(options.moles.emplace())) return UsageError("--moles needs a number");
    } else {
      return UsageError("unknown option " + arg);
    }
  }
  const bool evaluating = !options.formulas.empty() || options.tokens || options.checklist ||
                          options.grams || options.moles;
  if (options.list && evaluating)
    return UsageError("--list takes no formulas and no other options but --table");
  if (options.which_table && (options.list || evaluating))
    return UsageError("--which-table takes no formulas and no other options but --table");
  if (options.table.empty()) options.table = DefaultTable();
  if (options.which_table) {
    std::printf("%s\n", options.table.c_str());
    return 0;
  }

  // The rows read before a failing one stay usable, as in the window.
  ElementTable table;
  bool load_failed = false;
  try {
    table.LoadFile(options.table);
  } catch (const PonderaError& error) {
    ReportError(error);
    load_failed = true;
  }

  Output out;
  if (options.list) {
    ListTable(table, out);
    return load_failed ? 2 : 0;
  }
  Calculator calculator(options, table, out);
  if (options.formulas.empty()) {
    RunStandardInput(calculator);
  } else {
    for (const std::string& formula : options.formulas) calculator.Run(formula);
  }
  out.Flush();
  if (load_failed) return 2;
  return calculator.AnyError() ? 1 : 0;
}

}  // namespace
}  // namespace pondera

int main(int argc, char** argv) { return pondera::Main(argc, argv); }
