/*
 * Table-driven tests for five single-output features: crossing points, flat spots, Hurst,
 * lumpiness and stability. Each is reached through output_of, with FrequencyParams where a freq
 * applies. Each Case holds a series, the expected value and a reason, and expect_same treats NaN
 * as matching NaN while requiring exact equality otherwise. Crossing points is also checked
 * against a direct count around series_median. Hurst is checked against hurst_reference, which
 * recomputes every prefix from scratch, on series built for ties, plateaus, trends and extreme
 * magnitudes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "helpers/linear_fit.h"
#include "helpers/stats.h"
#include "support/feature.h"
#include "support/series.h"
#include "tsfeatures/crossing_points.h"
#include "tsfeatures/flat_spots.h"
#include "tsfeatures/hurst.h"
#include "tsfeatures/lumpiness.h"
#include "tsfeatures/stability.h"

namespace tessaly {
namespace {

double crossing_points_of(std::span<const double> y) { return output_of(&crossing_points, y); }
double flat_spots_of(std::span<const double> y) { return output_of(&flat_spots, y); }
double hurst_of(std::span<const double> y) { return output_of(&hurst, y); }
double lumpiness_of(std::span<const double> y, std::optional<std::uint64_t> freq) {
  return output_of(&lumpiness, y, FrequencyParams{freq});
}
double stability_of(std::span<const double> y, std::optional<std::uint64_t> freq) {
  return output_of(&stability, y, FrequencyParams{freq});
}

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Case {
  std::vector<double> y;
  double expected;  // NaN means NaN expected
  const char* why;
};

void expect_same(double expected, double actual) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
  } else {
    EXPECT_EQ(expected, actual);
  }
}

// Gives 0, scale, 2 * scale and so on, n values in all; n <= 0 gives an empty vector.
std::vector<double> ramp(int n, double scale = 1.0) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(scale * i);
  return v;
}

TEST(TsCrossingPoints, Cases) {
  // A crossing is an adjacent pair where one value is <= the median and the other is not. For
  // {-inf, 0, inf, 0} the median is 0, the flags run T, T, F, T, and that gives 2.
  const std::vector<Case> cases = {
      {{}, 0.0, "empty"},
      {{5.0}, 0.0, "one value"},
      {{kNan}, 0.0, "a lone NaN is still short"},
      {{1, 3, 1, 3}, 3.0, "median 2, every step crosses"},
      {{1, kNan, 3, 0, 4}, 0.0, "NaN median: nothing at or below it"},
      {{1, 2, 3, 4, 5}, 1.0, "monotone: one crossing at the median"},
      {{2, 2, 2}, 0.0, "constant: all at the median"},
      {{-kInf, 0, kInf, 0}, 2.0, "infinities compare normally"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    expect_same(c.expected, crossing_points_of(c.y));
  }
}

TEST(TsFlatSpots, Cases) {
  std::vector<double> constant7(7, 2.5);
  std::vector<double> constant7_nan = constant7;
  constant7_nan[3] = kNan;
  // Values are cut into ten equal bins over the range, and the result is the longest run of
  // consecutive values in one bin. For 0, 0.05, 0.1, 0.15, 1 the width is 0.1, and 0.1 itself
  // joins bin 1, so the run is 3.
  const std::vector<Case> cases = {
      {{}, kNan, "empty"},
      {{3.0}, 1.0, "one value"},
      {{kNan}, 1.0, "a lone NaN"},
      {{kNan, kNan}, kNan, "no numbers at all"},
      {{1, 2, kInf}, kNan, "infinity"},
      {{-kInf, kNan}, kNan, "negative infinity"},
      {constant7, 7.0, "constant: range below epsilon gives n"},
      {constant7_nan, 7.0, "constant with a NaN: n counts the NaN"},
      {ramp(10), 1.0, "0..9: one value per bin, 9 alone in the top bin"},
      {{0, 0, 0, 10, 10}, 3.0, "longest run in the bottom bin"},
      {{1, 1, kNan, 1, 1, 1, 5}, 3.0, "a NaN breaks a run"},
      {{kNan, kNan, 1, 2}, 1.0, "NaNs never join a run"},
      {{0, 0.05, 0.1, 0.15, 1}, 3.0, "minimum and values up to the first break share bin 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    expect_same(c.expected, flat_spots_of(c.y));
  }
}

TEST(TsFlatSpots, MaximumAboveRoundedTopBreakJoinsTopBin) {
  // With lo = -5.42 and hi = 4.03 the computed top break is 4.029999999999999 < hi.
  const double lo = -5.42;
  const double hi = 4.03;
  // Guards the premise: if rounding did not put the computed top break below hi, the checks below
  // would prove nothing.
  ASSERT_LT((10.0 * (hi - lo)) / 10.0 + lo, hi);
  // 4.0 lies in the top bin; the maximum must join it (run 2), not fall to bin 1.
  EXPECT_EQ(2.0, flat_spots_of(std::vector<double>{4.0, hi, 0.0, lo}));
  // Were the maximum put in bin 1 it would extend the run of minima to 3.
  EXPECT_EQ(2.0, flat_spots_of(std::vector<double>{lo, lo, hi, 0.0}));
}

struct FreqCase {
  std::vector<double> y;
  std::optional<std::uint64_t> freq;
  double expected;
  const char* why;
};

TEST(TsStability, Cases) {
  std::vector<double> tail = {1, 2, 3, 4, 5, 6, 100};
  // Without freq the window width is 1, with freq 1 it is 10, and otherwise it is freq; a trailing
  // partial window is dropped. The result is the sample variance of the window means, so
  // {1,2,3},{4,5,6} gives means 2 and 5 and a variance of 4.5. Fewer than two windows gives 0.
  const std::vector<FreqCase> cases = {
      {{}, std::nullopt, 0.0, "empty"},
      {{4.0}, std::nullopt, 0.0, "one value"},
      {{1, 2, 3, 4}, std::nullopt, 5.0 / 3.0, "no freq: width 1, the sample variance"},
      {{1, kNan, 3}, std::nullopt, kNan, "no freq: a NaN window"},
      {ramp(19), 1, 0.0, "freq 1: width 10, n = 19 too short"},
      {ramp(20), 1, 50.0, "freq 1: means 4.5 and 14.5"},
      {tail, 3, 4.5, "the short tail is dropped"},
      {{1, kNan, 3, 5}, 2, 4.5, "NaN inside a window is skipped"},
      {{kNan, kNan, 1, 2}, 2, kNan, "a window of NaN only"},
      {{1, kInf, 3, 5}, 2, kNan, "an infinite window mean"},
      {{1, 2, 3, 4}, 0, kNan, "freq 0 has no width"},
      {{1, 2, 3, 4}, std::numeric_limits<std::uint64_t>::max(), 0.0, "huge freq, no overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    expect_same(c.expected, stability_of(c.y, c.freq));
  }
}

TEST(TsLumpiness, Cases) {
  std::vector<double> two_windows = ramp(10);
  for (double v : ramp(10, 2.0)) two_windows.push_back(v);
  two_windows.push_back(1e6);  // dropped tail
  // Without freq, lumpiness also uses width 10 and takes the sample variance of the window
  // variances. In {1,NaN},{1,3},{5,9} the first window is skipped, and the variances 2 and 8 give
  // 18.
  const std::vector<FreqCase> cases = {
      {{}, std::nullopt, kNan, "empty"},
      {{}, 3, kNan, "empty, any freq"},
      {ramp(19), std::nullopt, 0.0, "no freq: width 10, too short"},
      {two_windows, std::nullopt, 378.12499999999994, "no freq: variances 55/6 and 4 * 55/6"},
      {two_windows, 1, 378.12499999999994, "freq 1 is width 10 too"},
      {{1, kNan, 1, 3, 5, 9}, 2, 18.0, "a window with one number is ignored"},
      {{1, kNan, 1, 3}, 2, 0.0, "fewer than two usable windows"},
      {{1, 1, 2, 2, 3, 3}, 2, 0.0, "equal window variances"},
      {{1, 2, 3, 4}, 0, kNan, "freq 0 has no width"},
      {{1, 2, 3, 4}, std::numeric_limits<std::uint64_t>::max(), 0.0, "huge freq, no overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    expect_same(c.expected, lumpiness_of(c.y, c.freq));
  }
}

// The estimate as written: every prefix summed afresh into its own vectors.
double hurst_reference(const std::vector<double>& y) {
  const std::size_t n = y.size();
  // Length is checked before finiteness, so a lone NaN still gives 0.
  if (n < 2) return 0.0;
  for (double v : y)
    if (!std::isfinite(v)) return kNan;
  std::vector<double> s(n);
  double run = -0.0;
  for (std::size_t k = 0; k < n; ++k) s[k] = (run += y[k]);
  std::vector<double> xs, ys;
  for (std::size_t g = 2; g <= n; ++g) {
    double a = -0.0, b = -0.0;
    for (std::size_t k = 0; k < g; ++k) {
      a += y[k] * y[k];
      b += y[k];
    }
    const double gd = static_cast<double>(g);
    const double var = a / gd - (b / gd) * (b / gd);
    // Prefixes with zero variance, or a slightly negative one from rounding, are skipped; dividing
    // by their square root would be meaningless.
    if (var <= 0.0) continue;
    const double mean = s[g - 1] / gd;
    std::vector<double> dev(g);
    // The deviations are the cumulative sums minus (k + 1) times the prefix mean, and their range
    // over the standard deviation is R/S. For {0, 1, 0} at g = 3 the range is 2/3 and the SD is
    // sqrt 2 / 3, so R/S = sqrt 2.
    for (std::size_t k = 0; k < g; ++k) dev[k] = s[k] - static_cast<double>(k + 1) * mean;
    double mx = dev[0], mn = dev[0];
    for (double d : dev) {
      mx = std::max(mx, d);
      mn = std::min(mn, d);
    }
    const double rs = (mx - mn) / std::sqrt(var);
    // Only a positive R/S has a logarithm, so a zero range drops that prefix.
    if (rs > 0.0) {
      xs.push_back(std::log(gd));
      ys.push_back(std::log(rs));
    }
  }
  if (xs.empty()) return kNan;
  // A false result from linear_fit (one point, as in {1, 2}, where g = 2 gives R/S = 1) becomes
  // NaN.
  auto fit = linear_fit(xs, ys);
  return fit ? fit->slope : kNan;
}

// The median comes from a selection; against the count on the sorted median, on
// series with ties, both zeros and values sitting on the median.
TEST(TsCrossingPoints, MatchesTheCountOnTheSortedMedian) {
  std::mt19937_64 rng(3);
  std::normal_distribution<double> noise(0.0, 1.0);
  for (std::size_t n : {2u, 3u, 4u, 7u, 100u, 1001u}) {
    std::vector<double> white(n), ties(n), zeros(n);
    for (std::size_t i = 0; i < n; ++i) {
      white[i] = noise(rng);
      ties[i] = static_cast<double>(rng() % 3);
      zeros[i] = rng() % 3 == 0 ? -0.0 : (rng() % 2 == 0 ? 0.0 : noise(rng));
    }
    for (const auto& y : {white, ties, zeros}) {
      const double m = series_median(y);
      double count = 0.0;
      // Counts adjacent pairs whose <= m test differs. Ties and both signs of zero that sit on the
      // median test the boundary.
      for (std::size_t i = 0; i + 1 < n; ++i) count += (y[i] <= m) != (y[i + 1] <= m) ? 1.0 : 0.0;
      EXPECT_TRUE(same_bits(count, crossing_points_of(y))) << "n=" << n;
    }
  }
}

TEST(TsHurst, Cases) {
  const std::vector<Case> cases = {
      {{}, 0.0, "empty"},
      {{kNan}, 0.0, "one value, even NaN"},
      {{1, kNan, 3}, kNan, "NaN"},
      {{1, kInf}, kNan, "infinity"},
      {{1, 1, 1, 1}, kNan, "constant: every prefix has variance 0"},
      {{1, 2}, kNan, "one point only: the fit fails"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    expect_same(c.expected, hurst_of(c.y));
  }
  // Points (ln 2, 0) and (ln 3, ln sqrt 2).
  EXPECT_NEAR(0.8547556456757274, hurst_of(std::vector<double>{0, 1, 0}), 1e-14);
}

// The range search skips blocks of the prefix by bounds, or reads only the points
// on or near the hulls of the prefix; these series make the extremes move between
// blocks, tie, sit at block edges and on collinear hull points, and stretch the
// magnitudes.
TEST(TsHurst, MatchesPrefixByPrefixReference) {
  std::mt19937_64 rng(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<std::pair<std::string, std::vector<double>>> series;
  // Lengths fall on either side of 32 and 64, and the long ones give the range search many
  // prefixes to skip through.
  for (std::size_t n : {3u, 17u, 31u, 32u, 33u, 64u, 65u, 251u, 1000u, 2100u}) {
    std::vector<double> walk(n), white(n), ties(n), steps(n);
    double w = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      walk[i] = (w += noise(rng)) * 1e3;
      white[i] = noise(rng);
      ties[i] = static_cast<double>(rng() % 3) - 1.0;  // many equal deviations
      steps[i] = static_cast<double>((i / 40) % 2);    // plateaus
    }
    const std::string at = " n=" + std::to_string(n);
    series.emplace_back("walk" + at, walk);
    series.emplace_back("white" + at, white);
    series.emplace_back("ties" + at, ties);
    series.emplace_back("steps" + at, steps);
    series.emplace_back("tiny" + at, scaled(white, 1e-300));
    series.emplace_back("huge" + at, scaled(walk, 1e150));
    // Squares near 1e320 overflow double, so the reference's variance term is no longer finite.
    // The case requires the implementation to reproduce that outcome bit for bit.
    series.emplace_back("overflowing squares" + at, scaled(white, 1e160));
    series.emplace_back("offset" + at, scaled(white, 1.0, 1e8));
    series.emplace_back("ramp" + at, ramp(static_cast<int>(n)));
    std::vector<double> trend(n), steps_walk(n);
    double u = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      trend[i] = static_cast<double>(i) * 0.01 + white[i];          // deviations that grow with the prefix
      steps_walk[i] = (u += static_cast<double>(rng() % 3) - 1.0);  // whole numbers: exact ties on the hulls
    }
    series.emplace_back("trend" + at, trend);
    series.emplace_back("integer walk" + at, steps_walk);
    std::vector<double> late(n, 2.5);
    // Every shorter prefix of 2.5s has a variance of exactly 0 and is skipped, so only the full
    // series can add a point.
    late[n - 1] = -1.0;
    series.emplace_back("constant, then one change" + at, late);
  }
  for (const auto& [why, y] : series) {
    SCOPED_TRACE(why);
    const double expected = hurst_reference(y);
    const double got = hurst_of(y);
    EXPECT_TRUE(same_bits(expected, got)) << expected << " vs " << got;
  }
}

}  // namespace
}  // namespace tessaly
