/*
 * Tests two local-prediction features against values computed independently: the decorrelation
 * ratio against a direct autocorrelation search on seeded random walks and their increments, and
 * the mean-of-three standard error on short series, a ramp and a hand-worked case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "helpers/stats.h"
#include "support/feature.h"

namespace tessaly {
namespace {

const Feature fc_localsimple_mean1_tauresrat = catch22_feature("FC_LocalSimple_mean1_tauresrat");
const Feature fc_localsimple_mean3_stderr = catch22_feature("FC_LocalSimple_mean3_stderr");

std::vector<double> random_walk(std::size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> gauss;
  std::vector<double> y(n);
  double s = 0.0;
  // y[i] is the running sum of the first i + 1 draws, and the fixed seed makes each walk
  // reproducible.
  for (double& v : y) v = (s += gauss(rng));
  return y;
}

// Direct biased autocorrelation; the first lag (below bound) where it is <= 0.
std::size_t direct_first_zero(const std::vector<double>& x, std::size_t bound) {
  const std::size_t n = x.size();
  double mu = 0.0;
  for (double v : x) mu += v;
  mu /= static_cast<double>(n);
  double var = 0.0;
  for (double v : x) var += (v - mu) * (v - mu);
  std::size_t k = 0;
  while (k < bound) {
    double s = 0.0;
    for (std::size_t i = 0; i + k < n; ++i) s += (x[i] - mu) * (x[i + k] - mu);
    // At lag 0 the ratio is exactly 1. A constant series gives 0/0, and the negated test ends the
    // search on NaN just as it does on a non-positive value.
    if (!(s / var > 0)) break;
    ++k;
  }
  return k;
}

TEST(C22bFcLocalSimple, TauresratMatchesDirectAutocorrelation) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const std::vector<double> y = random_walk(300, seed);
    std::vector<double> r(y.size() - 1);
    for (std::size_t i = 0; i + 1 < y.size(); ++i) r[i] = y[i + 1] - y[i];
    // For instance, first zeros at lag 2 for the increments and at lag 25 for the walk give 0.08.
    const double expected =
        static_cast<double>(direct_first_zero(r, r.size())) / static_cast<double>(direct_first_zero(y, y.size()));
    // A random walk decorrelates slowly, its increments at once.
    EXPECT_LT(expected, 0.5);
    EXPECT_EQ(fc_localsimple_mean1_tauresrat(y, false), expected);
    EXPECT_EQ(fc_localsimple_mean1_tauresrat(y, true), expected);
  }
}

TEST(C22bFcLocalSimple, StderrShortAndExactCases) {
  struct Case {
    std::vector<double> y;
    bool normalize;
    double expected;
    const char* why;
  };
  // For the ramp, the mean of three consecutive values is always two below the value that follows,
  // so each residual is 2 and their spread is 0.
  const Case cases[] = {
      {{1.0, 2.0}, true, 0.0, "n = 2: no residual"},
      {{1.0, 5.0, 2.0}, false, 0.0, "n = 3: no residual"},
      {{1.0, 5.0, 2.0, 7.0}, false, NAN, "n = 4: one residual has no spread"},
      {{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}, false, 0.0, "ramp: every residual is 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const double v = fc_localsimple_mean3_stderr(c.y, c.normalize);
    // A NaN expectation cannot pass EXPECT_EQ, so it is checked with isnan instead.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(v));
    } else {
      EXPECT_EQ(v, c.expected);
    }
  }
}

TEST(C22bFcLocalSimple, StderrHandComputed) {
  // residuals 8 - 7/3 and 16 - 14/3: spread |difference| / sqrt(2)
  const std::vector<double> y = {1.0, 2.0, 4.0, 8.0, 16.0};
  const double r0 = 8.0 - 7.0 / 3.0;
  const double r1 = 16.0 - 14.0 / 3.0;
  EXPECT_NEAR(fc_localsimple_mean3_stderr(y, false), (r1 - r0) / std::sqrt(2.0), 1e-12);

  // Normalising rescales the residuals by the sample standard deviation.
  const std::vector<double> walk = random_walk(200, 9);
  // The mean-of-three residuals ignore the shift from z-scoring and scale with its divisor, so the
  // normalised error equals the raw one divided by the sample standard deviation.
  EXPECT_NEAR(fc_localsimple_mean3_stderr(walk, true), fc_localsimple_mean3_stderr(walk, false) / sample_std(walk),
              1e-12);
}

}  // namespace
}  // namespace tessaly
