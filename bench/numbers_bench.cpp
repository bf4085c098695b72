// SPDX-License-Identifier: GPL-3.0-or-later
// The exact arithmetic on the engine's own work, with Google Benchmark:
// a weight times a count plus the sum, rounded to the stored format, as the
// evaluator does per symbol; ParseNumber on table and field texts;
// FormatFixed on a molar mass; FormatShortest on a weight and over the
// stored range. For comparison the same work with two other
// 64-bit-significand types: Boost.Multiprecision's cpp_bin_float, and (on
// x86-64) the hardware's long double.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <boost/multiprecision/cpp_bin_float.hpp>

#include "core/numbers/numbers.h"

namespace pondera {
namespace {

const std::vector<std::string> kWeights = {"1.008",  "12.011", "15.999", "14.007", "32.06",
                                           "63.546", "55.845", "40.078", "22.99",  "35.45"};
const std::vector<int> kCounts = {1, 2, 4, 5, 6, 12, 10, 3, 1, 7};

void BM_MultiplyAdd(benchmark::State& state) {
  std::vector<StoredReal> weights;
  for (const std::string& w : kWeights) weights.emplace_back(ParseNumber(w).value);
  for (auto _ : state) {
    StoredReal sum;
    for (std::size_t i = 0; i < weights.size(); ++i) {
      sum = StoredReal(Extended(weights[i]) * Extended(kCounts[i]) + Extended(sum));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(weights.size()));
}
BENCHMARK(BM_MultiplyAdd);

void BM_Divide(benchmark::State& state) {
  const Extended grams = StoredReal(ParseNumber("12.5").value);
  const Extended molar_mass = StoredReal(ParseNumber("249.68").value);
  for (auto _ : state) {
    benchmark::DoNotOptimize(StoredReal(grams / molar_mass));
  }
}
BENCHMARK(BM_Divide);

void BM_ParseNumber(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(ParseNumber(text));
}
BENCHMARK_CAPTURE(BM_ParseNumber, weight, std::string("15.999"));
BENCHMARK_CAPTURE(BM_ParseNumber, scaled, std::string("1.4613E-3"));
BENCHMARK_CAPTURE(BM_ParseNumber, digits_25, std::string("3.1415926535897932384626434"));
BENCHMARK_CAPTURE(BM_ParseNumber, exponent_38, std::string("1.5e38"));

void BM_FormatFixed(benchmark::State& state) {
  const StoredReal stored(ParseNumber("249.685").value);
  for (auto _ : state) benchmark::DoNotOptimize(FormatFixed(stored, 2));
}
BENCHMARK(BM_FormatFixed);

void BM_FormatShortest(benchmark::State& state) {
  const StoredReal stored(ParseNumber("12.011").value);
  for (auto _ : state) benchmark::DoNotOptimize(FormatShortest(stored));
}
BENCHMARK(BM_FormatShortest);

// Over the whole stored range: 1,024 values with random bits, from 2^-128
// to 2^126, half of them negative.
void BM_FormatShortestRange(benchmark::State& state) {
  std::vector<StoredReal> values;
  std::mt19937_64 random(1);
  for (int k = 0; k < 1024; ++k) {
    const int exponent = static_cast<int>(random() % 255) - 128;
    values.emplace_back(
        Extended::FromParts((random() & 1) != 0, exponent, random() | (1ull << 63)));
  }
  for (auto _ : state) {
    for (const StoredReal& value : values) benchmark::DoNotOptimize(FormatShortest(value));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_FormatShortestRange);

// cpp_bin_float with the x87 format's significand and exponent range, and
// no expression templates, so every operation rounds as the hardware does.
using BoostExtended = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<64, boost::multiprecision::digit_base_2, void,
                                         std::int16_t, -16382, 16383>,
    boost::multiprecision::et_off>;

// The same sum with the stored rounding done through the bits of the
// significand, as StoredReal does it.
BoostExtended BoostStored(const BoostExtended& value) {
  if (value == 0) return value;
  int exponent = 0;
  BoostExtended fraction = boost::multiprecision::frexp(value, &exponent);  // [0.5, 1)
  BoostExtended scaled = boost::multiprecision::ldexp(fraction, 40);
  scaled = scaled < 0 ? -boost::multiprecision::floor(-scaled + 0.5)
                      : boost::multiprecision::floor(scaled + 0.5);
  return boost::multiprecision::ldexp(scaled, exponent - 40);
}

void BM_BoostMultiplyAdd(benchmark::State& state) {
  std::vector<BoostExtended> weights;
  for (const std::string& w : kWeights) weights.push_back(BoostStored(BoostExtended(w)));
  for (auto _ : state) {
    BoostExtended sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
      sum = BoostStored(weights[i] * kCounts[i] + sum);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(weights.size()));
}
BENCHMARK(BM_BoostMultiplyAdd);

void BM_BoostParse(benchmark::State& state) {
  const std::string text = "15.999";
  for (auto _ : state) benchmark::DoNotOptimize(BoostExtended(text));
}
BENCHMARK(BM_BoostParse);

void BM_BoostFormatFixed(benchmark::State& state) {
  const BoostExtended value = BoostStored(BoostExtended("249.685"));
  for (auto _ : state) benchmark::DoNotOptimize(value.str(2, std::ios_base::fixed));
}
BENCHMARK(BM_BoostFormatFixed);

#if LDBL_MANT_DIG == 64
// The hardware: the multiply-add and a stored rounding by the bits.
long double HardwareStored(long double value) {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  std::memcpy(&significand, &value, 8);
  std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&value) + 8, 2);
  const std::uint64_t rounded =
      (significand + (std::uint64_t{1} << 23)) & ~((std::uint64_t{1} << 24) - 1);
  if (rounded < significand) return value * 2;  // not reached by these weights
  std::memcpy(&value, &rounded, 8);
  return value;
}

void BM_HardwareMultiplyAdd(benchmark::State& state) {
  std::vector<long double> weights;
  for (const std::string& w : kWeights)
    weights.push_back(HardwareStored(std::strtold(w.c_str(), nullptr)));
  for (auto _ : state) {
    long double sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i)
      sum = HardwareStored(weights[i] * kCounts[i] + sum);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(weights.size()));
}
BENCHMARK(BM_HardwareMultiplyAdd);
#endif

}  // namespace
}  // namespace pondera

BENCHMARK_MAIN();
