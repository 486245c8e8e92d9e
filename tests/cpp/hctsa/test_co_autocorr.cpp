/*
 * Checks co_autocorr, which gives the normalised autocorrelation at every lag 0 to n - 1, and
 * co_autocorr_at, which gives one lag. The checks are hand-worked ramps, degenerate series, a
 * direct long-double sum and pinned result bits. Each value is the lag-k sum of products of
 * deviations from the mean, divided by the lag-0 sum, so lag 0 is 1 and a series with no spread
 * gives 0 / 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "correlation_series.h"
#include "hctsa/correlation/co_autocorr.h"

namespace tessaly {
namespace {

using testing_series::lcg_noise;
using testing_series::lcg_walk;
using testing_series::tie_heavy;

// sum (y[i] - m)(y[i + k] - m) / sum (y[i] - m)^2, directly.
std::vector<double> direct_acf(const std::vector<double>& y) {
  // On an empty series n is 0, but no lag loop runs, so the reference is empty.
  const std::size_t n = y.size();
  // The mean and the sums are long double, so the reference carries more precision than the double
  // results it is compared with at 1e-13.
  long double m = 0.0L;
  for (double v : y) m += v;
  m /= static_cast<long double>(n);
  std::vector<double> acf(n);
  long double r0 = 0.0L;
  // r0 divides every lag; when every deviation is 0, every entry becomes 0 / 0.
  for (double v : y) r0 += (v - m) * (v - m);
  for (std::size_t k = 0; k < n; ++k) {
    long double r = 0.0L;
    // Only the n - k pairs that fit are summed, with no wrap-around: for n = 5 and k = 4 the
    // single pair is y[0], y[4].
    for (std::size_t i = 0; i + k < n; ++i) r += (y[i] - m) * (y[i + k] - m);
    acf[k] = static_cast<double>(r / r0);
  }
  return acf;
}

TEST(CoAutocorr, WorkedValues) {
  // Mean 3, deviations -2, -1, 0, 1, 2, r0 = 10; lag 1 sums 2 + 0 + 0 + 2 = 4, giving 0.4; lag 2
  // sums 0 - 1 + 0 = -1, giving -0.1; lags 3 and 4 both sum to -4.
  const std::vector<double> ramp5 = co_autocorr(std::vector<double>{1, 2, 3, 4, 5});
  const double expected5[] = {1.0, 0.4, -0.1, -0.4, -0.4};
  ASSERT_EQ(ramp5.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(ramp5[k], expected5[k], 1e-15) << k;
  // Mean 2.5, deviations -1.5, -0.5, 0.5, 1.5, r0 = 5; lag 1 sums 0.75 - 0.25 + 0.75 = 1.25, so
  // 0.25.
  EXPECT_NEAR(co_autocorr_at(std::vector<double>{1, 2, 3, 4}, 1), 0.25, 1e-15);
  std::vector<double> ramp10(10);
  for (std::size_t i = 0; i < 10; ++i) ramp10[i] = static_cast<double>(i + 1);
  // For 1 to 10, r0 = 82.5 and the nine lag-1 products sum to 57.75, so 0.7.
  EXPECT_NEAR(co_autocorr_at(ramp10, 1), 0.7, 1e-15);
  EXPECT_NEAR(co_autocorr_at(ramp10, 2), 0.41212121212121212, 1e-15);
}

TEST(CoAutocorr, DegenerateSeries) {
  EXPECT_TRUE(co_autocorr(std::vector<double>{}).empty());
  EXPECT_TRUE(std::isnan(co_autocorr_at(std::vector<double>{}, 0)));
  const std::vector<double> single = co_autocorr(std::vector<double>{2.0});  // r0 = 0
  ASSERT_EQ(single.size(), 1u);
  EXPECT_TRUE(std::isnan(single[0]));
  // A NaN anywhere shrinks the whole result to one NaN rather than n values.
  const std::vector<double> with_nan = co_autocorr(std::vector<double>{1.0, NAN, 2.0});
  ASSERT_EQ(with_nan.size(), 1u);
  EXPECT_TRUE(std::isnan(with_nan[0]));
  EXPECT_TRUE(std::isnan(co_autocorr_at(std::vector<double>{1.0, NAN, 2.0}, 0)));
  // A constant series whose mean is exact: every value 0 / 0.
  for (const double v : co_autocorr(std::vector<double>(60, 1.5))) EXPECT_TRUE(std::isnan(v));
  // AC_52 needs 53 values.
  EXPECT_TRUE(std::isnan(co_autocorr_at(lcg_noise(52, 1), 52)));
  // With 53 values, lag 52 keeps exactly one pair, y[0] and y[52], so a value is defined.
  EXPECT_FALSE(std::isnan(co_autocorr_at(lcg_noise(53, 1), 52)));
}

TEST(CoAutocorr, IsTheLinearAutocorrelation) {
  // Lengths just below, at and above powers of two, where a too-short transform
  // would wrap the correlation around.
  for (const std::size_t n : {2u, 3u, 4u, 5u, 31u, 32u, 33u, 255u, 256u, 257u, 1000u}) {
    // Noise, a walk and a series heavy in ties at each length, each seeded by n.
    for (const auto& y : {lcg_noise(n, n), lcg_walk(n, n), tie_heavy(n, n)}) {
      SCOPED_TRACE(n);
      const std::vector<double> got = co_autocorr(y);
      const std::vector<double> want = direct_acf(y);
      ASSERT_EQ(got.size(), n);
      // Lag 0 must be exactly 1.0; the other lags need only agree with the direct sums to 1e-13.
      EXPECT_EQ(got[0], 1.0);
      for (std::size_t k = 1; k < n; ++k) ASSERT_NEAR(got[k], want[k], 1e-13) << k;
    }
  }
}

TEST(CoAutocorr, PinnedBits) {
  // The general FFT fixes these bits on every x86-64 machine.
  auto hash = [](const std::vector<double>& v) {
    // Each value's 64-bit pattern is folded in by xor and then multiply, so a change in the last
    // bit of any lag changes the hash.
    std::uint64_t h = 14695981039346656037ULL;
    for (const double x : v) {
      std::uint64_t b;
      std::memcpy(&b, &x, sizeof b);
      h = (h ^ b) * 1099511628211ULL;
    }
    return h;
  };
  EXPECT_EQ(hash(co_autocorr(lcg_walk(1000, 5))), 0x6af97243203465aau);
  EXPECT_EQ(hash(co_autocorr(lcg_noise(5000, 6))), 0x1032519e252538adu);
  EXPECT_EQ(hash(co_autocorr(tie_heavy(997, 7))), 0xbd0b3f607127ee3cu);
}

}  // namespace
}  // namespace tessaly
