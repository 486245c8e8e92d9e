/*
 * Tests the SB_BinaryStats, SB_MotifThree and SB_TransitionMatrix features, plus the tertile
 * labels of sb_coarse_grain. Feature tables go through check_table as rows of reason, series,
 * normalise flag and expected value, covering empty, non-finite and constant input. The labels are
 * compared with coarse_grain_by_scan, which puts each value in the first tertile interval
 * containing it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "helpers/coarse_grain.h"
#include "helpers/stats.h"
#include "support/feature.h"
#include "support/series.h"

namespace tessaly {
namespace {

const Feature sb_binarystats_diff_longstretch0 = catch22_feature("SB_BinaryStats_diff_longstretch0");
const Feature sb_binarystats_mean_longstretch1 = catch22_feature("SB_BinaryStats_mean_longstretch1");
const Feature sb_motifthree_quantile_hh = catch22_feature("SB_MotifThree_quantile_hh");
const Feature sb_transitionmatrix_3ac_sumdiagcov = catch22_feature("SB_TransitionMatrix_3ac_sumdiagcov");

// The caller sizes labels, and entries that get no label keep whatever value they held before.
void coarse_grain(const std::vector<double>& x, std::vector<std::uint64_t>& labels) {
  sb_coarse_grain(x, sort_nan_last(x), labels);
}

const std::vector<double> kConst5(5, 4.0);
const std::vector<double> kRise6 = {1, 2, 3, 4, 5, 6};
const std::vector<double> kFall6 = {6, 5, 4, 3, 2, 1};

TEST(SbBinaryStatsTest, DiffLongstretch0) {
  check_table(sb_binarystats_diff_longstretch0,
              {
                  {"empty", {}, true, kQNaN},
                  {"one value", {1}, false, kQNaN},
                  {"NaN", {1, kQNaN, 3}, false, kQNaN},
                  {"inf", {1, kInf, 3}, true, kQNaN},
                  {"two values", {2, 1}, false, 0.0},
                  {"rising: every step triggers", kRise6, false, 1.0},
                  {"falling: only the last position triggers", kFall6, false, 4.0},
                  {"falling, normalised", kFall6, true, 4.0},
                  {"four falls then a rise", {5, 4, 3, 2, 3, 2, 1, 0, -1, 0}, false, 5.0},
                  {"constant raw: ties count as rises", kConst5, false, 1.0},
                  {"constant normalised: NaN comparisons count as rises", kConst5, true, 1.0},
              });
}

TEST(SbBinaryStatsTest, MeanLongstretch1) {
  check_table(sb_binarystats_mean_longstretch1,
              {
                  {"empty", {}, true, kQNaN},
                  {"one value", {1}, true, kQNaN},
                  {"NaN", {kQNaN, 1, 3}, false, kQNaN},
                  {"-inf", {1, -kInf, 3}, false, kQNaN},
                  {"two values", {1, 2}, true, 0.0},
                  {"1..6: stretches 0, 1, 1, 2", kRise6, false, 2.0},
                  {"1..6 normalised", kRise6, true, 2.0},
                  {"last value not binarised", {0, 9, 9, 9, 0, 0, 9}, false, 4.0},
                  {"constant raw: every value at the mean", kConst5, false, 1.0},
                  {"constant normalised: NaN differences count as above", kConst5, true, 3.0},
              });
}

TEST(SbCoarseGrainTest, TertileLabels) {
  std::vector<std::uint64_t> labels(6, 0);
  coarse_grain(kRise6, labels);  // thresholds 0, 2.5, 4.5, 6
  // Values in (0, 2.5] get 1, values in (2.5, 4.5] get 2 and values in (4.5, 6] get 3, with each
  // interval closed at the top.
  EXPECT_EQ(labels, (std::vector<std::uint64_t>{1, 1, 2, 2, 3, 3}));

  // An unlabelled value keeps what the caller stored.
  std::vector<std::uint64_t> with_nan(3, 7);
  coarse_grain({1, kQNaN, 3}, with_nan);
  EXPECT_EQ(with_nan, (std::vector<std::uint64_t>(3, 7)));

  // Around 1e17 lowering the minimum by 1 is lost to rounding: the minimum gets no
  // label.
  std::vector<std::uint64_t> huge(3, 0);
  // Doubles near 1e17 are 16 apart, so 1e17 - 1 rounds back to 1e17 and the strict lower bound
  // excludes the minimum.
  coarse_grain({1e17, 2e17, 3e17}, huge);
  EXPECT_EQ(huge, (std::vector<std::uint64_t>{0, 2, 3}));

  std::vector<std::uint64_t> none;
  // An empty series has to go through without touching labels.
  coarse_grain({}, none);
}

// The group scan as written, against which the counted route is compared.
std::vector<std::uint64_t> coarse_grain_by_scan(const std::vector<double>& x) {
  const std::vector<double> sorted = sort_nan_last(x);
  std::vector<double> th(4);
  // th holds the 0, 1/3, 2/3 and 1 quantiles of the sorted copy. Lowering th[0] by 1 lets the
  // minimum pass the strict lower bound.
  for (std::size_t k = 0; k <= 3; ++k) th[k] = quantile_of_sorted(sorted, static_cast<double>(k) / 3.0);
  th[0] = th[0] - 1.0;
  // 9 means no label; the test fills its own vector with 9 as well, so unlabelled entries compare
  // equal.
  std::vector<std::uint64_t> labels(x.size(), 9);
  for (std::size_t i = 0; i < x.size(); ++i) {
    for (std::size_t g = 1; g <= 3; ++g) {
      // Intervals are open below and closed above, so a value on a threshold joins the lower
      // group. A comparison with a NaN threshold is false, which leaves the value unlabelled.
      if (th[g - 1] < x[i] && x[i] <= th[g]) {
        labels[i] = g;
        break;
      }
    }
  }
  return labels;
}

TEST(SbCoarseGrainTest, EqualsTheGroupScan) {
  const std::vector<std::vector<double>> cases = {
      mt_walk(500, 3),
      {3, 1, 2, 2, 2, 1, 3, 3, 1, 2, 0, 0},  // ties on the thresholds
      kConst5,                               // every threshold equal
      {-0.0, 0.0, 0.0, -0.0, 1, -1},         // signed zeros
      {1, kInf, -kInf, 2, 3, 4, 5},          // infinite thresholds
      {1, kQNaN, 3, 4},                      // NaN thresholds: the scan decides
      {1e17, 2e17, 3e17, 1e17, 2.5e17},      // the lowered minimum lost to rounding
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(k);
    std::vector<std::uint64_t> labels(cases[k].size(), 9);
    coarse_grain(cases[k], labels);
    // The counted route in sb_coarse_grain has to give exactly the labels of the scan in every
    // case.
    EXPECT_EQ(coarse_grain_by_scan(cases[k]), labels);
  }
}

TEST(SbMotifThreeTest, Values) {
  const double p4 = 0.4, p2 = 0.2;
  // Labels 1 2 3 1 2 3: words 12, 23, 31, 12, 23 over n - 1 = 5.
  const double cycle = -(p4 * std::log(p4)) - (p4 * std::log(p4)) - (p2 * std::log(p2));
  check_table(sb_motifthree_quantile_hh, {
                                             {"empty", {}, true, kQNaN},
                                             {"one value", {1}, true, kQNaN},
                                             {"NaN", {1, kQNaN, 3}, true, kQNaN},
                                             {"inf", {1, kInf, 3}, false, kQNaN},
                                             {"constant normalised: nothing labelled", kConst5, true, 0.0},
                                             {"constant raw: one word of probability 1", kConst5, false, 0.0},
                                             {"noise", lcg_noise(300, 7), true, 2.195144134184547},
                                             {"walk", lcg_walk(300, 11), true, 1.4631497336153383},
                                         });
  EXPECT_DOUBLE_EQ(sb_motifthree_quantile_hh(std::vector<double>{1, 2, 3, 1, 2, 3}, false), cycle);
  // Normalising moves the tertile thresholds along with the values, which leaves the labels and
  // the entropy unchanged.
  EXPECT_DOUBLE_EQ(sb_motifthree_quantile_hh(std::vector<double>{1, 2, 3, 1, 2, 3}, true), cycle);
  // Huge raw values: the unlabelled minimum just starts and ends no word.
  EXPECT_FALSE(std::isnan(sb_motifthree_quantile_hh(scaled(lcg_noise(40, 1), 1e3, 1e17), false)));
  // Labels 1 0 3 1 3 (the minimum 1e17 is unlabelled): only the words 31 and 13
  // count, each 1 / (n - 1) = 1/4.
  EXPECT_EQ(sb_motifthree_quantile_hh(std::vector<double>{2e17, 1e17, 3e17, 2e17, 3e17}, false),
            -2.0 * (0.25 * std::log(0.25)));
}

TEST(SbTransitionMatrixTest, Values) {
  // Labels cycle 1 2 3 (delay 1): column variances 1/48, 3/64, 3/64.
  const std::vector<double> cycle = {1, 2, 3, 1, 2, 3, 1, 2, 3};
  // 1/48 + 3/64 + 3/64 = 2/96 + 4.5/96 + 4.5/96 = 11/96, and the same labels arise after
  // normalising.
  EXPECT_NEAR(sb_transitionmatrix_3ac_sumdiagcov(cycle, false), 11.0 / 96.0, 1e-16);
  EXPECT_NEAR(sb_transitionmatrix_3ac_sumdiagcov(cycle, true), 11.0 / 96.0, 1e-16);
  EXPECT_DOUBLE_EQ(sb_transitionmatrix_3ac_sumdiagcov(lcg_noise(300, 7), true), 0.0019368496914553396);
  EXPECT_DOUBLE_EQ(sb_transitionmatrix_3ac_sumdiagcov(lcg_walk(300, 11), true), 0.07407407407407407);
}

TEST(SbTransitionMatrixTest, DegenerateSeries) {
  // near_1e17 is used both ways. Raw, its minimum loses the lowered threshold to rounding and the
  // result is NaN. Normalised, the values are small enough for the minimum to be labelled.
  const std::vector<double> near_1e17 = scaled(lcg_noise(50, 3), 1e3, 1e17);
  // Every degenerate row has to give NaN. The rows cover no values, non-finite values, one
  // repeated value or signed zeros, an unlabelled minimum near 1e17, and an autocorrelation that
  // overflows at 1e300.
  check_table(sb_transitionmatrix_3ac_sumdiagcov,
              {
                  {"empty", {}, true, kQNaN},
                  {"one value", {1}, false, kQNaN},
                  {"NaN", {1, kQNaN, 3, 4}, true, kQNaN},
                  {"inf", {1, 2, kInf, 4}, false, kQNaN},
                  {"constant normalised", kConst5, true, kQNaN},
                  {"constant raw", kConst5, false, kQNaN},
                  {"signed zeros are equal", {0.0, -0.0, 0.0}, false, kQNaN},
                  {"raw near 1e17: minimum unlabelled", near_1e17, false, kQNaN},
                  {"raw 1e300: autocorrelation overflows, no step", scaled(lcg_noise(50, 3), 1e300), false, kQNaN},
              });
  // The same series normalised is ordinary.
  EXPECT_FALSE(std::isnan(sb_transitionmatrix_3ac_sumdiagcov(near_1e17, true)));
  // Two values: one transition.
  EXPECT_FALSE(std::isnan(sb_transitionmatrix_3ac_sumdiagcov(std::vector<double>{1, 2}, true)));
}

}  // namespace
}  // namespace tessaly
