// SPDX-License-Identifier: GPL-3.0-or-later
// pondera-calc: the molar-mass engine without windows, for many formulas at
// once and for scripts. main reads the options (cli/options.h), loads the
// table and hands each formula, from the arguments or from standard input,
// to the calculator (cli/calculator.h); it turns every failure into its
// message on standard error and the exit status.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calculator.h"
#include "cli/linereader.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/tablepath.h"
#include "cli/widetext.h"
#include "core/table/elementtable.h"
#include "core/table/isotopetable.h"
#include "core/errors.h"
#include "core/table/fileerror.h"
#include "core/numbers/numbers.h"
#include "core/standarddescriptors.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs
#else
#include <signal.h>
#endif

namespace pondera {
namespace {

void Report(const std::string& message) {
  std::fprintf(stderr, "pondera-calc: %s\n", message.c_str());
}

// The window's text for the error, after where it happened.
void ReportError(const std::string& where, const PonderaError& error) {
  Report(where + ": " + WithFullStop(error.what()));
}

// Says once that standard input is UTF-16 or UTF-32 text from `line_number`
// on, and how to make it UTF-8.
void ReportWideText(std::size_t line_number, const WideText& text) {
  Report(std::string("standard input: line ") + std::to_string(line_number) +
         (text.byte_order_mark ? " is " : " looks like ") + std::string(text.description) +
         " text, not UTF-8; convert it first, for example with iconv -f " +
         std::string(text.iconv_name) + " -t UTF-8");
}

// Returns false, having said why, when standard input could not be read, a
// line is longer than the longest taken or the input is no UTF-8 text.
// `line_number` follows the line being read and evaluated.
bool RunStandardInput(Calculator& calculator, Output& out, std::size_t& line_number) {
  constexpr const char* kStandardInput = "standard input";
  LineReader reader(stdin);
  std::string_view line;
  for (line_number = 1;; ++line_number) {
    switch (reader.Next(line)) {
      case LineReader::Status::kLine:
        if (const std::optional<WideText> wide = RecogniseWideText(line)) {
          out.Flush();
          ReportWideText(line_number, *wide);
          return false;
        }
        calculator.Run(line);
        out.MarkComplete();
        break;
      case LineReader::Status::kEnd:
        return true;
      case LineReader::Status::kTooLong:
        out.Flush();
        Report(std::string(kStandardInput) + ": line " + std::to_string(line_number) +
               " is longer than 16 MiB");
        return false;
      case LineReader::Status::kReadError:
        out.Flush();
        Report(std::string(kStandardInput) + ": " + std::strerror(reader.Error()));
        return false;
    }
  }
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

// `line` is the number of the formula being worked on: its line on standard
// input, or its place among the formula arguments; 0 before the first.
int Run(int argc, char** argv, Output& out, std::size_t& line) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  ParsedArguments parsed = ParseArguments(arguments);
  if (!parsed.usage_error.empty()) {
    std::fprintf(stderr, "pondera-calc: %s\n%s", parsed.usage_error.c_str(), kUsage);
    return 2;
  }
  if (parsed.help) {
    out.Add(std::string(kUsage) + "\n" + kHelp);
    return 0;
  }
  Options& options = parsed.options;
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
  // The isotope table is read only for what needs it, and a missing one
  // stops no molar mass: each formula says why its masses are missing.
  IsotopeTable isotopes;
  const bool exact = options.masses || !options.adducts.empty() || options.pattern;
  if (exact) isotopes.LoadFile(IsotopeTablePath(options.table, argv[0]));
  MassColumns masses(options, table, isotopes);
  if (!masses.Problem().empty()) {
    std::fprintf(stderr, "pondera-calc: %s\n%s", masses.Problem().c_str(), kUsage);
    return 2;
  }
  Calculator calculator(options, table, out, exact ? &masses : nullptr);
  calculator.SetIsotopeTable(isotopes,
                             exact ? std::string() : IsotopeTablePath(options.table, argv[0]));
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
#ifndef _WIN32
  // A write past the file size limit (ulimit -f) then fails with EFBIG, and
  // the program says so and ends with status 2, as on a full disk. Left to
  // itself, the signal would end it at once, without a word, its last line
  // cut off.
  signal(SIGXFSZ, SIG_IGN);
#endif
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
