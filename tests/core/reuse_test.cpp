// SPDX-License-Identifier: GPL-3.0-or-later
// One result evaluated into over and over, as pondera-calc does: it must
// come out as a fresh evaluation would, and once its storage has grown, no
// formula may allocate. This program counts every operator new of its own.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/formula/composition.h"
#include "core/table/elementtable.h"
#include "core/formula/formula.h"

namespace {
std::size_t allocations = 0;
}  // namespace

// These are the replacements themselves: what they free, this operator new
// took from malloc. GCC, which knows operator new as an allocator of its
// own, takes free on it for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace pondera {
namespace {

// Successes, every kind of failure, a charge, long and deeply nested texts,
// in an order where each one follows a different one.
std::vector<std::string> Formulas() {
  std::vector<std::string> formulas = {"CuSO4.5H2O",
                                       "H2O",
                                       "cuso4",
                                       "CoCl₂·6H₂O",
                                       "SO₄²⁻",
                                       "Fe3+",
                                       "",
                                       "   ",
                                       "CaSO4.0.5H2O",
                                       "2CaSO4.H2O",
                                       "[Fe(CN)6]4-",
                                       "Xx2",
                                       "(((H99)99999)99999)99999",
                                       "e",
                                       "H2O)",
                                       "(H2O",
                                       "Na+",
                                       "Fe+++++",
                                       "1/2H2O.CaSO4",
                                       "K4[Fe(CN)6].3H2O",
                                       "Hex",
                                       "H₂2",
                                       "C60",
                                       "NH4+.Cl-",
                                       "(H)0"};
  std::string organic;
  while (organic.size() < 5000) organic += "C6H5CH2(CH2)3OH";
  formulas.push_back(organic);
  formulas.push_back(std::string(2000, '(') + "H" + std::string(2000, ')'));
  std::string weighted;
  for (int i = 0; i < 1000; ++i) weighted += "(H";
  for (int i = 0; i < 1000; ++i) weighted += ")0";
  formulas.push_back(weighted);
  return formulas;
}

class ReuseTest : public ::testing::Test {
 protected:
  void SetUp() override { table_.LoadFile(PONDERA_PERIODIC_TXT); }
  ElementTable table_;
  FormulaEngine engine_;
};

TEST_F(ReuseTest, AReusedResultIsAFreshOne) {
  const std::vector<std::string> formulas = Formulas();
  FormulaResult reused;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& formula : formulas) {
      SCOPED_TRACE(formula.substr(0, 40));
      const FormulaResult fresh = Evaluate(formula, table_);
      engine_.EvaluateInto(formula, table_, EvaluationParts{}, reused);
      EXPECT_EQ(reused.status, fresh.status);
      EXPECT_EQ(reused.reason, fresh.reason);
      EXPECT_EQ(reused.reason_place, fresh.reason_place);
      EXPECT_EQ(reused.bad_token, fresh.bad_token);
      EXPECT_EQ(TokenList(formula, reused), TokenList(formula, fresh));
      EXPECT_TRUE(reused.molar_mass == fresh.molar_mass);
      EXPECT_EQ(reused.counts, fresh.counts);
      EXPECT_EQ(reused.charge, fresh.charge);
      EXPECT_EQ(reused.checklist, fresh.checklist);
    }
  }
}

// A result is a value: a copy, an assignment or a move gives the same
// result, whose composition is the original's, and a copy evaluated into
// again is a fresh result of the new formula, whatever engine it meets.
TEST_F(ReuseTest, ACopiedResultIsTheSameValue) {
  FormulaResult original;
  engine_.EvaluateInto("CuSO4.5H2O", table_, EvaluationParts{}, original);
  const std::vector<CompositionRow> composition = Composition(original, table_);
  ASSERT_EQ(composition.size(), 4u);
  auto same_composition = [&](const FormulaResult& result) {
    const std::vector<CompositionRow> rows = Composition(result, table_);
    ASSERT_EQ(rows.size(), composition.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].symbol, composition[i].symbol);
      EXPECT_EQ(rows[i].count, composition[i].count);
      EXPECT_EQ(rows[i].grams_per_mole, composition[i].grams_per_mole);
    }
  };
  const FormulaResult copied(original);
  FormulaResult assigned = Evaluate("NaCl", table_);
  assigned = original;
  FormulaResult moved_from(original);
  const FormulaResult moved(std::move(moved_from));
  for (const FormulaResult* result :
       {&copied, static_cast<const FormulaResult*>(&assigned), &moved}) {
    EXPECT_TRUE(*result == original);
    same_composition(*result);
  }
  const FormulaResult sodium_chloride = Evaluate("NaCl", table_);
  FormulaResult reused_copy(original);
  engine_.EvaluateInto("NaCl", table_, EvaluationParts{}, reused_copy);
  EXPECT_TRUE(reused_copy == sodium_chloride);
  FormulaEngine other_engine;
  FormulaResult assigned_then_reused = Evaluate("H2O", table_);
  assigned_then_reused = original;
  other_engine.EvaluateInto("NaCl", table_, EvaluationParts{}, assigned_then_reused);
  EXPECT_TRUE(assigned_then_reused == sodium_chloride);
  EXPECT_FALSE(assigned_then_reused == original);
}

