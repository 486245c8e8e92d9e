/*
 * Tests the automutual-information table, which has 180 outputs in four calls. The blocks are 40
 * lags Gaussian, 40 lags Kraskov, and 20 lags each on the first differences. It checks names at
 * sample positions, that the Kraskov calls cost more than ten times their Gaussian neighbours, and
 * that every plan output equals in_automutualinfostats run on its own from the entry's name, for
 * raw and z-scored input and on both pooled and serial paths. It also checks how
 * in_automutualinfostats reads an output name's text and its method text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ami_series.h"
#include "hctsa/correlation/automutualinfo_table.h"
#include "hctsa/correlation/in_automutualinfostats.h"
#include "helpers/stats.h"
#include "parallel/plan.h"

namespace tessaly {
namespace {

// memcmp tells +0.0 from -0.0, while any two NaNs count as equal whatever their payloads.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

Table ami_table() {
  TableBuilder b;
  add_hctsa_automutualinfo(b);
  return std::move(b).build();
}

// The entry evaluated alone from its name: block prefix, then the output text.
double entry_alone(std::string_view name, std::span<const double> y) {
  // Maps a name prefix to whether differences are taken, the lag count and the method text.
  struct Block {
    std::string_view prefix;
    bool differences;
    std::uint64_t max_tau;
    std::string_view method;
  };
  const Block blocks[] = {
      {"IN_AutoMutualInfoStats_40_gaussian_", false, 40, "gaussian"},
      {"IN_AutoMutualInfoStats_40_kraskov1_", false, 40, "kraskov1"},
      {"IN_AutoMutualInfoStats_diff_20_gaussian_", true, 20, "gaussian"},
      {"IN_AutoMutualInfoStats_diff_20_kraskov1_", true, 20, "kraskov1"},
  };
  for (const Block& b : blocks) {
    if (!name.starts_with(b.prefix)) continue;
    const std::vector<double> series = b.differences ? first_differences(y) : std::vector<double>(y.begin(), y.end());
    // The text after the prefix is the output: "IN_AutoMutualInfoStats_diff_20_gaussian_ami3"
    // gives first differences, 20 lags, gaussian and "ami3".
    return in_automutualinfostats(series, b.max_tau, b.method, name.substr(b.prefix.size()));
  }
  // A name matching no block records a failure and returns 0.0, so the test goes on to the
  // remaining entries.
  ADD_FAILURE() << "no block for " << name;
  return 0.0;
}

TEST(HctsaAmiTable, NamesInListOrder) {
  const Table t = ami_table();
  ASSERT_EQ(t.outputs.size(), 180u);
  EXPECT_EQ(t.calls.size(), 4u);
  std::set<std::string> unique;
  for (const Output& o : t.outputs) unique.insert(o.name);
  // All 180 names must be distinct, not just present.
  EXPECT_EQ(unique.size(), 180u);
  // List positions 289 ... 468 are indices 0 ... 179 here.
  const std::pair<std::size_t, std::string_view> spots[] = {
      {0, "IN_AutoMutualInfoStats_40_gaussian_ami1"},
      {39, "IN_AutoMutualInfoStats_40_gaussian_ami40"},
      {40, "IN_AutoMutualInfoStats_40_gaussian_mami"},
      {43, "IN_AutoMutualInfoStats_40_gaussian_fmmi"},
      {54, "IN_AutoMutualInfoStats_40_gaussian_amiac1"},
      {55, "IN_AutoMutualInfoStats_40_kraskov1_ami1"},
      {103, "IN_AutoMutualInfoStats_40_kraskov1_modeperiodmin"},
      {110, "IN_AutoMutualInfoStats_diff_20_gaussian_ami1"},
      {143, "IN_AutoMutualInfoStats_diff_20_gaussian_pcrossq90"},
      {173, "IN_AutoMutualInfoStats_diff_20_kraskov1_modeperiodmin"},
      {179, "IN_AutoMutualInfoStats_diff_20_kraskov1_amiac1"},
  };
  for (const auto& [index, name] : spots) EXPECT_EQ(t.outputs[index].name, name) << index;
  // The Kraskov calls are scheduled first.
  EXPECT_GT(t.calls[1].cost, 10 * t.calls[0].cost);
  EXPECT_GT(t.calls[3].cost, 10 * t.calls[2].cost);
}

// One run per block gives what every entry gives alone, for the series as given and
// z-scored, on the pool and on the calling thread.
TEST(HctsaAmiTable, EveryEntryEqualsItsOwnEvaluation) {
  const Table t = ami_table();
  const Plan plan(t, Normalization::WholeSeries);
  const std::vector<std::vector<double>> series = {
      ami_test::walk(60, 9), ami_test::kinds(45, 2)[4].y, ami_test::kRiver, {3.0}, {1.0, 2.0, NAN, 4.0, 5.0, 6.0, 7.0},
  };
  for (const std::vector<double>& y : series) {
    for (const bool normalize : {false, true}) {
      SCOPED_TRACE("n = " + std::to_string(y.size()) + (normalize ? ", normalised" : ""));
      std::vector<double> pooled(plan.size());
      std::vector<double> serial(plan.size());
      plan.evaluate(y, normalize, pooled);
      plan.evaluate_serial(y, normalize, serial);
      // The plan z-scores when normalize is set, so the reference must see the same z-scored
      // series.
      const std::vector<double> measured = normalize ? zscore(y) : y;
      for (std::size_t i = 0; i < plan.size(); ++i) {
        const double alone = entry_alone(plan.name(i), measured);
        EXPECT_TRUE(same_bits(pooled[i], alone)) << plan.name(i) << ": " << pooled[i] << " vs " << alone;
        EXPECT_TRUE(same_bits(serial[i], pooled[i])) << plan.name(i);
      }
    }
  }
}

// Named outputs come first; "ami" then an optional "+" and decimal digits is a lag;
// anything else is NaN.
TEST(HctsaAmi, OutputsNamedByText) {
  const std::vector<double> y = ami_test::walk(50, 3);
  for (const std::string_view method : {"gaussian", "kraskov1"}) {
    SCOPED_TRACE(std::string(method));
    const AmiEstimator e = method == "kraskov1" ? AmiEstimator::Kraskov : AmiEstimator::Gaussian;
    // With 40 lags a block is 55 wide: ami1 ... ami40 at indices 0 ... 39, then the named
    // statistics, with mami at 40, fmmi at 43, pcrossq90 at 53 and amiac1 at 54.
    std::vector<double> block(ami_block_width(40));
    in_automutualinfostats(y, AmiParams{e, 40}, block);
    // Leading zeros and a single plus are accepted, so "ami+7" and "ami007" both read lag 7. A
    // zero lag, a minus sign, a space, trailing text, a decimal point, digits too many to fit,
    // wrong case and lag 26 past the 25 computed lags all give NaN.
    const std::pair<std::string_view, double> cases[] = {
        {"ami1", block[0]},    {"ami+7", block[6]}, {"ami007", block[6]},
        {"ami25", block[24]},  {"ami26", NAN},  // beyond ceil(50 / 2)
        {"ami0", NAN},         {"ami", NAN},        {"ami+", NAN},
        {"ami-1", NAN},        {"ami+-1", NAN},     {"ami 1", NAN},
        {"ami1x", NAN},        {"ami1.0", NAN},     {"ami99999999999999999999999", NAN},
        {"amiac1", block[54]}, {"fmmi", block[43]}, {"pcrossq90", block[53]},
        {"AMI1", NAN},         {"mami ", NAN},      {"", NAN},
    };
    for (const auto& [output, expected] : cases)
      EXPECT_TRUE(same_bits(in_automutualinfostats(y, 40, method, output), expected)) << output;
  }
  // Only the exact text "kraskov1" selects the Kraskov estimator.
  EXPECT_TRUE(same_bits(in_automutualinfostats(y, 40, "Kraskov1", "ami3"), in_automutualinfostats(y, 40, "", "ami3")));
  EXPECT_FALSE(
      same_bits(in_automutualinfostats(y, 40, "kraskov1", "ami3"), in_automutualinfostats(y, 40, "gaussian", "ami3")));
}

}  // namespace
}  // namespace tessaly
