// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the formula engine, the molar-mass command, the number
// helpers and the table reader, over our periodic.txt.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/commands/commands.h"
#include "core/table/elementtable.h"
#include "core/formula/formula.h"
#include "core/numbers/numbers.h"
#include "core/commands/quantities.h"

namespace pondera {
namespace {

// Reads the table file anew on each call and shares nothing between callers. The formula
// benchmarks call it ahead of their timed loops, so its cost stays out of their figures;
// BM_LoadTable calls it inside the loop to measure just that.
ElementTable OurTable() {
  ElementTable table;
  table.LoadFile(PONDERA_PERIODIC_TXT);
  return table;
}

// A lipid with its charge counter ion: 59 characters, groups.
const std::string kOrganic60 = "CH3(CH2)7CHCH(CH2)7COOCH2CH(OH)CH2OP(O)(OH)OCH2CH2N(CH3)3Cl";

// The 15-character unit fits 69,905 times into 1,048,576 characters and leaves a gap of one, which
// the append fills with a blank. The text is thus exactly 1 << 20 long.
std::string Paste1MB() {
  const std::string unit = "C6H5CH2(CH2)3OH";
  std::string text;
  while (text.size() + unit.size() <= (1u << 20)) text += unit;
  text.append((1u << 20) - text.size(), ' ');
  return text;
}

// 2,003 characters, of which only the three in the middle are a formula; the rest is bracket
// depth.
std::string Nested1000() { return std::string(1000, '(') + "H2O" + std::string(1000, ')'); }

// An organic formula pasted over and over to `length` characters.
std::string Pasted(std::size_t length) {
  const std::string unit = "C6H5CH2(CH2)3OH";
  std::string text;
  while (text.size() + unit.size() <= length) text += unit;
  // The gap is shorter than one unit. For a length of 1,000, 66 units make 990 characters and ten
  // H follow, so the size is exact without cutting a group open.
  text.append(length - text.size(), 'H');
  return text;
}

// Groups within groups, a weight around each: (H(H(H ... ))).
std::string Weighted(std::size_t length) {
  // Each level costs three characters, "(H" and ")", and the innermost H one more. A length of
  // 1,000 gives 333 levels and 999 + 1 characters; the result is exact only for lengths that leave
  // 1 when divided by 3.
  const std::size_t levels = length / 3;
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += "(H";
  text += 'H';
  text.append(levels, ')');
  return text;
}

// The main window's fields and checklist in memory, as cheap as they come.
class BenchView : public FieldView {
 public:
  // Indexed by the numeric value of Field, so each Field passed in must be below 4.
  std::string fields[4];
  std::size_t lines = 0;

  std::string Text(Field f) override { return fields[static_cast<int>(f)]; }
  void SetText(Field f, const std::string& text) override { fields[static_cast<int>(f)] = text; }
  void Clear(Field f) override { fields[static_cast<int>(f)].clear(); }
  void SelectAll(Field) override {}
  void SetFocus(Field) override {}
  void ActivateMainWindow() override {}
  bool ChecklistEnabled() override { return true; }
  void ShowChecklist() override {}
  void ClearChecklist() override { lines = 0; }
  // Counts the line and drops its text, so storing checklist lines adds nothing to the time.
  void AddChecklistLine(const std::string&) override { ++lines; }
};

// Enter in the formula field: the evaluation, the quantity reading, the
// checklist lines and the g/mol text.
void BM_Command(benchmark::State& state, const std::string& formula) {
  const ElementTable table = OurTable();
  BenchView view;
  // Set once, before the loop: the passes do not restore the formula, so each one works on what
  // the field holds by then.
  view.fields[static_cast<int>(Field::kFormula)] = formula;
  for (auto _ : state) {
    EnterInFormulaField(view, table);
    benchmark::DoNotOptimize(view.fields[0]);
  }
  // Looks at what the last pass left. An error text is quick to produce and would otherwise pass
  // for a good time.
  if (view.fields[0] == kErrorText) state.SkipWithError("the formula gave ERROR!");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * formula.size()));
}

