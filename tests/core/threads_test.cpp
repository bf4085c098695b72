// SPDX-License-Identifier: GPL-3.0-or-later
// Evaluations share nothing but the table they read: threads evaluating on
// one table get what one thread gets. Run under ThreadSanitizer by
// scripts/test-tsan.sh, which also catches a race that happens to give the
// right numbers.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/commands/commands.h"
#include "core/table/elementtable.h"
#include "core/formula/formula.h"
#include "core/commands/quantities.h"

namespace pondera {
namespace {

// Everything a formula gives, as one text.
std::string Outcome(const std::string& formula, const ElementTable& table) {
  const FormulaResult result = Evaluate(formula, table);
  std::string text = TokenList(formula, result) + "|" +
                     std::to_string(static_cast<int>(result.status)) + "|" +
                     std::to_string(result.bad_token) + "|" + result.reason + "|";
  if (result.HasMolarMass()) {
    text += FormatFixed(Extended(result.molar_mass), 2);
    QuantityCalculator calculator;
    calculator.Read(FormatFixed(Extended(result.molar_mass), 2), "9.01", "");
    text += "|" + calculator.Enter(Field::kMoles, true)->text;
  }
  for (const std::string& line : result.checklist) text += "|" + line;
  return text;
}

TEST(ThreadsTest, TwoThreadsOnOneTableGetWhatOneGets) {
  ElementTable table;
  table.LoadFile(PONDERA_PERIODIC_TXT);
  const std::vector<std::string> formulas = {
      "H2O",       "CuSO4.5H2O", "Ca(OH)2",         "((OH)2)3",    "PhCOOH", "Xx",
      "C6H12O6",   ".",          "Ca(OH",           "K4[Fe(CN)6]", "h2o",    "(H2O)300",
      "Fe2(SO4)3", "MeEtPrBu",   "Al2(SO4)3.18H2O", "C100",        "+++",    "UaUb",
      "Fe3+",      "SO₄²⁻",      "CoCl₂·6H₂O",
  };
  std::vector<std::string> alone;
  for (const std::string& formula : formulas) alone.push_back(Outcome(formula, table));

  constexpr int kThreads = 2;
  constexpr int kRounds = 200;
  std::vector<std::vector<std::string>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        // Each thread walks the formulas from another end, so that
        // different evaluations overlap.
        for (std::size_t i = 0; i < formulas.size(); ++i) {
          const std::size_t k = t == 0 ? i : formulas.size() - 1 - i;
          const std::string outcome = Outcome(formulas[k], table);
          if (outcome != alone[k]) seen[static_cast<std::size_t>(t)].push_back(outcome);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(seen[static_cast<std::size_t>(t)].empty())
        << "thread " << t << " got " << seen[static_cast<std::size_t>(t)].front();
  }
}

}  // namespace
}  // namespace pondera