// A weight that reaches 2^127 raises in the middle of an evaluation; the
// counts it left behind must not reach the next formula.
TEST_F(ReuseTest, AResultReusedAfterARaisedErrorIsAFreshOne) {
  std::string raising = "U";
  for (int i = 0; i < 8; ++i) raising = "(" + raising + ")99999";
  FormulaResult reused;
  engine_.EvaluateInto("CuSO4.5H2O", table_, EvaluationParts{}, reused);
  EXPECT_THROW(engine_.EvaluateInto("H2O" + raising, table_, EvaluationParts{}, reused),
               FloatOverflowError);
  engine_.EvaluateInto("NaCl", table_, EvaluationParts{}, reused);
  const FormulaResult fresh = Evaluate("NaCl", table_);
  EXPECT_EQ(reused.counts, fresh.counts);
  EXPECT_EQ(reused.checklist, fresh.checklist);
}

TEST_F(ReuseTest, AChecklistNotAskedForIsLeftEmpty) {
  FormulaResult result;
  engine_.EvaluateInto("CuSO4.5H2O", table_, EvaluationParts{}, result);
  ASSERT_FALSE(result.checklist.empty());
  engine_.EvaluateInto("CuSO4.5H2O", table_, EvaluationParts{.checklist = false}, result);
  EXPECT_TRUE(result.HasMolarMass());
  EXPECT_TRUE(result.checklist.empty());
}

TEST_F(ReuseTest, NoFormulaAllocatesOnceTheResultHasGrown) {
  const std::vector<std::string> formulas = Formulas();
  FormulaResult result;
  auto run = [&] {
    bool checklist = false;
    for (const std::string& formula : formulas) {
      engine_.EvaluateInto(formula, table_, EvaluationParts{.checklist = checklist}, result);
      checklist = !checklist;
    }
  };
  const std::size_t at_start = allocations;
  run();
  // The counter sees the storage grow.
  EXPECT_GT(allocations, at_start);
  run();
  const std::size_t before = allocations;
  for (int round = 0; round < 3; ++round) run();
  EXPECT_EQ(allocations - before, 0u);
}

// pondera-calc asks for the composition and the token list of every formula
// into the same lists: they must come out as fresh ones do, and cost no
// allocation once the lists have grown.
TEST_F(ReuseTest, CompositionAndTokenListReuseTheirLists) {
  const std::vector<std::string> formulas = Formulas();
  FormulaResult result;
  std::vector<CompositionRow> rows;
  std::string tokens;
  auto run = [&](bool check) {
    for (const std::string& formula : formulas) {
      engine_.EvaluateInto(formula, table_, EvaluationParts{.checklist = false}, result);
      std::size_t used = 0;
      try {
        used = CompositionInto(result, table_, rows);
      } catch (const FloatOverflowError&) {
        continue;
      }
      tokens.assign("kept");
      AppendTokenList(formula, result.tokens, tokens);
      if (!check) continue;
      const FormulaResult fresh = Evaluate(formula, table_);
      EXPECT_EQ(tokens, "kept" + TokenList(formula, fresh)) << formula;
      const std::vector<CompositionRow> expected = Composition(fresh, table_);
      ASSERT_EQ(used, expected.size()) << formula;
      for (std::size_t i = 0; i < used; ++i) {
        EXPECT_EQ(rows[i].symbol, expected[i].symbol) << formula;
        EXPECT_EQ(rows[i].name, expected[i].name) << formula;
        EXPECT_EQ(rows[i].count, expected[i].count) << formula;
        EXPECT_EQ(rows[i].grams_per_mole, expected[i].grams_per_mole) << formula;
        EXPECT_EQ(rows[i].percent, expected[i].percent) << formula;
      }
    }
  };
  run(true);
  run(false);
  const std::size_t before = allocations;
  run(false);
  EXPECT_EQ(allocations - before, 0u);
}

}  // namespace
}  // namespace pondera
