/*
 * Tests the partial-autocorrelation routine and the feature group built on it. pacf is compared
 * bit for bit with pacf_reference, a Durbin–Levinson recursion that keeps the whole coefficient
 * table. It is also checked for its refusals and cut-offs on short, flat and tiny series. The
 * feature tests feed AR(1) series from noise through pacf_features_of. They check which keys
 * appear and which values are finite for each length and freq. They also check that every value
 * equals a sum of squares of reference coefficients, for the series and its first two differences,
 * or the coefficient at lag freq.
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

#include "support/feature.h"
#include "tsfeatures/pacf.h"
#include "tsfeatures/pacf_features.h"

namespace tessaly {
namespace {

// Wraps freq in the brace-initialized parameter struct, so cases can pass std::nullopt, 0 or any
// count unchanged.
std::vector<std::pair<std::string, double>> pacf_features_of(std::span<const double> y,
                                                             std::optional<std::uint64_t> freq) {
  return pacf_feature_pairs(y, {freq});
}

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Features = std::vector<std::pair<std::string, double>>;

std::vector<std::string> keys(const Features& f) {
  std::vector<std::string> k;
  for (const auto& [name, value] : f) k.push_back(name);
  return k;
}

// A linear scan by name. A missing key records a non-fatal failure and returns NaN, so the
// comparison that uses the result fails too instead of reading garbage.
double get(const Features& f, const std::string& name) {
  for (const auto& [key, value] : f)
    if (key == name) return value;
  ADD_FAILURE() << "missing key " << name;
  return kNan;
}

// The fixed mt19937_64 seed makes every (n, seed) pair give the same series, so the reference and
// the code under test see identical input. n = 0 gives an empty vector.
std::vector<double> noise(std::size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> d(0.0, 1.0);
  std::vector<double> y(n);
  double prev = 0.0;
  for (auto& v : y) v = prev = 0.6 * prev + d(rng);  // AR(1), so the pacf is not flat
  return y;
}

// The recursion as written, with the full (nlags + 1)^2 table.
std::vector<double> pacf_reference(const std::vector<double>& x, std::size_t nlags) {
  const std::size_t n = x.size();
  // -0.0 is the exact additive identity, so the sum equals a plain left fold, including the sign
  // of an all-negative-zero sum. This matters because the results are compared with EXPECT_EQ.
  double s = -0.0;
  for (double v : x) s += v;
  const double mu = s / static_cast<double>(n);
  std::vector<double> e(n);
  for (std::size_t t = 0; t < n; ++t) e[t] = x[t] - mu;
  std::vector<double> g(nlags + 1);
  for (std::size_t k = 0; k <= nlags; ++k) {
    double a = -0.0;
    // Dividing by n rather than n - k gives the biased autocovariance. The bound n - 1 - k cannot
    // wrap because callers keep nlags <= n / 2.
    for (std::size_t t = 0; t <= n - 1 - k; ++t) a += e[t] * e[t + k];
    g[k] = a / static_cast<double>(n);
  }
  std::vector<double> r(nlags + 1, 0.0);
  r[0] = 1.0;
  // Zero variance returns 1 followed by zeros, the result the flat case in DegenerateInputs
  // expects.
  if (g[0] == 0.0) return r;
  std::vector<std::vector<double>> phi(nlags + 1, std::vector<double>(nlags + 1, 0.0));
  phi[1][1] = g[1] / g[0];
  r[1] = phi[1][1];
  // Step l takes numerator c = g[l] - sum phi[l-1][j] g[l-j] and denominator d = g[0] - sum
  // phi[l-1][j] g[j], then sets phi[l][l] = c / d.
  for (std::size_t l = 2; l <= nlags; ++l) {
    double c = g[l];
    for (std::size_t j = 1; j <= l - 1; ++j) c = c - phi[l - 1][j] * g[l - j];
    double d = g[0];
    for (std::size_t j = 1; j <= l - 1; ++j) d = d - phi[l - 1][j] * g[j];
    // Stopping here leaves every later r entry at its initial 0 instead of dividing by a near-zero
    // d.
    if (std::fabs(d) < 1e-10) break;
    phi[l][l] = c / d;
    r[l] = phi[l][l];
    // Row l is filled from row l - 1 because the next step's sums read it.
    for (std::size_t j = 1; j <= l - 1; ++j) phi[l][j] = phi[l - 1][j] - phi[l][l] * phi[l - 1][l - j];
  }
  return r;
}

// Sum of squares of lags 1 to 5, the x_pacf5 quantity. r must hold at least six entries.
double sum_sq5(const std::vector<double>& r) {
  double s = -0.0;
  for (std::size_t k = 1; k <= 5; ++k) s += r[k] * r[k];
  return s;
}

std::vector<double> diff(const std::vector<double>& x) {
  std::vector<double> d;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) d.push_back(x[i + 1] - x[i]);
  return d;
}

TEST(TsPacf, MatchesFullTableReference) {
  // n = 10 and 11 sit at the 5-lag boundary; the continue skips lag counts above n / 2.
  for (std::size_t n : {10u, 11u, 40u, 301u}) {
    const auto x = noise(n, static_cast<unsigned>(n));
    for (std::size_t nlags : {1u, 2u, 5u, 12u}) {
      if (nlags > n / 2) continue;
      SCOPED_TRACE(testing::Message() << "n=" << n << " nlags=" << nlags);
      const auto got = pacf(x, nlags);
      ASSERT_TRUE(got.ok());
      // EXPECT_EQ on vectors of doubles needs every coefficient to match exactly, so pacf must
      // perform the same operations in the same order.
      EXPECT_EQ(pacf_reference(x, nlags), *got);
    }
  }
}

TEST(TsPacf, DegenerateInputs) {
  // Too many lags.
  const auto refused = pacf(noise(9, 1), 5);
  // 5 lags are refused at n = 9 (9 / 2 = 4) but accepted at n = 10 (10 / 2 = 5), so acceptance
  // follows nlags <= n / 2 in integer division.
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ("nlags must be less than half the sample size", refused.error());
  EXPECT_TRUE(pacf(noise(10, 1), 5).ok());
  // Huge lag counts are refused before anything is allocated.
  EXPECT_FALSE(pacf(noise(10, 1), std::numeric_limits<std::size_t>::max()).ok());

  // Zero variance: zeros beyond lag 0.
  const auto flat = pacf(std::vector<double>(12, 3.0), 5);
  ASSERT_TRUE(flat.ok());
  EXPECT_EQ((std::vector<double>{1, 0, 0, 0, 0, 0}), *flat);

  // Tiny amplitude: the lag-2 denominator is below 1e-10, so lags 2.. stay 0, not NaN.
  std::vector<double> tiny;
  // Alternating ±1e-6 has mean 0, g[0] = 1e-12 and g[1] = -9e-12 / 10, so r[1] = -0.9. The lag-2
  // denominator is 1e-12 - 0.81e-12 = 1.9e-13.
  for (int i = 0; i < 10; ++i) tiny.push_back(i % 2 ? -1e-6 : 1e-6);
  const auto cut = pacf(tiny, 5);
  ASSERT_TRUE(cut.ok());
  EXPECT_NEAR(-0.9, (*cut)[1], 1e-12);
  for (std::size_t k = 2; k <= 5; ++k) EXPECT_EQ(0.0, (*cut)[k]) << k;
}

TEST(TsPacfFeatures, KeysAndAvailabilityByLength) {
  const std::vector<std::string> three = {"x_pacf5", "diff1x_pacf5", "diff2x_pacf5"};
  const std::vector<std::string> four = {"x_pacf5", "diff1x_pacf5", "diff2x_pacf5", "seas_pacf"};
  struct Case {
    std::size_t n;
    std::optional<std::uint64_t> freq;
    std::vector<std::string> keys;
    std::vector<bool> finite;  // per key
    const char* why;
  };
  // For x_pacf5, the lag count is the larger of 5 and freq. The differences always use 5 lags, so
  // they need n - 1 >= 10 and n - 2 >= 10: at n = 11 diff1 has 10 values but diff2 has only 9.
  const std::vector<Case> cases = {
      {0, std::nullopt, three, {false, false, false}, "empty"},
      {0, 12, three, {false, false, false}, "empty, no seas_pacf even with freq"},
      {5, 1, three, {false, false, false}, "too short for anything"},
      {9, 1, three, {false, false, false}, "5 lags need n >= 10"},
      {10, 1, three, {true, false, false}, "x_pacf5 first available"},
      {11, 1, three, {true, true, false}, "diff1x_pacf5 first available"},
      {12, 1, three, {true, true, true}, "diff2x_pacf5 first available"},
      {12, std::nullopt, three, {true, true, true}, "no freq means 1"},
      {12, 0, three, {true, true, true}, "freq 0 is not seasonal"},
      {9, 4, four, {false, false, false, false}, "freq 4: 5 lags refused"},
      {10, 4, four, {true, false, false, true}, "freq 4: seas_pacf from the 5-lag result"},
      {4, 4, four, {false, false, false, false}, "freq >= n: seas_pacf NaN"},
      {20, 12, four, {false, true, true, false}, "12 lags refused for n = 20; differences use 5"},
      {12, 12, four, {false, true, true, false}, "differences use 5 lags, not freq"},
      {30, 12, four, {true, true, true, true}, "12 lags fit n = 30"},
      {10, std::numeric_limits<std::uint64_t>::max(), four, {false, false, false, false}, "huge freq"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Features f = pacf_features_of(noise(c.n, 5), c.freq);
    ASSERT_EQ(c.keys, keys(f));
    // finite is indexed alongside the keys, so each row lists one flag per key in key order.
    for (std::size_t i = 0; i < f.size(); ++i) EXPECT_EQ(c.finite[i], std::isfinite(f[i].second)) << f[i].first;
  }
}

TEST(TsPacfFeatures, ValuesComeFromTheRightLagCounts) {
  const auto y = noise(30, 9);
  // With n = 30 and freq 12, x_pacf5 and seas_pacf are both compared with the 12-lag reference,
  // while the differences are compared with 5-lag references.
  const Features f = pacf_features_of(y, 12);
  const auto r12 = pacf_reference(y, 12);
  EXPECT_EQ(sum_sq5(r12), get(f, "x_pacf5"));
  EXPECT_EQ(r12[12], get(f, "seas_pacf"));
  EXPECT_EQ(sum_sq5(pacf_reference(diff(y), 5)), get(f, "diff1x_pacf5"));
  EXPECT_EQ(sum_sq5(pacf_reference(diff(diff(y)), 5)), get(f, "diff2x_pacf5"));

  const auto y10 = noise(10, 2);
  // freq 4 on n = 10: seas_pacf is lag 4 of the 5-lag result, since fewer than 5 lags are not
  // computed.
  EXPECT_EQ(pacf_reference(y10, 5)[4], get(pacf_features_of(y10, 4), "seas_pacf"));
  // Absent, 1 and 0 give the same values.
  const auto y40 = noise(40, 4);
  EXPECT_EQ(pacf_features_of(y40, std::nullopt), pacf_features_of(y40, 1));
  EXPECT_EQ(pacf_features_of(y40, std::nullopt), pacf_features_of(y40, 0));
}

TEST(TsPacfFeatures, NonFiniteAndConstantSeries) {
  // A single NaN or infinity drops seas_pacf, even with freq 12, and turns all three remaining
  // values into NaN.
  for (double bad : {kNan, kInf, -kInf}) {
    auto y = noise(30, 3);
    y[7] = bad;
    const Features f = pacf_features_of(y, 12);
    ASSERT_EQ((std::vector<std::string>{"x_pacf5", "diff1x_pacf5", "diff2x_pacf5"}), keys(f));
    for (const auto& [name, value] : f) EXPECT_TRUE(std::isnan(value)) << name;
  }
  // A constant series and its all-zero differences have zero variance, so every coefficient past
  // lag 0 is 0 and each sum of squares is exactly 0.
  const Features ones = pacf_features_of(std::vector<double>(12, 1.0), 1);
  EXPECT_EQ((Features{{"x_pacf5", 0.0}, {"diff1x_pacf5", 0.0}, {"diff2x_pacf5", 0.0}}), ones);
}

}  // namespace
}  // namespace tessaly
