// SPDX-License-Identifier: GPL-3.0-or-later
// The isotope pattern: pondera-calc's whole work on one formula with
// --pattern (reading the formula, our isotope table's data, IsoSpec++'s fine
// structure, merging and writing the lines) beside IsoSpec++ alone on the
// same masses and abundances, at unit mass and at a resolving power of
// 100,000, for insulin and a protein-sized formula. scripts/bench.sh runs
// them in one process, so that the two sides see the same machine.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fixedEnvelopes.h>
#include <isoSpec++.h>

#include "cli/calculator.h"
#include "cli/masscolumns.h"
#include "cli/options.h"
#include "cli/output.h"
#include "core/formula/formula.h"
#include "core/formula/masses.h"
#include "core/table/elementtable.h"
#include "core/table/isotopetable.h"

namespace pondera {
namespace {

// Insulin, and a protein of some 6,000 atoms whose fine structure at
// 99.9 % holds about 180,000 peaks.
constexpr const char* kInsulin = "C257H383N65O77S6";
constexpr const char* kLarge = "C2000H3000N500O600S20";
constexpr double kCoverage = 0.999;

struct Tables {
  Tables() {
    elements.LoadFile(PONDERA_PERIODIC_TXT);
    isotopes.LoadFile(PONDERA_ISOTOPES_TXT);
  }
  ElementTable elements;
  IsotopeTable isotopes;
};

const Tables& SharedTables() {
  static const Tables tables;
  return tables;
}

// What IsoSpec++ is given: each element's natural isotopes from our table.
struct IsoSpecInput {
  std::vector<int> isotope_numbers;
  std::vector<int> counts;
  std::vector<std::vector<double>> masses;
  std::vector<std::vector<double>> abundances;
  std::vector<const double*> mass_rows;
  std::vector<const double*> abundance_rows;

  IsoSpec::Iso Iso() const {
    return IsoSpec::Iso(static_cast<int>(counts.size()), isotope_numbers.data(), counts.data(),
                        mass_rows.data(), abundance_rows.data());
  }
};

IsoSpecInput InputOf(const char* formula) {
  const Tables& tables = SharedTables();
  const FormulaAtoms atoms = AtomsOf(Evaluate(formula, tables.elements), tables.elements);
  IsoSpecInput input;
  for (const FormulaAtom& atom : atoms.atoms) {
    std::vector<double> masses;
    std::vector<double> abundances;
    for (const Isotope& isotope : tables.isotopes.IsotopesOf(atom.Symbol())) {
      if (!isotope.has_abundance || isotope.abundance.IsZero()) continue;
      masses.push_back(static_cast<double>(isotope.mass));
      abundances.push_back(static_cast<double>(isotope.abundance));
    }
    input.isotope_numbers.push_back(static_cast<int>(masses.size()));
    input.counts.push_back(static_cast<int>(atom.count));
    input.masses.push_back(std::move(masses));
    input.abundances.push_back(std::move(abundances));
  }
  for (std::size_t i = 0; i < input.counts.size(); ++i) {
    input.mass_rows.push_back(input.masses[i].data());
    input.abundance_rows.push_back(input.abundances[i].data());
  }
  return input;
}

// IsoSpec++'s generator, as the pattern drives it, until the share is
// covered: every fine-structure peak's mass and probability read, nothing
// kept.
void BM_IsoSpecGenerator(benchmark::State& state, const char* formula) {
  const IsoSpecInput input = InputOf(formula);
  double peaks = 0;
  for (auto _ : state) {
    IsoSpec::IsoLayeredGenerator generator(input.Iso(), 1000, 1000, true, kCoverage);
    double covered = 0;
    double mass = 0;
    std::size_t count = 0;
    while (covered < kCoverage && generator.advanceToNextConfiguration()) {
      covered += generator.prob();
      mass += generator.mass();
      ++count;
    }
    benchmark::DoNotOptimize(covered);
    benchmark::DoNotOptimize(mass);
    peaks = static_cast<double>(count);
  }
  state.counters["fine_peaks"] = peaks;
}

// IsoSpec++'s own call for the fine structure at a total probability: the
// peaks kept in arrays, trimmed to the smallest set that covers it.
void BM_IsoSpecTotalProb(benchmark::State& state, const char* formula) {
  const IsoSpecInput input = InputOf(formula);
  double peaks = 0;
  for (auto _ : state) {
    IsoSpec::FixedEnvelope envelope =
        IsoSpec::FixedEnvelope::FromTotalProb(input.Iso(), kCoverage, true);
    benchmark::DoNotOptimize(envelope.probs());
    peaks = static_cast<double>(envelope.confs_no());
  }
  state.counters["fine_peaks"] = peaks;
}

// pondera-calc --pattern RESOLUTION on the formula, in process: read,
// evaluated, its pattern computed from our data and its lines written.
void BM_Ours(benchmark::State& state, const char* formula, const char* resolution) {
  const Tables& tables = SharedTables();
  Options options;
  options.pattern = resolution;
  MassColumns masses(options, tables.elements, tables.isotopes);
  std::string written;
  Output out(written);
  Calculator calculator(options, tables.elements, out, &masses);
  for (auto _ : state) {
    calculator.Run(formula);
    benchmark::DoNotOptimize(written.data());
    written.clear();
  }
  out.Finish();
  if (masses.Failed()) state.SkipWithError(masses.Reasons().front().c_str());
}

BENCHMARK_CAPTURE(BM_IsoSpecGenerator, insulin, kInsulin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IsoSpecTotalProb, insulin, kInsulin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ours, insulin_unit, kInsulin, "unit")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ours, insulin_100000, kInsulin, "100000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IsoSpecGenerator, large, kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IsoSpecTotalProb, large, kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ours, large_unit, kLarge, "unit")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ours, large_100000, kLarge, "100000")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pondera

BENCHMARK_MAIN();
