// Benchmarks of the formula engine, the molar-mass command, the number
// helpers and the table reader, over our periodic.txt.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/commands.h"
#include "core/elementtable.h"
#include "core/formula.h"
#include "core/memorywindows.h"
#include "core/numbers.h"

namespace pondera {
namespace {

void UseOurTable() {
  static const bool loaded = [] {
    LoadElements(PONDERA_PERIODIC_TXT);
    return true;
  }();
  (void)loaded;
}

// A lipid with its charge counter ion: 60 characters, groups, a skipped "=".
const std::string Organic60 = "CH3(CH2)7CH=CH(CH2)7COOCH2CH(OH)CH2OP(O)(OH)OCH2CH2N(CH3)3Cl";

std::string Paste1MB() {
  const std::string unit = "C6H5CH2(CH2)3OH";
  std::string text;
  while (text.size() + unit.size() <= (1u << 20)) text += unit;
  text.append((1u << 20) - text.size(), ' ');
  return text;
}

std::string Nested1000() { return std::string(1000, '(') + "H2O" + std::string(1000, ')'); }

// Enter in the formula field: normaliser, tokeniser, evaluator, the
// quantity reading, the checklist lines and the g/mol text.
void BM_Command(benchmark::State& state, const std::string& formula) {
  UseOurTable();
  MemoryWindows windows;
  windows.Fields[3] = formula;
  for (auto _ : state) {
    Edit4KeyPress(windows, EnterKey);
    benchmark::DoNotOptimize(windows.Fields[0]);
  }
  if (windows.Fields[0] == ErrorText) state.SkipWithError("the formula gave ERROR!");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * formula.size()));
}

// The engine alone: normalise, tokenise, evaluate.
void BM_Engine(benchmark::State& state, const std::string& formula) {
  UseOurTable();
  std::string text;
  for (auto _ : state) {
    text = formula;
    NormalizeFormula(text);
    TokenizeFormula(text);
    TokenPos = 1;
    ParseError = false;
    ClearCounts(Counts);
    benchmark::DoNotOptimize(EvalGroup(text, Counts));
  }
  if (ParseError) state.SkipWithError("the formula does not evaluate");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * formula.size()));
}

#define PONDERA_FORMULAS(bench)                                                  \
  BENCHMARK_CAPTURE(bench, H2O, std::string("H2O"));                             \
  BENCHMARK_CAPTURE(bench, CuSO4_5H2O, std::string("CuSO4.5H2O"));               \
  BENCHMARK_CAPTURE(bench, Organic60, Organic60);                                \
  BENCHMARK_CAPTURE(bench, Paste1MB, Paste1MB())->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(bench, Nested1000, Nested1000())->Unit(benchmark::kMicrosecond)

PONDERA_FORMULAS(BM_Command);
PONDERA_FORMULAS(BM_Engine);

void BM_ParseNumber(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(ParseNumber(text));
}
BENCHMARK_CAPTURE(BM_ParseNumber, molar_mass, std::string("249.68"));
BENCHMARK_CAPTURE(BM_ParseNumber, scaled, std::string("1.4613E-3"));
BENCHMARK_CAPTURE(BM_ParseNumber, weight, std::string("15.999"));
BENCHMARK_CAPTURE(BM_ParseNumber, rejected, std::string("1,5"));

void BM_FormatScaled(benchmark::State& state, Extended value) {
  const StoredReal stored(value);
  for (auto _ : state) benchmark::DoNotOptimize(FormatScaled(stored));
}
BENCHMARK_CAPTURE(BM_FormatScaled, mol, DecimalConstant("0.0014613"));
BENCHMARK_CAPTURE(BM_FormatScaled, grams, DecimalConstant("29.22"));
BENCHMARK_CAPTURE(BM_FormatScaled, mega, 123456789);

void BM_FormatFixed(benchmark::State& state) {
  const StoredReal stored(DecimalConstant("249.685"));
  for (auto _ : state) benchmark::DoNotOptimize(FormatFixed(stored, 2));
}
BENCHMARK(BM_FormatFixed);

void BM_LoadElements(benchmark::State& state) {
  for (auto _ : state) LoadElements(PONDERA_PERIODIC_TXT);
}
BENCHMARK(BM_LoadElements)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pondera

BENCHMARK_MAIN();
