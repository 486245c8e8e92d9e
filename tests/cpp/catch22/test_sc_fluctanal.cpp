#include "catch22/sc_fluctanal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "helpers/fluctuation.h"
#include "helpers/internal_error.h"
#include "helpers/linear_fit.h"
#include "support/feature.h"
#include "support/series.h"

namespace tessaly {
namespace {

const Feature sc_fluctanal_2_dfa_50_1_2_logi_prop_r1 = catch22_feature("SC_FluctAnal_2_dfa_50_1_2_logi_prop_r1");
const Feature sc_fluctanal_2_rsrangefit_50_1_logi_prop_r1 =
    catch22_feature("SC_FluctAnal_2_rsrangefit_50_1_logi_prop_r1");

const Feature kBoth[] = {sc_fluctanal_2_dfa_50_1_2_logi_prop_r1, sc_fluctanal_2_rsrangefit_50_1_logi_prop_r1};

TEST(C22bFluctAnal, FewerThanTwelveSizesGiveZero) {
  for (std::size_t n = 2; n <= 31; ++n) {
    SCOPED_TRACE(n);
    const std::vector<double> y = normal_noise(n, n);
    for (const Feature& f : kBoth) {
      EXPECT_EQ(f(y, true), 0.0);
      EXPECT_EQ(f(y, false), 0.0);
    }
  }
}

TEST(C22bFluctAnal, ThirtyTwoHasOneBreakpoint) {
  // sizes 5 ... 16: a single candidate break, position 6 of 12
  for (unsigned seed : {1u, 2u, 3u}) {
    const std::vector<double> y = normal_noise(32, seed);
    for (const Feature& f : kBoth) EXPECT_EQ(f(y, true), 0.5);
  }
}

// The position of the break, times the number of sizes, is an integer in
// [6, nT - 5]; nT itself shows in the all-NaN case, where the position is 1.
TEST(C22bFluctAnal, PositionWithinCandidateRange) {
  for (std::size_t n : {33u, 64u, 100u, 257u, 1000u}) {
    SCOPED_TRACE(n);
    for (const Feature& f : kBoth) {
      const double one_over_nt = f(std::vector<double>(n, 2.5), true);
      const double nt = std::round(1.0 / one_over_nt);
      ASSERT_EQ(one_over_nt, 1.0 / nt);
      EXPECT_GE(nt, 12.0);
      EXPECT_LE(nt, 50.0);
      for (unsigned seed : {4u, 5u}) {
        const double pos = f(normal_noise(n, seed), true) * nt;
        EXPECT_NEAR(pos, std::round(pos), 1e-9);
        EXPECT_GE(pos, 6.0);
        EXPECT_LE(pos, nt - 5.0);
      }
    }
  }
}

// For n = 40 and n = 50 the sizes step by less than one, so every integer from 5
// to n/2 appears once: 16 and 21 sizes.
TEST(C22bFluctAnal, DistinctSizeCount) {
  for (const Feature& f : kBoth) {
    EXPECT_EQ(f(std::vector<double>(40, 1.0), true), 1.0 / 16.0);
    EXPECT_EQ(f(std::vector<double>(50, 1.0), true), 1.0 / 21.0);
  }
}

// A sine's cumulative sum stops growing with the window once the window spans a
// period, so the fluctuation curve bends later for longer periods.
TEST(C22bFluctAnal, BreakMovesWithThePeriod) {
  for (const Feature& f : kBoth) {
    double previous = 0.0;
    for (double period : {20.0, 40.0, 80.0}) {
      SCOPED_TRACE(period);
      std::vector<double> y(1000);
      for (std::size_t i = 0; i < y.size(); ++i) y[i] = std::sin(6.283185307179586 * i / period);
      const double v = f(y, true);
      EXPECT_GT(v, previous);
      EXPECT_LT(v, 1.0);
      previous = v;
    }
  }
}

// The detrended analysis reads every second value only.
TEST(C22bFluctAnal, DfaUsesLagTwo) {
  std::vector<double> y = normal_noise(500, 8);
  const double before = sc_fluctanal_2_dfa_50_1_2_logi_prop_r1(y, false);
  for (std::size_t i = 1; i < y.size(); i += 2) y[i] = 1e6 * static_cast<double>(i % 7);
  EXPECT_EQ(sc_fluctanal_2_dfa_50_1_2_logi_prop_r1(y, false), before);
  EXPECT_NE(sc_fluctanal_2_rsrangefit_50_1_logi_prop_r1(y, false),
            sc_fluctanal_2_rsrangefit_50_1_logi_prop_r1(normal_noise(500, 8), false));
}

// The fluctuation as defined: a linear_fit per window, then its residuals.
double literal_fluctuation(std::span<const double> c, std::size_t tau, FluctMethod method) {
  const std::size_t segments = c.size() / tau;
  std::vector<double> x(tau);
  for (std::size_t q = 0; q < tau; ++q) x[q] = static_cast<double>(q + 1);
  double f = 0.0;
  for (std::size_t s = 0; s < segments; ++s) {
    const std::span<const double> cs = c.subspan(s * tau, tau);
    const Expected<LineFit> fit = linear_fit(x, cs);
    const LineFit line = fit.ok() ? fit.value() : LineFit{0.0, 0.0};
    std::vector<double> e(tau);
    bool any_nan = false;
    for (std::size_t q = 0; q < tau; ++q) {
      e[q] = cs[q] - (x[q] * line.slope + line.intercept);
      any_nan = any_nan || std::isnan(e[q]);
    }
    if (method == FluctMethod::Dfa) {
      double ss = -0.0;
      for (const double v : e) ss += v * v;
      f += ss;
    } else {
      double range = std::numeric_limits<double>::quiet_NaN();
      if (!any_nan) {
        double hi = e[0], lo = e[0];
        for (const double v : e) {
          if (v > hi) hi = v;
          if (v < lo) lo = v;
        }
        range = hi - lo;
      }
      f += range * range;
    }
  }
  if (method == FluctMethod::Dfa) return std::sqrt(f / static_cast<double>(segments * tau));
  return std::sqrt(f / static_cast<double>(segments));
}

// Windows go eight to a group, across sizes where a size has fewer left: full groups
// of one size, mixed groups of several sizes (any order), odd and even window counts,
// single windows, a window longer than the series; ties, cancellation, NaN, infinity
// and overflow.
TEST(C22bFluctAnal, FluctuationEqualsThePerWindowFitBitForBit) {
  std::vector<std::pair<std::string, std::vector<double>>> series;
  for (std::size_t n : {1u, 7u, 20u, 101u, 1000u}) {
    const std::string at = " n=" + std::to_string(n);
    series.emplace_back("walk" + at, mt_walk(n, n));
    series.emplace_back("walk of a walk" + at, scaled(mt_walk(n, n + 1), 1e3, -7.0));
    std::vector<double> ties(n), nan_in(mt_walk(n, n + 2)), inf_in(nan_in);
    for (std::size_t i = 0; i < n; ++i) ties[i] = static_cast<double>(i / 3 % 2);
    nan_in[n / 2] = std::numeric_limits<double>::quiet_NaN();
    inf_in[n - 1] = std::numeric_limits<double>::infinity();
    series.emplace_back("ties" + at, ties);
    series.emplace_back("constant" + at, std::vector<double>(n, -2.0));
    series.emplace_back("NaN" + at, nan_in);
    series.emplace_back("infinity" + at, inf_in);
    series.emplace_back("overflowing" + at, scaled(mt_uniform(n, n + 3), 1e307));
  }
  const std::vector<std::uint64_t> ladders[] = {
      {1, 2, 3, 5, 6, 13, 50, 333, 500, 1001},
      {40, 7, 500, 5, 333, 6, 1, 9, 41},
      fluctuation_window_sizes(1000),
  };
  for (const auto& sizes : ladders) {
    for (const auto& [why, c] : series) {
      for (const FluctMethod method : {FluctMethod::Dfa, FluctMethod::RsRangeFit}) {
        const std::vector<double> got = fluct_detail::fluctuations(c, sizes, method);
        for (std::size_t k = 0; k < sizes.size(); ++k) {
          SCOPED_TRACE(why + " tau=" + std::to_string(sizes[k]));
          const double want = literal_fluctuation(c, sizes[k], method);
          EXPECT_TRUE(same_bits(want, got[k])) << want << " vs " << got[k];
        }
      }
    }
  }
}

TEST(C22bFluctAnal, RejectsALagTheSeriesCannotHold) {
  const std::vector<double> y = normal_noise(40, 1);
  EXPECT_THROW(output_of(&sc_fluctanal, y, FluctAnalParams{0, FluctMethod::Dfa}), InternalError);
  EXPECT_THROW(output_of(&sc_fluctanal, y, FluctAnalParams{41, FluctMethod::Dfa}), InternalError);
  EXPECT_EQ(output_of(&sc_fluctanal, y, FluctAnalParams{2, FluctMethod::Dfa}),
            sc_fluctanal_2_dfa_50_1_2_logi_prop_r1(y, false));
}

}  // namespace
}  // namespace tessaly