// Evaluate alone: normalise, tokenise, evaluate, checklist lines.
void BM_Evaluate(benchmark::State& state, const std::string& formula) {
  const ElementTable table = OurTable();
  bool ok = true;
  for (auto _ : state) {
    const FormulaResult result = Evaluate(formula, table);
    // The result is destroyed at the end of each pass, its release being part of the time, so the
    // verdict is carried out of the loop here.
    ok = result.HasMolarMass();
    benchmark::DoNotOptimize(result.molar_mass);
  }
  if (!ok) state.SkipWithError("the formula does not evaluate");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * formula.size()));
}

// EvaluateInto one reused result, as pondera-calc evaluates line after
// line: the result's storage is reused, and the checklist is left out as
// only --checklist prints it.
void BM_EvaluateInto(benchmark::State& state, const std::string& formula) {
  const ElementTable table = OurTable();
  // Engine and result must stay outside the loop, or each pass would start without the storage of
  // the one before.
  FormulaEngine engine;
  FormulaResult result;
  const EvaluationParts parts{.checklist = false};
  for (auto _ : state) {
    engine.EvaluateInto(formula, table, parts, result);
    benchmark::DoNotOptimize(result.molar_mass);
  }
  if (!result.HasMolarMass()) state.SkipWithError("the formula does not evaluate");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * formula.size()));
  // Nanoseconds a character.
  state.counters["ns_per_char"] =
      benchmark::Counter(static_cast<double>(state.iterations() * formula.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The captured expression is evaluated whenever the benchmark function is called, so the long
// texts are built before the timed loop starts. The last entry has no semicolon; the place of use
// supplies it.
#define PONDERA_FORMULAS(bench)                                                  \
  BENCHMARK_CAPTURE(bench, H2O, std::string("H2O"));                             \
  BENCHMARK_CAPTURE(bench, CuSO4_5H2O, std::string("CuSO4.5H2O"));               \
  BENCHMARK_CAPTURE(bench, Organic60, kOrganic60);                               \
  BENCHMARK_CAPTURE(bench, Paste1MB, Paste1MB())->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(bench, Nested1000, Nested1000())->Unit(benchmark::kMicrosecond)

PONDERA_FORMULAS(BM_Command);
PONDERA_FORMULAS(BM_Evaluate);
PONDERA_FORMULAS(BM_EvaluateInto);
// The lengths grow tenfold from one to the next. If the time is proportional to the length,
// ns_per_char stays level; quadratic work would raise it about tenfold each time.
BENCHMARK_CAPTURE(BM_EvaluateInto, Pasted1k, Pasted(1000))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EvaluateInto, Pasted10k, Pasted(10000))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EvaluateInto, Pasted100k, Pasted(100000))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EvaluateInto, Weighted1k, Weighted(1000))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EvaluateInto, Weighted100k, Weighted(100000))->Unit(benchmark::kMicrosecond);

// The outcome is not checked, so a text that does not parse is timed like any other.
void BM_ParseNumber(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(ParseNumber(text));
}
BENCHMARK_CAPTURE(BM_ParseNumber, molar_mass, std::string("249.68"));
BENCHMARK_CAPTURE(BM_ParseNumber, scaled, std::string("1.4613E-3"));
BENCHMARK_CAPTURE(BM_ParseNumber, weight, std::string("15.999"));
BENCHMARK_CAPTURE(BM_ParseNumber, rejected, std::string("1,5"));

void BM_FormatScaled(benchmark::State& state, const char* value) {
  const StoredReal stored(ParseNumber(value).value);
  for (auto _ : state) benchmark::DoNotOptimize(FormatScaled(stored));
}
BENCHMARK_CAPTURE(BM_FormatScaled, mol, "0.0014613");
BENCHMARK_CAPTURE(BM_FormatScaled, grams, "29.22");
BENCHMARK_CAPTURE(BM_FormatScaled, mega, "123456789");

void BM_FormatFixed(benchmark::State& state) {
  // Goes through StoredReal first, so the number formatted carries the stored rounding. That
  // matters here, as 249.685 lies midway between 249.68 and 249.69.
  const Extended value = StoredReal(ParseNumber("249.685").value).Value();
  for (auto _ : state) benchmark::DoNotOptimize(FormatFixed(value, 2));
}
BENCHMARK(BM_FormatFixed);

void BM_LoadTable(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(OurTable());
}
BENCHMARK(BM_LoadTable)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pondera

// Expands to main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
