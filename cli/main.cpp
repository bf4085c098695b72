// pondera-calc: the molar-mass engine without windows, for many formulas at
// once and for scripts. Each formula goes through the same command as Enter
// in the main window's formula field, on a set of fields held in memory, so
// the text printed is exactly the text the g/mol field would show.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/elementtable.h"
#include "core/formula.h"
#include "core/memorywindows.h"
#include "core/numbers.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace pondera {
namespace {

constexpr const char* Usage =
    "usage: pondera-calc [--table FILE] [--tokens] [--checklist] [--grams G] [--moles N] "
    "[FORMULA ...]\n"
    "       pondera-calc [--table FILE] --list\n"
    "       pondera-calc [--table FILE] --which-table\n";

constexpr const char* Help =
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

class Output {
 public:
  ~Output() { Flush(); }
  void Add(const std::string& text) {
    buffer_ += text;
    if (buffer_.size() >= (1u << 20)) Flush();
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
  std::string Table;
  bool WhichTable = false;
  bool Tokens = false;
  bool Checklist = false;
  bool List = false;
  bool HaveGrams = false;
  bool HaveMoles = false;
  std::string Grams;
  std::string Moles;
  std::vector<std::string> Formulas;
};

class Calculator {
 public:
  Calculator(const Options& options, Output& out) : options_(options), out_(out) {}
  bool AnyError() const { return anyError_; }

  void Run(const std::string& formula) {
    MemoryWindows& w = windows_;
    for (std::string& field : w.Fields) field.clear();
    w.Fields[3] = formula;
    w.Lines.clear();
    Formula.clear();
    try {
      Edit4KeyPress(w, EnterKey);
    } catch (const PonderaError& error) {
      out_.Flush();
      ReportError(error);
      w.Fields[0] = ErrorText;
      w.Lines.clear();
    }
    const std::string result = w.Fields[0];
    const bool failed = result == ErrorText;
    anyError_ = anyError_ || failed;
    const std::string tokens = formula.empty() ? std::string() : Formula;

    line_ = formula;
    line_ += '\t';
    line_ += result;
    if (options_.Tokens) {
      line_ += '\t';
      line_ += tokens;
    }
    if (options_.HaveGrams) {
      line_ += '\t';
      line_ += Quantity(result, options_.Grams, Field::Edit2, Field::Edit3);
    }
    if (options_.HaveMoles) {
      line_ += '\t';
      line_ += Quantity(result, options_.Moles, Field::Edit3, Field::Edit2);
    }
    line_ += '\n';
    out_.Add(line_);
    if (options_.Checklist && !failed) {
      for (const std::string& item : windows_.Lines) {
        out_.Add('\t');
        out_.Add(item);
        out_.Add('\n');
      }
    }
  }

 private:
  // The text that `target` shows after Enter in it, when the g/mol field
  // holds the result, `given` holds `value` and `target` is empty.
  std::string Quantity(const std::string& result, const std::string& value, Field given,
                       Field target) {
    MemoryWindows fields;
    fields.Fields[0] = result;
    fields.Fields[static_cast<int>(given)] = value;
    try {
      if (target == Field::Edit3) {
        Edit3KeyPress(fields, EnterKey);
      } else {
        Edit2KeyPress(fields, EnterKey);
      }
    } catch (const PonderaError& error) {
      out_.Flush();
      ReportError(error);
      return {};
    }
    return fields.Fields[static_cast<int>(target)];
  }

  const Options& options_;
  Output& out_;
  MemoryWindows windows_;
  std::string line_;
  bool anyError_ = false;
};

void RunStandardInput(Calculator& calculator) {
  std::string pending;
  std::vector<char> chunk(1 << 16);
  std::string line;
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

void ListTable(Output& out) {
  for (int i = 1; i <= ElementCount; ++i) {
    const StoffType& entry = Elements[static_cast<std::size_t>(i)];
    out.Add(std::to_string(i) + '\t' + entry.Symbol + '\t' + FormatShortest(entry.Weight) + '\t' +
            entry.Name + '\n');
  }
}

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
  std::fprintf(stderr, "pondera-calc: %s\n%s", message.c_str(), Usage);
  return 2;
}

int Main(int argc, char** argv) {
  Options options;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-' || arg[1] != '-') {
      options.Formulas.push_back(arg);
      continue;
    }
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      std::fputs(Usage, stdout);
      std::fputs("\n", stdout);
      std::fputs(Help, stdout);
      return 0;
    } else if (arg == "--table") {
      if (!value(options.Table)) return UsageError("--table needs a file name");
    } else if (arg == "--tokens") {
      options.Tokens = true;
    } else if (arg == "--checklist") {
      options.Checklist = true;
    } else if (arg == "--list") {
      options.List = true;
    } else if (arg == "--which-table") {
      options.WhichTable = true;
    } else if (arg == "--grams") {
      if (!value(options.Grams)) return UsageError("--grams needs a number");
      options.HaveGrams = true;
    } else if (arg == "--moles") {
      if (!value(options.Moles)) return UsageError("--moles needs a number");
      options.HaveMoles = true;
    } else {
      return UsageError("unknown option " + arg);
    }
  }
  if (options.List && (!options.Formulas.empty() || options.Tokens || options.Checklist ||
                       options.HaveGrams || options.HaveMoles))
    return UsageError("--list takes no formulas and no other options but --table");

  if (options.WhichTable && (options.List || !options.Formulas.empty() || options.Tokens ||
                             options.Checklist || options.HaveGrams || options.HaveMoles))
    return UsageError("--which-table takes no formulas and no other options but --table");
  if (options.Table.empty()) options.Table = DefaultTable();
  if (options.WhichTable) {
    std::printf("%s\n", options.Table.c_str());
    return 0;
  }

  bool loadFailed = false;
  try {
    LoadElements(options.Table);
  } catch (const PonderaError& error) {
    ReportError(error);
    loadFailed = true;
  }

  Output out;
  if (options.List) {
    ListTable(out);
    return loadFailed ? 2 : 0;
  }
  Calculator calculator(options, out);
  if (options.Formulas.empty()) {
    RunStandardInput(calculator);
  } else {
    for (const std::string& formula : options.Formulas) calculator.Run(formula);
  }
  out.Flush();
  if (loadFailed) return 2;
  return calculator.AnyError() ? 1 : 0;
}

}  // namespace
}  // namespace pondera

int main(int argc, char** argv) {
#ifdef _WIN32
  // The same bytes in and out as on other systems: no CR added before each
  // line feed, and a Ctrl-Z on standard input is no end of the input.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  return pondera::Main(argc, argv);
}
