#include "hctsa/correlation/co_compareminami.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "histogram_ami_literal.h"
#include "histogram_ami_series.h"

namespace tessaly {
namespace {

using histogram_ami_test::histogram_series;
using histogram_ami_test::NamedSeries;

using Binning = HistogramAmiBinning;
constexpr std::size_t kTurns = kCompareMinAmiMaxBins - kCompareMinAmiMinBins + 1;  // 79

std::vector<double> statistics(const std::vector<std::uint64_t>& turns) {
  std::vector<double> out(kCompareMinAmiStatistics.size());
  compareminami_statistics(turns, out);
  return out;
}

// Edges and labels made once per bin count and reused for every lag: the same lags
// as one literal co_histogramami per lag and bin count.
TEST(HctsaCompareMinAmi, TurnsEqualOneLiteralEstimatePerLag) {
  for (const std::size_t n : {3u, 12u, 36u}) {
    for (const NamedSeries& s : histogram_series(n, 100 + n)) {
      if (n > 12 && s.why == "constant") continue;  // no turn: every lag, slowly
      for (const Binning binning : {Binning::Std1, Binning::Std2, Binning::Even, Binning::Quantiles}) {
        SCOPED_TRACE(s.why + " n " + std::to_string(n) + " binning " + std::to_string(static_cast<int>(binning)));
        EXPECT_EQ(compareminami_turns(s.y, binning), histogram_literal::compareminami_turns(s.y, binning));
      }
    }
  }
}

// The turns from the information itself at every lag, each a whole joint histogram
// (equal to the literal steps, TurnsEqualOneLiteralEstimatePerLag and the
// histogram tests): the reference for series too long for the literal steps.
std::vector<std::uint64_t> turns_from_every_value(const std::vector<double>& y, Binning binning) {
  const std::uint64_t last = y.size() / 2;
  std::vector<double> sorted = y;
  std::sort(sorted.begin(), sorted.end());
  const histogram_ami::EdgeSource source = histogram_ami::edge_source(y, sorted);
  std::vector<std::uint64_t> turns;
  for (std::uint64_t b = kCompareMinAmiMinBins; b <= kCompareMinAmiMaxBins; ++b) {
    const std::vector<double> e = histogram_ami::edges(source, binning, b);
    std::vector<std::int32_t> labels(y.size());
    histogram_ami::assign_labels(y, e, labels);
    histogram_ami::JointHistogram joint(e.size());
    std::vector<double> a;
    std::uint64_t turn = last;
    for (std::uint64_t j = 0; j <= last; ++j) {
      a.push_back(joint.information(labels, j));
      if (j >= 2 && (a[j - 1] - a[j - 2]) * (a[j] - a[j - 1]) < 0) {
        turn = j - 1;
        break;
      }
    }
    turns.push_back(turn);
  }
  return turns;
}

// The turns decided on estimates of the information, the exact values computed
// only where the estimates leave a sign open, on series built to sit on that
// edge: exact repeats and flat stretches (equal values at consecutive lags), two
// values, integers, extreme magnitudes.
TEST(HctsaCompareMinAmi, TurnsFromEstimatesEqualTurnsFromEveryValue) {
  const std::size_t n = 240;
  const std::vector<double> u = lcg_noise(n, 77);
  const std::vector<double> w = lcg_walk(n, 78);
  std::vector<NamedSeries> cases = histogram_series(n, 79);
  auto add = [&](std::string why, auto f) {
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) y[i] = f(i);
    cases.push_back({std::move(why), std::move(y)});
  };
  add("two values, random", [&](std::size_t i) { return u[i] < 0 ? -1.0 : 1.0; });
  add("alternating", [](std::size_t i) { return i % 2 == 0 ? 0.0 : 1.0; });
  add("period 7, exact repeats", [&](std::size_t i) { return u[i % 7]; });
  add("period 24 walk, exact repeats", [&](std::size_t i) { return w[i % 24]; });
  add("integer walk", [&](std::size_t i) { return std::round(w[i] * 3.0); });
  add("steps of 40", [](std::size_t i) { return static_cast<double>(i / 40); });
  add("tiny", [&](std::size_t i) { return w[i] * 1e-300; });
  add("subnormal", [&](std::size_t i) { return std::round(u[i] * 8.0) * 4.9406564584124654e-324; });
  add("huge", [&](std::size_t i) { return w[i] * 1e300; });
  add("huge offset", [&](std::size_t i) { return 1e17 + std::round(w[i] * 4.0) * 64.0; });
  // Flat but for one or two spikes or a step: the information is the same, up to
  // rounding, at every lag that keeps the odd positions paired alike, so its sign
  // changes come from the last bits alone.
  for (const std::size_t length : {30u, 61u}) {
    for (std::size_t at = 0; at < length; at += 7) {
      std::vector<double> spike(length, 0.0), two(length, 0.0), step(length, 0.0);
      spike[at] = two[at] = 5.0;
      two[(3 * at + 1) % length] = -3.0;
      std::fill(step.begin() + static_cast<std::ptrdiff_t>(at), step.end(), 1.0);
      const std::string where = " at " + std::to_string(at) + " of " + std::to_string(length);
      cases.push_back({"spike" + where, spike});
      cases.push_back({"two spikes" + where, two});
      cases.push_back({"step" + where, step});
    }
  }
  for (const NamedSeries& s : cases) {
    for (const Binning binning : {Binning::Std1, Binning::Std2, Binning::Even, Binning::Quantiles}) {
      SCOPED_TRACE(s.why + " binning " + std::to_string(static_cast<int>(binning)));
      EXPECT_EQ(compareminami_turns(s.y, binning), turns_from_every_value(s.y, binning));
    }
  }
}

TEST(HctsaCompareMinAmi, ShortAndNonFiniteSeriesRecordTheLastLag) {
  struct Case {
    std::string why;
    std::vector<double> y;
    std::uint64_t lag;
  };
  const std::vector<Case> cases = {
      {"empty", {}, 0},
      {"one value", {4.0}, 0},
      {"two values: lags 0 and 1, no turn possible", {1.0, -1.0}, 1},
      {"NaN never turns", {0, 1, 0, kQNaN, 1, 0, 1, 0, 1, 0}, 5},
      {"infinity", {0, 1, 0, kInf, 1, 0, 1}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<double> out(kCompareMinAmiStatistics.size());
    co_compareminami(c.y, {Binning::Even}, out);
    const double t = static_cast<double>(c.lag);
    // min, max, range, median, mean, std, nunique, mode, modef, conv4, nlocmax
    EXPECT_EQ(out, (std::vector<double>{t, t, 0, t, t, 0, 1, t, 1, t, 0}));
  }
}

TEST(HctsaCompareMinAmi, Statistics) {
  // 0, 1, ..., 78: every lag once, so the mode is the smallest.
  std::vector<std::uint64_t> ramp(kTurns);
  for (std::size_t i = 0; i < kTurns; ++i) ramp[i] = i;
  const std::vector<double> r = statistics(ramp);
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[1], 78);
  EXPECT_EQ(r[2], 78);
  EXPECT_EQ(r[3], 39);
  EXPECT_EQ(r[4], 39);
  EXPECT_NEAR(r[5], std::sqrt(79.0 * 80.0 / 12.0), 1e-12);
  EXPECT_EQ(r[6], 79);
  EXPECT_EQ(r[7], 0);
  EXPECT_EQ(r[8], 1.0 / 79.0);
  EXPECT_EQ(r[9], 76.5);
  EXPECT_EQ(r[10], 0);

  // 7 and 3 both 30 times, 7 first: the tie goes to the smaller lag.
  std::vector<std::uint64_t> tied(30, 7);
  tied.insert(tied.end(), 30, 3);
  tied.insert(tied.end(), 19, 5);
  const std::vector<double> t = statistics(tied);
  EXPECT_EQ(t[6], 3);
  EXPECT_EQ(t[7], 3);
  EXPECT_EQ(t[8], 30.0 / 79.0);
  EXPECT_EQ(t[9], 5);
  std::vector<std::int32_t> as_int(tied.begin(), tied.end());
  EXPECT_EQ(t[7], int_mode(as_int));  // one rule for every mode

  // Peaks: 9 between 1s counts (its fall 1 - 9 is negative, not a wrapped unsigned
  // number); a plateau 9, 9 and a peak 2 below mean + std do not.
  std::vector<std::uint64_t> peaks(kTurns, 1);
  peaks[10] = 9;
  peaks[20] = peaks[21] = 9;
  peaks[40] = 2;
  peaks[77] = 9;  // j = 77 is the last place a peak can be
  EXPECT_EQ(statistics(peaks)[10], 2);
}

}  // namespace
}  // namespace tessaly
