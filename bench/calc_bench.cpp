// SPDX-License-Identifier: GPL-3.0-or-later
// pondera-calc's work on one formula, in process: evaluated and written as
// each option set writes it, into an output that is thrown away. The whole
// process, start-up and I/O included, is measured by scripts/bench.sh; these
// figures leave out what the machine's other work adds to a process's run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cli/calculator.h"
#include "cli/masscolumns.h"
#include "cli/options.h"
#include "cli/output.h"
#include "core/table/elementtable.h"
#include "core/table/isotopetable.h"

namespace pondera {
namespace {

// The ten formulas of scripts/bench.sh's run, in turn.
const std::vector<std::string> kFormulas = {"H2O",     "NaCl",        "CuSO4.5H2O", "C6H12O6",
                                            "Ca(OH)2", "K4[Fe(CN)6]", "CH3COOH",    "Mg(NO3)2.6H2O",
                                            "C2H5OH",  "Fe2(SO4)3"};

void BM_Calculator(benchmark::State& state, Options options) {
  ElementTable table;
  table.LoadFile(PONDERA_PERIODIC_TXT);
  IsotopeTable isotopes;
  isotopes.LoadFile(PONDERA_ISOTOPES_TXT);
  MassColumns masses(options, table, isotopes);
  const bool exact = options.masses || !options.adducts.empty() || options.pattern;
  std::string written;
  Output out(written);
  Calculator calculator(options, table, out, exact ? &masses : nullptr);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& formula : kFormulas) calculator.Run(formula);
    // What the output has passed on; it holds at most a megabyte itself.
    bytes += written.size();
    written.clear();
  }
  out.Finish();
  bytes += written.size();
  const auto formulas = static_cast<double>(state.iterations() * kFormulas.size());
  state.counters["ns_per_formula"] =
      benchmark::Counter(formulas, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_formula"] = static_cast<double>(bytes) / formulas;
}

Options With(bool Options::*option) {
  Options options;
  if (option != nullptr) options.*option = true;
  return options;
}

BENCHMARK_CAPTURE(BM_Calculator, plain, With(nullptr));
BENCHMARK_CAPTURE(BM_Calculator, value, With(&Options::value));
BENCHMARK_CAPTURE(BM_Calculator, composition, With(&Options::composition));
BENCHMARK_CAPTURE(BM_Calculator, masses, With(&Options::masses));
BENCHMARK_CAPTURE(BM_Calculator, json, With(&Options::json));

}  // namespace
}  // namespace pondera

BENCHMARK_MAIN();
