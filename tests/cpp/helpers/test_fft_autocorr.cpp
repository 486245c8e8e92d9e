/*
 * Tests the transform and autocorrelation helpers. The twiddle tables are built from the
 * 11-decimal π. The transform is checked against a direct DFT and, bit for bit, against a
 * depth-first recursion. Autocorrelations are checked against direct sums and against a literal
 * zero-padded transform. The prefixes, zero-crossing and minimum searches, batched lagged
 * correlations and product means, and the split and half-table transforms with shared twiddle
 * caches are checked against those references. literal_step, literal_fft and literal_autocorr
 * restate each arithmetic step on (re, im) pairs, so that every library result can be checked to
 * the bit. lag_series and fft_inputs supply ties, cancelling sums, overflow, subnormals, NaN and
 * infinity.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "helpers/autocorrelation.h"
#include "helpers/fft.h"
#include "helpers/series.h"
#include "support/bits.h"
#include "support/series.h"

namespace tessaly {
namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
using Reals = std::vector<double>;

TEST(Twiddles, UseTheElevenDecimalPi) {
  // Entry k holds cos and sin of −k·π′/n, with π′ = 3.14159265359: a half-turn table, as 555 and
  // 556 spell out.
  const std::vector<Complex> tw = twiddles(2);
  ASSERT_EQ(2u, tw.size());
  EXPECT_EQ(1.0, tw[0].re);
  EXPECT_EQ(0.0, tw[0].im);
  // cos(-3.14159265359 / 2) is about -1.03e-13; the full-precision pi gives 6e-17.
  EXPECT_NEAR(-1.0345e-13, tw[1].re, 1e-16);
  EXPECT_EQ(std::cos((1.0 * -3.14159265359) / 2.0), tw[1].re);
  EXPECT_EQ(std::sin((3.0 * -3.14159265359) / 8.0), twiddles(8)[3].im);
}

TEST(Fft, MatchesDirectTransform) {
  std::mt19937_64 rng(7);
  std::normal_distribution<double> dist;
  for (std::size_t n : {1u, 2u, 4u, 8u, 32u, 128u}) {
    SCOPED_TRACE(n);
    std::vector<Complex> a(n);
    for (auto& c : a) c = {dist(rng), dist(rng)};
    const std::vector<Complex> orig = a;
    fft(a, twiddles(n));
    for (std::size_t k = 0; k < n; ++k) {
      double re = 0, im = 0;
      for (std::size_t j = 0; j < n; ++j) {
        // Reducing j·k mod n keeps the exact-π angle within one turn.
        const double t = -2.0 * M_PI * static_cast<double>(j * k % n) / static_cast<double>(n);
        re += orig[j].re * std::cos(t) - orig[j].im * std::sin(t);
        im += orig[j].re * std::sin(t) + orig[j].im * std::cos(t);
      }
      // Loose enough for the pi approximation (relative 7e-14 per twiddle).
      EXPECT_NEAR(re, a[k].re, 1e-9);
      EXPECT_NEAR(im, a[k].im, 1e-9);
    }
  }
}

TEST(Fft, LengthTwoIsExact) {
  // With n = 2 the single butterfly uses only tw[0] = (1, 0): (3+5, 1−2) = (8, −1) and (3−5, 1+2)
  // = (−2, 3). No π rounding enters, so the results are exact.
  std::vector<Complex> a = {{3, 1}, {5, -2}};
  fft(a, twiddles(2));
  EXPECT_EQ(8.0, a[0].re);
  EXPECT_EQ(-1.0, a[0].im);
  EXPECT_EQ(-2.0, a[1].re);
  EXPECT_EQ(3.0, a[1].im);
}

TEST(Fft, RejectsLengthsItCannotTransform) {
  std::vector<Complex> a(6);
  // Length 6 is rejected even with its own table; length 8 is rejected with a 4-entry table.
  EXPECT_THROW(fft(a, twiddles(6)), std::invalid_argument);
  std::vector<Complex> b(8);
  EXPECT_THROW(fft(b, twiddles(4)), std::invalid_argument);
}

// The reference: the sum of n − k overlapping deviation products, divided by the total sum of
// squares c0. A constant series gives 0/0 = NaN.
Reals direct_autocorr(const Reals& y) {
  double mu = 0;
  for (double v : y) mu += v;
  mu /= static_cast<double>(y.size());
  Reals c(y.size());
  double c0 = 0;
  for (double v : y) c0 += (v - mu) * (v - mu);
  for (std::size_t k = 0; k < y.size(); ++k) {
    double s = 0;
    for (std::size_t i = 0; i + k < y.size(); ++i) s += (y[i] - mu) * (y[i + k] - mu);
    c[k] = s / c0;
  }
  return c;
}

TEST(Autocorrelations, PaddedLengthAndWorkedExamples) {
  // The output length is twice the next power of two at or above n: 1→2, 3→8, 5→16, 17→64.
  const std::vector<std::pair<std::size_t, std::size_t>> sizes = {{1, 2},  {2, 4},   {3, 8},  {4, 8},
                                                                  {5, 16}, {16, 32}, {17, 64}};
  for (auto [n, nfft] : sizes) {
    Reals y(n);
    for (std::size_t i = 0; i < n; ++i) y[i] = static_cast<double>(i * i % 7);
    EXPECT_EQ(nfft, autocorrelations(y).size()) << n;
  }

  // The mean is 2, so the deviations are −1, 0, 1 and c0 = 2. Lag 1 sums to 0 and lag 2 to −1,
  // giving −0.5. The output is circular over 8 slots, so slot 6 (lag −2) is also −0.5.
  const Reals r3 = autocorrelations(Reals{1, 2, 3});
  const Reals want3 = {1, 0, -0.5, 0, 0, 0, -0.5, 0};
  for (std::size_t k = 0; k < 8; ++k) EXPECT_NEAR(want3[k], r3[k], 1e-12) << k;
  EXPECT_EQ(1.0, r3[0]);

  Reals ramp(10);
  for (int i = 0; i < 10; ++i) ramp[i] = i + 1;
  const Reals r10 = autocorrelations(ramp);
  ASSERT_EQ(32u, r10.size());
  // For 1..10 the mean is 5.5 and c0 = 82.5. Lag 1 sums to 57.75, and 57.75 / 82.5 = 0.7.
  EXPECT_NEAR(0.7, r10[1], 1e-12);
  EXPECT_NEAR(0.41212121212121212, r10[2], 1e-12);
  // With 32 slots and 10 points, lags 10 to 22 (and their mirrors 32 − k) have no overlap, so they
  // are zero; slot 31 mirrors lag 1.
  for (int k = 10; k <= 22; ++k) EXPECT_NEAR(0.0, r10[k], 1e-12) << k;
  EXPECT_NEAR(r10[1], r10[31], 1e-12);
}

TEST(Autocorrelations, AgreeWithDirectSumsOnNoise) {
  std::mt19937_64 rng(11);
  std::normal_distribution<double> dist(3.0, 2.0);
  for (std::size_t n : {2u, 7u, 50u, 129u}) {
    Reals y(n);
    for (double& v : y) v = dist(rng);
    const Reals fast = autocorrelations(y);
    const Reals slow = direct_autocorr(y);
    for (std::size_t k = 0; k < n; ++k) EXPECT_NEAR(slow[k], fast[k], 1e-10) << n << " " << k;
    // The lag-2 shortcut must equal slot 2 of the full sequence exactly.
    EXPECT_EQ(fast[2], autocorr_lag2_fft(y));
  }
}

// The transform and the autocorrelation steps written out on (re, im) pairs, the
// step procedure's views as (array, offset), without the shared Complex operators.
void literal_step(std::vector<Complex>& dst, std::size_t doff, std::vector<Complex>& src, std::size_t soff,
                  std::size_t step, const std::vector<Complex>& tw) {
  // Swaps dst and src at each level and doubles the stride. The deepest level returns without
  // writing, so both arrays must start as the input. For n = 4, the step-2 calls write slots 0, 2
  // and 1, 3, and the top level combines them with tw[0] and tw[2].
  const std::size_t n = dst.size();
  if (step >= n) return;
  literal_step(src, soff, dst, doff, step * 2, tw);
  literal_step(src, soff + step, dst, doff + step, step * 2, tw);
  for (std::size_t i = 0; i < n; i += 2 * step) {
    const Complex w = tw[i], b = src[soff + i + step], a = src[soff + i];
    const double tre = w.re * b.re - w.im * b.im;
    const double tim = w.re * b.im + w.im * b.re;
    dst[doff + i / 2] = {a.re + tre, a.im + tim};
    dst[doff + (i + n) / 2] = {a.re - tre, a.im - tim};
  }
}

// out is a second copy of the input, the scratch array of the ping-pong; the result ends in a.
void literal_fft(std::vector<Complex>& a, const std::vector<Complex>& tw) {
  std::vector<Complex> out = a;
  literal_step(a, 0, out, 0, 1, tw);
}

Reals literal_autocorr(const Reals& y) {
  const std::size_t n = y.size();
  // −0.0 is the exact identity for addition, so the sum starts from the first term's own bits.
  double mu = -0.0;
  for (double v : y) mu += v;
  mu /= static_cast<double>(n);
  // Spreading the top bit of n − 1 gives the next power of two minus 1. n = 5 gives 4 = 100b,
  // which becomes 111b = 7, so nfft = 16. n = 1 gives nfft = 2, and n = 0 gives p = −1, so nfft =
  // 0.
  std::int32_t p = static_cast<std::int32_t>(n) - 1;
  for (int shift : {1, 2, 4, 8, 16}) p |= p >> shift;
  const std::size_t nfft = 2 * static_cast<std::size_t>(p + 1);
  std::vector<Complex> f(nfft), tw(nfft);
  for (std::size_t k = 0; k < n; ++k) f[k] = {y[k] - mu, 0.0};
  for (std::size_t k = 0; k < nfft; ++k) {
    // The same formula and 11-decimal π as twiddles, so the literal and library tables hold the
    // same bits.
    const double theta = (static_cast<double>(k) * (-3.14159265359)) / static_cast<double>(nfft);
    tw[k] = {std::cos(theta), std::sin(theta)};
  }
  literal_fft(f, tw);
  // g keeps the spectrum, because f is overwritten entry by entry with F[k]·conj(F[k]), computed
  // as a full complex product.
  const std::vector<Complex> g = f;
  for (std::size_t k = 0; k < nfft; ++k) {
    const double cre = g[k].re, cim = -g[k].im;  // conj(G[k])
    f[k] = {f[k].re * cre - f[k].im * cim, f[k].re * cim + f[k].im * cre};
  }
  // The power sequence of a real input is real and symmetric. A second forward transform therefore
  // gives the circular autocovariance up to a constant factor, and dividing by entry 0 removes
  // that factor.
  literal_fft(f, tw);
  const Complex d = f[0];
  // The division by d is done as p·conj(d)/|d|², keeping the real part. A constant series makes d
  // = 0, so every entry is 0/0 = NaN.
  const double den = d.re * d.re + d.im * d.im;
  Reals out(nfft);
  for (std::size_t k = 0; k < nfft; ++k) {
    const double cre = d.re, cim = -d.im;  // p * conj(d) / (d.re^2 + d.im^2)
    out[k] = (f[k].re * cre - f[k].im * cim) / den;
  }
  return out;
}

TEST(Autocorrelations, BitIdenticalToTheStepByStepTransform) {
  std::mt19937_64 rng(5);
  std::normal_distribution<double> dist(-1.5, 4.0);
  for (std::size_t n : {1u, 2u, 3u, 5u, 8u, 17u, 100u, 300u}) {
    SCOPED_TRACE(n);
    Reals y(n);
    for (double& v : y) v = dist(rng);
    const Reals want = literal_autocorr(y);
    const Reals got = autocorrelations(y);
    ASSERT_EQ(want.size(), got.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
      const bool same =
          std::memcmp(&want[k], &got[k], sizeof(double)) == 0 || (std::isnan(want[k]) && std::isnan(got[k]));
      EXPECT_TRUE(same) << k << ": " << want[k] << " vs " << got[k];
    }
  }
}

// Entries made only as far as a search reads them equal the full sequence's.
TEST(Autocorrelations, LeadingEntriesEqualTheFullSequence) {
  std::vector<std::pair<std::string, Reals>> series = {
      {"one value", {2.0}}, {"two values", {1.0, -1.0}}, {"constant", Reals(20, 4.0)}, {"NaN", {1, nan, 3, 4}}};
  for (std::size_t n : {3u, 9u, 64u, 65u, 1000u}) {
    series.emplace_back("noise " + std::to_string(n), mt_uniform(n, n));
    series.emplace_back("walk " + std::to_string(n), mt_walk(n, n));  // a late crossing
    Reals alternating(n);
    for (std::size_t i = 0; i < n; ++i) alternating[i] = i % 2 == 0 ? 1.0 : -1.0;
    series.emplace_back("alternating " + std::to_string(n), alternating);  // crossing at 1
  }
  for (const auto& [why, y] : series) {
    SCOPED_TRACE(why);
    const Reals full = literal_autocorr(y);
    EXPECT_TRUE(same_bits(full.size() < 3 ? nan : full[2], autocorr_lag2_fft(y)));
    // The bounds include 0, 1, the length, and 4n, beyond the data.
    for (std::size_t m : {std::size_t{0}, std::size_t{1}, std::size_t{5}, y.size(), 4 * y.size()})
      EXPECT_EQ(first_zero_crossing(full, m), autocorrelation_zero_crossing(y, m)) << "m=" << m;
    // The shared prefix, grown by requests of any size, and the searches run on it.
    const Intermediates shared(y);
    EXPECT_EQ(first_zero_crossing(full, y.size()), shared.autocorrelation_zero_crossing());
    EXPECT_EQ(first_interior_minimum(full, y.size()), shared.autocorrelation_first_minimum());
    for (std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{40}, full.size()}) {
      const std::span<const double> c = shared.autocorrelations(count);
      // A request may return more entries than asked for, but never fewer than min(count, full
      // length).
      ASSERT_GE(c.size(), std::min(count, full.size()));
      for (std::size_t k = 0; k < c.size(); ++k) ASSERT_TRUE(same_bits(full[k], c[k])) << "k=" << k;
    }
  }
}

// The zero crossing read from direct sums where their signs are certain equals the
// one read from the transform: on noise and walks, on their first differences (the
// residuals of a one-point forecast), on ties, and on series whose early lags sum
// to zero or nearly so, where only the transform can decide.
TEST(Autocorrelations, ZeroCrossingFromCertainSignsEqualsTheTransform) {
  std::vector<std::pair<std::string, Reals>> series = {{"two values", {1.0, -1.0}},
                                                       {"tiny", scaled(mt_uniform(50, 3), 1e-60)},
                                                       {"huge", scaled(mt_uniform(50, 4), 1e60)}};
  std::mt19937_64 rng(17);
  for (std::size_t n : {3u, 4u, 10u, 64u, 200u, 1000u}) {
    for (std::uint64_t seed = 0; seed < 5; ++seed) {
      const Reals walk = mt_walk(n, 100 * n + seed);
      // n − 1 first differences of the walk.
      Reals steps(n - 1);
      for (std::size_t i = 0; i + 1 < n; ++i) steps[i] = walk[i + 1] - walk[i];
      series.emplace_back("walk steps", steps);
      series.emplace_back("noise", normal_noise(n, seed));
      Reals ties(n);
      // Values 0, 1 or 2, so many products tie and the early lag sums sit near zero.
      for (double& v : ties) v = static_cast<double>(rng() % 3);  // tie-heavy, lags near zero
      series.emplace_back("ties", ties);
      Reals smooth(n);  // slowly varying: a late crossing
      for (std::size_t i = 0; i < n; ++i) smooth[i] = std::sin(static_cast<double>(i) / 7.0) + 1e-3 * ties[i];
      series.emplace_back("smooth", smooth);
    }
    Reals quarter(n), third(n);  // lag 1 sums to exactly 0; lag 1 positive, lag 2 exactly 0
    for (std::size_t i = 0; i < n; ++i) {
      quarter[i] = (i / 2) % 2 == 0 ? 1.0 : -1.0;
      third[i] = i % 3 == 0 ? 2.0 : -1.0;
    }
    series.emplace_back("period four " + std::to_string(n), quarter);
    series.emplace_back("period three " + std::to_string(n), third);
  }
  for (const auto& [why, y] : series) {
    SCOPED_TRACE(why + " n=" + std::to_string(y.size()));
    const Reals full = literal_autocorr(y);
    // Every bound from 0 up to the full length must give the same crossing as the literal
    // sequence.
    for (std::size_t m : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, y.size() - 1, y.size()})
      ASSERT_EQ(first_zero_crossing(full, m), autocorrelation_zero_crossing(y, m)) << "m=" << m;
  }
}

TEST(Autocorrelations, DegenerateSeriesGiveNaN) {
  // One value, a constant and a NaN all give NaN in every slot; an empty input gives an empty
  // result instead.
  for (const Reals& y : {Reals{7}, Reals{4, 4, 4, 4, 4}, Reals{1, nan, 3}}) {
    for (double v : autocorrelations(y)) EXPECT_TRUE(std::isnan(v));
  }
  EXPECT_TRUE(autocorrelations(Reals{}).empty());
  EXPECT_TRUE(std::isnan(autocorr_lag2_fft(Reals{7})));
  EXPECT_TRUE(std::isnan(autocorr_lag2_fft(Reals{})));
  // The same {1, 2, 3} worked out above: lag 2 is −0.5.
  EXPECT_NEAR(-0.5, autocorr_lag2_fft(Reals{1, 2, 3}), 1e-12);
}

TEST(LaggedCorrelation, Table) {
  struct Case {
    Reals y;
    std::uint64_t lag;
    double expected;
    const char* why;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3, 4, 5}, 1, 1.0, "both halves linear"},
      {{1, 2, 3, 4, 5}, 5, nan, "lag = n"},
      {{1, 2, 3, 4, 5}, 99, nan, "lag > n"},
      {{1, 2, 3, 4, 5}, 4, nan, "L = 1"},
      {{2, 2, 2, 5}, 1, nan, "x constant: product of stds is 0"},
      {{1, 1 + 1e-9, 1, 1 + 1e-9, 1}, 1, nan, "product below 2^-26"},
      {{1, nan, 3, 4}, 1, nan, "NaN"},
      {{1, -1, 1, -1, 1, -1}, 1, -1.0, "alternating"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const double r = lagged_correlation(c.y, c.lag);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(r)) << r;
    } else {
      EXPECT_NEAR(c.expected, r, 1e-15);
    }
  }
}

// Series for the routines that advance several lags side by side: lengths that
// leave every kind of tail, ties, cancelling sums, overflow, subnormals, NaN and
// infinity.
std::vector<std::pair<std::string, Reals>> lag_series() {
  std::vector<std::pair<std::string, Reals>> series;
  // Lengths 0 to 4 and others leave every remainder after the multi-lag blocks; 1000 covers long
  // runs.
  for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 9u, 10u, 17u, 40u, 81u, 1000u}) {
    const std::string at = " n=" + std::to_string(n);
    series.emplace_back("noise" + at, mt_uniform(n, n + 1));
    series.emplace_back("walk" + at, mt_walk(n, n + 2));
    Reals ties(n), offset(n);
    for (std::size_t i = 0; i < n; ++i) {
      ties[i] = static_cast<double>((i * 7) % 3);
      // Steps of 1e-7 on 1e9 are about one unit in the last place (2^-23 ≈ 1.19e-7), so the
      // deviations come out of heavy cancellation.
      offset[i] = 1e9 + static_cast<double>(i % 4) * 1e-7;
    }
    series.emplace_back("ties" + at, ties);
    series.emplace_back("offset" + at, offset);
    series.emplace_back("constant" + at, Reals(n, 3.5));
    // Values near 1.7e308, whose products overflow to infinity.
    series.emplace_back("overflowing" + at, scaled(mt_uniform(n, n + 3), 1.7e308));
    // Scaling by 1e-310 puts the values below the smallest normal double, so they are subnormal.
    series.emplace_back("tiny" + at, scaled(mt_uniform(n, n + 4), 1e-310));
    if (n > 2) {
      Reals holes = mt_uniform(n, n + 5);
      // The middle point is set to NaN; the same copy then gets +∞ there for the next series.
      holes[n / 2] = nan;
      series.emplace_back("NaN" + at, holes);
      holes[n / 2] = std::numeric_limits<double>::infinity();
      series.emplace_back("infinity" + at, holes);
    }
  }
  return series;
}

// The batched lags against lagged_correlation itself, lag by lag: every lag up to
// beyond the end, batches starting anywhere.
TEST(LaggedCorrelations, EqualLaggedCorrelationBitForBit) {
  for (const auto& [why, y] : lag_series()) {
    SCOPED_TRACE(why);
    const LaggedCorrelations batch(y);
    // Batches start at lag 0, 1 or 3 and run n + 3 lags, past the end, where lagged_correlation
    // gives NaN.
    for (std::uint64_t first : {0u, 1u, 3u}) {
      Reals got(y.size() + 3);
      batch.evaluate(first, got);
      for (std::size_t j = 0; j < got.size(); ++j) {
        const double want = lagged_correlation(y, first + j);
        ASSERT_TRUE(same_bits(want, got[j])) << "lag " << first + j << ": " << want << " vs " << got[j];
      }
    }
  }
}

TEST(LaggedProductMeans, EqualTheOneLagSumBitForBit) {
  for (const auto& [why, y] : lag_series()) {
    SCOPED_TRACE(why);
    const std::size_t n = y.size();
    for (std::size_t first : {1u, 2u, 7u}) {
      for (std::size_t count : {std::size_t{1}, std::size_t{8}, std::size_t{13}, n + 2}) {
        Reals got(count);
        lagged_product_means(y, first, got);
        for (std::size_t j = 0; j < count; ++j) {
          const std::size_t d = first + j;
          // The reference sums from −0.0 over the n − d overlapping products and divides by n − d;
          // any d ≥ n gives NaN.
          double s = -0.0;
          for (std::size_t i = 0; i + d < n; ++i) s += y[i] * y[i + d];
          const double want = d >= n ? nan : s / static_cast<double>(n - d);
          ASSERT_TRUE(same_bits(want, got[j])) << "lag " << d << ": " << want << " vs " << got[j];
        }
      }
    }
  }
}

TEST(SearchRules, FirstZeroCrossingAndInteriorMinimum) {
  // The rule these cases fix: the first k below min(bound, length) whose value is not > 0, or that
  // minimum if none. NaN is not > 0, so {nan, 1} gives 0 and {1, nan, 1} gives 1.
  EXPECT_EQ(2u, first_zero_crossing(Reals{1, 0.5, -0.1, 0.3}, 10));
  EXPECT_EQ(3u, first_zero_crossing(Reals{1, 0.5, 0.4}, 3));
  EXPECT_EQ(3u, first_zero_crossing(Reals{1, 0.5, 0.4}, 10));  // bounded by the length
  EXPECT_EQ(1u, first_zero_crossing(Reals{1, 0.0, 0.4}, 10));  // zero counts
  EXPECT_EQ(0u, first_zero_crossing(Reals{nan, 1}, 10));
  EXPECT_EQ(1u, first_zero_crossing(Reals{1, nan, 1}, 10));
  EXPECT_EQ(0u, first_zero_crossing(Reals{1, 1}, 0));

  // The first index whose value is below both neighbours, or the bound itself if none is found,
  // even when the bound exceeds the data (40 for {3, 2}).
  EXPECT_EQ(5u, first_interior_minimum(Reals{5, 4, 3, 2, 1}, 5));
  EXPECT_EQ(2u, first_interior_minimum(Reals{3, 2, 1, 2, 0, 1}, 6));
  EXPECT_EQ(3u, first_interior_minimum(Reals{3, 2, 2, 1, 2}, 5));  // a plateau is no minimum
  EXPECT_EQ(2u, first_interior_minimum(Reals{1, 0}, 2));
  EXPECT_EQ(4u, first_interior_minimum(Reals{1, nan, 0, 1}, 4));  // NaN neighbours compare false
  EXPECT_EQ(1u, first_interior_minimum(Reals{3, 2, 3}, 9));       // bound beyond the data
  EXPECT_EQ(40u, first_interior_minimum(Reals{3, 2}, 40));
}

}  // namespace
}  // namespace tessaly

namespace {

// The transform exactly as defined: the depth-first ping-pong recursion.
void literal_step(tessaly::Complex* dst, tessaly::Complex* src, std::size_t step, std::size_t n,
                  const std::vector<tessaly::Complex>& tw) {
  // The same ping-pong recursion on raw pointers, using the library's Complex operators instead of
  // written-out pairs. Offsetting src and dst by step selects the odd half.
  if (step >= n) return;
  literal_step(src, dst, step * 2, n, tw);
  literal_step(src + step, dst + step, step * 2, n, tw);
  for (std::size_t i = 0; i < n; i += 2 * step) {
    const tessaly::Complex t = tw[i] * src[i + step];
    dst[i / 2] = src[i] + t;
    dst[(i + n) / 2] = src[i] - t;
  }
}

}  // namespace

using tessaly::same_bits;

// Inputs of every kind the passes must carry through unchanged: noise; a real
// series padded with zeros (the autocorrelation's input); small integers and
// signed zeros, where sums cancel exactly; infinities and NaN.
std::vector<std::pair<std::string, std::vector<tessaly::Complex>>> fft_inputs(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> normal;
  std::vector<tessaly::Complex> noise(n), padded(n), ties(n), non_finite(n);
  const double small[] = {-1.0, -0.0, 0.0, 1.0, 2.0};
  for (std::size_t k = 0; k < n; ++k) {
    noise[k] = {normal(rng), normal(rng)};
    // Normal values in the first n/2 + n/5 slots and zeros after them, with zero imaginary parts
    // throughout.
    padded[k] = {k < n / 2 + n / 5 ? normal(rng) : 0.0, 0.0};
    ties[k] = {small[rng() % 5], small[rng() % 5]};
    // Every third imaginary part is exactly 0. From n = 8 upward, slot 1 gets +∞ with −0.0, and
    // slot n − 3 gets a NaN.
    non_finite[k] = {normal(rng), k % 3 == 0 ? 0.0 : normal(rng)};
  }
  if (n >= 8) {
    non_finite[1] = {std::numeric_limits<double>::infinity(), -0.0};
    non_finite[n - 3] = {-0.0, std::numeric_limits<double>::quiet_NaN()};
  }
  return {{"noise", noise}, {"padded real", padded}, {"ties", ties}, {"non-finite", non_finite}};
}

TEST(FftLevels, MatchesTheRecursiveDefinitionBitForBit) {
  // Powers of two from 1 to 8192, each against the recursion, the full-table transform and the
  // half-table transform.
  for (std::size_t n = 1; n <= (1u << 13); n *= 2) {
    for (const auto& [why, input] : fft_inputs(n, n)) {
      const auto tw = tessaly::twiddles(n);
      std::vector<tessaly::Complex> expected = input;
      std::vector<tessaly::Complex> scratch = input;
      literal_step(expected.data(), scratch.data(), 1, n, tw);

      std::vector<tessaly::Complex> full = input;
      tessaly::fft(full, tw);
      std::vector<tessaly::Complex> half = input;
      tessaly::fft_with_half_table(half, tessaly::fft_twiddles(n));
      for (std::size_t k = 0; k < n; ++k) {
        SCOPED_TRACE(testing::Message() << why << " n=" << n << " k=" << k);
        ASSERT_TRUE(same_bits(expected[k].re, full[k].re) && same_bits(expected[k].im, full[k].im));
        ASSERT_TRUE(same_bits(expected[k].re, half[k].re) && same_bits(expected[k].im, half[k].im));
      }
    }
    const auto tw = tessaly::twiddles(n);
    const auto half_tw = tessaly::fft_twiddles(n);
    // The butterflies read tw[i] only at multiples of 2·step ≥ 2, so only the even entries are
    // used. The half table must equal tw[2j] bit for bit.
    for (std::size_t j = 0; j < half_tw.size(); ++j) {
      ASSERT_TRUE(same_bits(half_tw[j].re, tw[2 * j].re) && same_bits(half_tw[j].im, tw[2 * j].im));
    }
  }
}

// Any number of leading outputs of the split transform, against the recursion:
// counts on both sides of each quarter, where the two-level passes stop storing
// one output after another.
TEST(FftSplit, LeadingOutputsMatchTheRecursiveDefinitionBitForBit) {
  for (std::size_t n = 1; n <= (1u << 11); n *= 2) {
    const auto tw = tessaly::twiddles(n);
    std::vector<tessaly::Complex> storage;
    const auto half_tw = tessaly::shared_fft_twiddles(n, storage);
    for (const auto& [why, input] : fft_inputs(n, 9 + n)) {
      std::vector<tessaly::Complex> expected = input, scratch = input;
      literal_step(expected.data(), scratch.data(), 1, n, tw);
      const std::size_t q = n / 4;
      for (std::size_t outputs : {std::size_t{1}, std::size_t{2}, std::size_t{3}, q - 1, q, q + 1, q + 2, 2 * q + 1,
                                  3 * q - 1, 3 * q, 3 * q + 1, n - 1, n}) {
        if (outputs == 0 || outputs > n) continue;
        std::vector<double> re(n), im(n);
        for (std::size_t k = 0; k < n; ++k) {
          re[k] = input[k].re;
          im[k] = input[k].im;
        }
        std::vector<double> lead_re(outputs), lead_im(outputs);
        // This must run before fft_split, which transforms re and im in place and leaves the
        // result there.
        tessaly::fft_split_leading(re, im, half_tw, lead_re, lead_im);  // from the untouched input
        tessaly::fft_split(re, im, half_tw, outputs);
        for (std::size_t k = 0; k < outputs; ++k) {
          SCOPED_TRACE(testing::Message() << why << " n=" << n << " outputs=" << outputs << " k=" << k);
          ASSERT_TRUE(same_bits(expected[k].re, re[k]) && same_bits(expected[k].im, im[k]));
          ASSERT_TRUE(same_bits(expected[k].re, lead_re[k]) && same_bits(expected[k].im, lead_im[k]));
        }
      }
    }
  }
}

TEST(FftTwiddles, SharedTablesEqualFreshOnes) {
  // Up to 2^17 the shared table must match a fresh one bit for bit. Up to 2^16, a second request
  // must return the same data pointer, so the table is kept rather than rebuilt.
  for (std::size_t n = 1; n <= (1u << 17); n *= 2) {
    SCOPED_TRACE(n);
    std::vector<tessaly::Complex> storage;
    const auto shared = tessaly::shared_fft_twiddles(n, storage);
    const auto fresh = tessaly::fft_twiddles(n);
    ASSERT_EQ(fresh.size(), shared.size());
    for (std::size_t j = 0; j < fresh.size(); ++j)
      ASSERT_TRUE(same_bits(fresh[j].re, shared[j].re) && same_bits(fresh[j].im, shared[j].im));
    std::vector<tessaly::Complex> again;
    if (n <= (1u << 16)) {
      EXPECT_EQ(shared.data(), tessaly::shared_fft_twiddles(n, again).data()) << "kept";
    }
  }
}
