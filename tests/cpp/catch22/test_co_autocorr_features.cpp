/*
 * Tests four autocorrelation-based catch22 features, each fetched by name as a Feature callable.
 * The checks cover degenerate-input tables, hand-computed values, interpolation against a
 * direct-sum autocorrelation, stored values on fixed-seed noise and walk series, invariance to
 * shift and scale, and bounds on extreme finite input. check_table compares with same_double, so
 * NaN must meet NaN and the sign of zero matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "helpers/stats.h"
#include "support/feature.h"
#include "support/series.h"

namespace tessaly {
namespace {

const Feature f1ecac = catch22_feature("CO_f1ecac");
const Feature firstmin_ac = catch22_feature("CO_FirstMin_ac");
const Feature trev_1_num = catch22_feature("CO_trev_1_num");
const Feature embed2_meandiff = catch22_feature("CO_Embed2_Dist_tau_d_expfit_meandiff");

// This series is constant, so z-scoring it divides by a zero deviation and the normalized cases
// see NaN values.
const std::vector<double> kConst4 = {5, 5, 5, 5};

// Empty, one-value and non-finite series give 0, while the two-value and constant series give
// their own length, 2 and 4.
TEST(CoF1ecacTest, DegenerateSeries) {
  check_table(f1ecac, {
                          {"empty", {}, true, 0.0},
                          {"one value", {3}, true, 0.0},
                          {"two values: no lag examined", {1, 2}, true, 2.0},
                          {"two values raw", {1, 2}, false, 2.0},
                          {"NaN", {1, kQNaN, 3, 4}, true, 0.0},
                          {"+inf", {1, kInf, 3, 4}, false, 0.0},
                          {"-inf", {1, 2, -kInf, 4}, true, 0.0},
                          {"constant normalised: NaN autocorrelation", kConst4, true, 4.0},
                          {"constant raw: NaN autocorrelation", kConst4, false, 4.0},
                      });
}

// The outcomes match CO_f1ecac: 0 for empty, one-value or non-finite input, and the series length
// for two values and for constants.
TEST(CoFirstMinAcTest, DegenerateSeries) {
  check_table(firstmin_ac, {
                               {"empty", {}, true, 0.0},
                               {"one value", {3}, true, 0.0},
                               {"two values", {1, 2}, true, 2.0},
                               {"NaN", {1, kQNaN, 3, 4}, true, 0.0},
                               {"inf", {1, kInf, 3, 4}, false, 0.0},
                               {"constant normalised", kConst4, true, 4.0},
                               {"constant raw", kConst4, false, 4.0},
                           });
}

TEST(CoTrev1NumTest, DegenerateAndHandComputed) {
  const double s = std::sqrt(7.0 / 3.0);  // sample std of 0, 1, 3
  // The differences of {0, 1, 3} are 1 and 2, whose cubes 1 and 8 have mean 4.5. For {0, inf, 1}
  // the differences are inf and -inf, and their cubes sum to NaN.
  check_table(trev_1_num, {
                              {"empty", {}, true, kQNaN},
                              {"empty raw", {}, false, kQNaN},
                              {"one value: empty difference list", {3}, false, kQNaN},
                              {"NaN", {1, kQNaN, 3}, false, kQNaN},
                              {"constant normalised", kConst4, true, kQNaN},
                              {"constant raw: mean of zero cubes", kConst4, false, 0.0},
                              {"cubes 1 and 8", {0, 1, 3}, false, 4.5},
                              {"infinity propagates", {0, 1, kInf}, false, kInf},
                              {"inf - inf", {0, kInf, 1}, false, kQNaN},
                          });
  // Z-scoring divides every difference by s, so each cube and their mean shrink by s^3. Here s^2 =
  // 7/3, from deviations -4/3, -1/3 and 5/3.
  EXPECT_DOUBLE_EQ(trev_1_num(std::vector<double>{0, 1, 3}, true), 4.5 / (s * s * s));
}

// NaN for empty, one-value, non-finite and z-scored constant input, and 0 when there is one
// distance or zero spread.
TEST(CoEmbed2DistTest, DegenerateSeries) {
  check_table(embed2_meandiff, {
                                   {"empty", {}, true, kQNaN},
                                   {"one value", {3}, true, kQNaN},
                                   {"two values: one distance, no bins", {1, 2}, true, 0.0},
                                   {"NaN", {1, kQNaN, 3, 4}, false, kQNaN},
                                   {"inf", {1, kInf, 3, 4}, false, kQNaN},
                                   {"constant normalised: NaN distances", kConst4, true, kQNaN},
                                   {"constant raw: zero spread", kConst4, false, 0.0},
                               });
}

// Biased autocorrelation summed directly, for the interpolation check.
std::vector<double> direct_acf(const std::vector<double>& w) {
  const std::size_t n = w.size();
  const double m = mean(w);
  double den = -0.0;
  for (double v : w) den += (v - m) * (v - m);
  std::vector<double> c(n);
  // Each lag sums n - k products but divides by the full lag-0 sum, so c[0] is 1 and a constant
  // window gives 0 / 0.
  for (std::size_t k = 0; k < n; ++k) {
    double s = -0.0;
    for (std::size_t i = 0; i + k < n; ++i) s += (w[i] - m) * (w[i + k] - m);
    c[k] = s / den;
  }
  return c;
}

// Finds the first lag k >= 1 whose autocorrelation is below 1/e and expects linear interpolation
// between lags k - 1 and k. For example, c[k-1] = 0.5 and c[k] = 0.3 give k - 1 + 0.1321 / 0.2 = k
// - 0.34.
TEST(CoF1ecacTest, InterpolatesBetweenLagsAroundTheCrossing) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    const std::vector<double> y = lcg_walk(120, seed);
    const std::vector<double> c = direct_acf(zscore(y));
    constexpr double th = 0.36787944117144233;
    std::size_t k = 1;
    while (k + 2 <= y.size() && !(c[k] < th)) ++k;
    // The loop ends at k = n - 1 without testing c[n - 1], so only k < n - 1 is a crossing it
    // actually found.
    ASSERT_LT(k + 1, y.size()) << "seed " << seed << " never crosses 1/e";
    const double expected = static_cast<double>(k - 1) + (th - c[k - 1]) / (c[k] - c[k - 1]);
    EXPECT_NEAR(f1ecac(y, true), expected, 1e-9) << "seed " << seed;
  }
}

// Values from an independent evaluation of the same definitions (direct-sum
// autocorrelation, so features that interpolate the autocorrelation are compared
// with a tolerance; the others depend on it only through signs).
TEST(CoAutocorrFeaturesTest, ReferenceValuesOnNoiseAndWalk) {
  // Fixed seeds make these numbers reproducible. CO_FirstMin_ac yields integer lags, which is why
  // it is compared exactly.
  const std::vector<double> noise = lcg_noise(300, 7);
  const std::vector<double> walk = lcg_walk(300, 11);

  EXPECT_NEAR(f1ecac(noise, true), 0.66890924528384044, 1e-12);
  EXPECT_NEAR(f1ecac(walk, true), 46.298624709877963, 1e-9);
  EXPECT_EQ(firstmin_ac(noise, true), 2.0);
  EXPECT_EQ(firstmin_ac(walk, true), 101.0);
  EXPECT_DOUBLE_EQ(trev_1_num(noise, true), -0.24257685072016835);
  EXPECT_DOUBLE_EQ(trev_1_num(walk, true), -0.00031324858999981313);
  EXPECT_DOUBLE_EQ(embed2_meandiff(noise, true), 0.1141511578653778);
  EXPECT_DOUBLE_EQ(embed2_meandiff(walk, true), 2.5529961727633661);
}

TEST(CoEmbed2DistTest, ShortSeriesUsesZeroDelay) {
  // n = 9 caps the delay at 0 whatever the autocorrelation.
  EXPECT_DOUBLE_EQ(embed2_meandiff(lcg_noise(9, 3), false), 0.83796227385540156);
}

// z-scoring undoes z = 1e4 * y - 3e5 only up to rounding, hence the tolerances everywhere except
// the integer first-minimum lag.
TEST(CoAutocorrFeaturesTest, NormalisedFeaturesIgnoreShiftAndScale) {
  const std::vector<double> y = lcg_walk(200, 5);
  const std::vector<double> z = scaled(y, 1e4, -3e5);
  EXPECT_EQ(firstmin_ac(y, true), firstmin_ac(z, true));
  EXPECT_NEAR(f1ecac(y, true), f1ecac(z, true), 1e-9);
  EXPECT_NEAR(trev_1_num(y, true), trev_1_num(z, true), 1e-9);
  EXPECT_NEAR(embed2_meandiff(y, true), embed2_meandiff(z, true), 1e-9);
}

TEST(CoAutocorrFeaturesTest, ExtremeFiniteValuesStayInBounds) {
  // Adding noise in [-0.5, 0.5) to 1e17, where doubles are 16 apart, rounds every value back to
  // 1e17 and leaves a constant series. The last input's differences overflow to infinity.
  const std::vector<std::vector<double>> inputs = {
      scaled(lcg_noise(50, 9), 1e300),
      scaled(lcg_noise(50, 9), 1e-300),
      scaled(lcg_noise(50, 9), 1.0, 1e17),
      {1.7976931348623157e308, -1.7976931348623157e308, 1.7976931348623157e308},
  };
  for (const auto& y : inputs) {
    for (bool normalize : {false, true}) {
      const double n = static_cast<double>(y.size());
      const double f1 = f1ecac(y, normalize);
      // NaN fails both comparisons, so this also rejects a NaN result.
      EXPECT_TRUE(f1 >= 0.0 && f1 <= n) << f1;
      const double fm = firstmin_ac(y, normalize);
      EXPECT_TRUE(fm >= 0.0 && fm <= n) << fm;
      // The results are discarded, because only the return of the call is checked.
      trev_1_num(y, normalize);
      embed2_meandiff(y, normalize);
    }
  }
}

}  // namespace
}  // namespace tessaly
