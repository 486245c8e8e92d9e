#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "catch22/sp_summaries.h"
#include "helpers/fft.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"
#include "support/feature.h"
#include "support/series.h"

namespace tessaly {
namespace {

const Feature sp_summaries_welch_rect_area_5_1 = catch22_feature("SP_Summaries_welch_rect_area_5_1");
const Feature sp_summaries_welch_rect_centroid = catch22_feature("SP_Summaries_welch_rect_centroid");

constexpr double kTwoPi = 6.283185307179586;

// One-sided angular periodogram by a direct DFT of the mean-removed series padded
// to N, in full precision: an independent route to the same spectrum up to rounding.
std::vector<double> direct_spectrum(const std::vector<double>& w, std::size_t nfft) {
  const std::size_t n = w.size();
  double mu = 0.0;
  for (double v : w) mu += v;
  mu /= static_cast<double>(n);
  const std::size_t k_len = nfft / 2 + 1;
  std::vector<double> sa(k_len);
  for (std::size_t k = 0; k < k_len; ++k) {
    double re = 0.0;
    double im = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      const double theta = -kTwoPi * static_cast<double>(j * k % nfft) / static_cast<double>(nfft);
      re += (w[j] - mu) * std::cos(theta);
      im += (w[j] - mu) * std::sin(theta);
    }
    double s = (re * re + im * im) / static_cast<double>(n);
    if (k > 0 && k + 1 < k_len) s *= 2.0;
    sa[k] = s / kTwoPi;
  }
  return sa;
}

TEST(C22bWelch, MatchesDirectPeriodogram) {
  std::mt19937_64 rng(11);
  std::normal_distribution<double> gauss;
  // n = 100 pads to 128: 65 frequencies, the area covers the first 13
  for (std::size_t n : {100u, 64u, 37u}) {
    SCOPED_TRACE(n);
    std::vector<double> y(n);
    for (double& v : y) v = gauss(rng) + 3.0;
    const std::size_t nfft = std::size_t{1} << static_cast<int>(std::ceil(std::log2(n)));
    const std::vector<double> sa = direct_spectrum(y, nfft);
    const double da = kTwoPi / static_cast<double>(nfft);

    double area = 0.0;
    for (std::size_t i = 0; i < sa.size() / 5; ++i) area += sa[i];
    area *= da;
    EXPECT_NEAR(sp_summaries_welch_rect_area_5_1(y, false), area, 1e-10 * area);

    double total = 0.0;
    for (double v : sa) total += v;
    double cum = 0.0;
    std::size_t i = 0;
    while ((cum += sa[i]) <= total * 0.5) ++i;
    EXPECT_EQ(sp_summaries_welch_rect_centroid(y, false),
              static_cast<double>(i) * (1.0 / static_cast<double>(nfft)) * kTwoPi);
  }
}

// The routine step by step on w itself: the window stored and applied, its power
// summed, a full complex transform with the full twiddle table, every power entry,
// and the spectrum, frequencies and cumulative sum as arrays.
std::array<double, 2> literal_welch(const std::vector<double>& w) {
  const std::size_t n = w.size();
  if (n < 2) return {kQNaN, kQNaN};
  for (double v : w)
    if (!std::isfinite(v)) return {kQNaN, kQNaN};
  const double mu = mean(w);
  const std::vector<double> window(n, 1.0);
  const std::size_t width = n;
  const std::uint64_t segments =
      to_unsigned_saturating(std::floor(static_cast<double>(n) / (0.5 * static_cast<double>(width))) - 1.0);
  double window_power = 0.0;
  for (double v : window) window_power += v * v;
  const double scale = std::sqrt(window_power) * std::sqrt(window_power) * static_cast<double>(segments);
  auto pow2 = [](std::size_t m) {
    std::int32_t v = static_cast<std::int32_t>(m) - 1;
    for (int shift : {1, 2, 4, 8, 16}) v |= v >> shift;
    return static_cast<std::size_t>(v + 1);
  };
  const std::size_t nfft = pow2(width);
  std::vector<double> power(nfft, 0.0);
  const std::vector<Complex> tw = twiddles(nfft);
  for (std::uint64_t i = 0; i < segments; ++i) {
    const std::size_t offset = static_cast<std::size_t>(std::floor(static_cast<double>(i * width) * 0.5));
    std::vector<Complex> f(nfft);
    for (std::size_t j = 0; j < width; ++j) f[j] = {window[j] * w[j + offset] - mu, 0.0};
    fft(f, tw);
    for (std::size_t l = 0; l < nfft; ++l) {
      const double h = std::hypot(f[l].re, f[l].im);
      power[l] += h * h;
    }
  }
  const std::size_t k_len = nfft / 2 + 1;
  std::vector<double> ang(k_len), sa(k_len);
  for (std::size_t i = 0; i < k_len; ++i) {
    double s = power[i] / scale;
    if (i > 0 && i + 1 < k_len) s = s * 2.0;
    ang[i] = static_cast<double>(i) * (1.0 / static_cast<double>(pow2(width))) * kTwoPi;
    sa[i] = s / kTwoPi;
  }
  for (double v : sa)
    if (std::isinf(v)) return {0.0, 0.0};
  const double da = ang[1] - ang[0];
  const std::vector<double> cum = cumulative_sum(sa);
  double centroid = 0.0;
  for (std::size_t i = 0; i < k_len; ++i) {
    if (cum[i] > cum[k_len - 1] * 0.5) {
      centroid = ang[i];
      break;
    }
  }
  double area = -0.0;  // an empty sum stays -0.0
  for (std::size_t i = 0; i < k_len / 5; ++i) area += sa[i];
  return {da * area, centroid};
}

// The routine as built (no window or spectrum arrays, only the one-sided half of
// the transform, the cumulative sum folded into the spectrum pass) against the
// literal steps, bit for bit.
TEST(C22bWelch, EqualsTheLiteralStepsBitForBit) {
  std::vector<std::pair<std::string, std::vector<double>>> series = {
      {"two", {3.0, -1.0}},
      {"constant", std::vector<double>(9, 4.0)},
      {"overflowing power", {1e300, -1e300, 1e300, -1e300, 1e300, -1e300}},
      {"NaN", {1.0, kQNaN, 2.0}},
      {"infinity", {1.0, kInf, 2.0}}};
  for (std::size_t n : {3u, 5u, 64u, 100u, 129u, 1000u}) {
    const std::string at = " n=" + std::to_string(n);
    series.emplace_back("noise" + at, mt_uniform(n, n));
    series.emplace_back("walk" + at, mt_walk(n, n + 1));
    std::vector<double> ties(n);
    for (std::size_t i = 0; i < n; ++i) ties[i] = static_cast<double>((i * 7) % 3);
    series.emplace_back("ties" + at, ties);
    series.emplace_back("tiny" + at, scaled(mt_uniform(n, n + 2), 1e-310));
  }
  for (const auto& [why, y] : series) {
    SCOPED_TRACE(why);
    const std::array<double, 2> want = literal_welch(y);
    double got[2];
    sp_summaries_welch_rect(y, got);
    EXPECT_TRUE(same_bits(want[0], got[0])) << want[0] << " vs " << got[0];
    EXPECT_TRUE(same_bits(want[1], got[1])) << want[1] << " vs " << got[1];
  }
}

TEST(C22bWelch, PureTone) {
  // cos at bin 3 of 64: all power at angular frequency 3 * 2pi / 64; the area is
  // the biased variance, 1/2 raw and 63/64 after z-scoring
  std::vector<double> y(64);
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = std::cos(kTwoPi * 3.0 * i / 64.0);
  EXPECT_NEAR(sp_summaries_welch_rect_area_5_1(y, false), 0.5, 1e-12);
  EXPECT_NEAR(sp_summaries_welch_rect_area_5_1(y, true), 63.0 / 64.0, 1e-12);
  EXPECT_EQ(sp_summaries_welch_rect_centroid(y, false), 3.0 * (1.0 / 64.0) * kTwoPi);

  // The Nyquist entry is one-sided already and is not doubled: with the alternating
  // tone at power 64 and the bin-3 tone at 64 * 1.7^2 / 2, the lower tone holds more
  // than half the power (it would not if the Nyquist power were doubled).
  for (std::size_t i = 0; i < y.size(); ++i) y[i] = (i % 2 ? -1.0 : 1.0) + 1.7 * std::cos(kTwoPi * 3.0 * i / 64.0);
  EXPECT_EQ(sp_summaries_welch_rect_centroid(y, false), 3.0 * (1.0 / 64.0) * kTwoPi);
}

TEST(C22bWelch, ShortAndConstantSeries) {
  // n = 2: frequencies 0 and pi, nothing in the lowest fifth (an empty sum, -0.0)
  const std::vector<double> two = {3.0, -1.0};
  EXPECT_EQ(sp_summaries_welch_rect_centroid(two, false), 3.141592653589793);
  EXPECT_TRUE(std::signbit(sp_summaries_welch_rect_area_5_1(two, false)));
  EXPECT_EQ(sp_summaries_welch_rect_area_5_1(two, false), 0.0);
  // z-scored constant: NaN spectrum; the area is NaN once a term is summed (n >= 5)
  for (std::size_t n = 2; n <= 9; ++n) {
    SCOPED_TRACE(n);
    const std::vector<double> c(n, 4.0);
    EXPECT_EQ(sp_summaries_welch_rect_centroid(c, true), 0.0);
    EXPECT_EQ(sp_summaries_welch_rect_centroid(c, false), 0.0);
    EXPECT_EQ(sp_summaries_welch_rect_area_5_1(c, false), 0.0);
    EXPECT_EQ(std::isnan(sp_summaries_welch_rect_area_5_1(c, true)), n >= 5);
  }
}

TEST(C22bWelch, InfiniteSpectrumGivesZero) {
  // finite input whose power overflows
  const std::vector<double> y = {1e300, -1e300, 1e300, -1e300, 1e300, -1e300};
  EXPECT_EQ(sp_summaries_welch_rect_area_5_1(y, false), 0.0);
  EXPECT_EQ(sp_summaries_welch_rect_centroid(y, false), 0.0);
}

}  // namespace
}  // namespace tessaly
