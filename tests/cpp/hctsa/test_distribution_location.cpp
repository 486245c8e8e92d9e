// Means, median, trimmed means, extremes, moments and histogram modes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distribution_series.h"
#include "hctsa/distribution/dn_histogrammode.h"
#include "hctsa/distribution/dn_maximum.h"
#include "hctsa/distribution/dn_mean.h"
#include "hctsa/distribution/dn_minimum.h"
#include "hctsa/distribution/dn_moments.h"
#include "hctsa/distribution/dn_trimmedmean.h"
#include "helpers/stats.h"

namespace tessaly {
namespace {

const double nan = kQNaN;
const double inf = kInf;

TEST(DnMean, EachKindIsItsStatistic) {
  const struct {
    MeanKind kind;
    const char* text;
  } kinds[] = {{MeanKind::Arithmetic, "arithmetic"}, {MeanKind::Harmonic, "harmonic"},
               {MeanKind::Geometric, "geometric"},   {MeanKind::Rms, "rms"},
               {MeanKind::Midhinge, "midhinge"},     {MeanKind::Iqm, "iqm"}};
  for (const NamedSeries& c : all_series()) {
    SCOPED_TRACE(c.why);
    // Each kind must equal the shared helper's statistic of that name, bit for bit, on every
    // series.
    for (const auto& k : kinds) EXPECT_TRUE(same_bits(mean_by_kind(c.y, k.text), dn_mean(c.y, k.kind))) << k.text;
    EXPECT_TRUE(same_bits(series_median(c.y), dn_mean(c.y, MeanKind::Median)));
  }
}

TEST(DnMean, Cases) {
  // Wraps one kind as a function of the series for check_values.
  const auto kind = [](MeanKind k) { return [k](std::span<const double> y) { return dn_mean(y, k); }; };
  check_values(kind(MeanKind::Arithmetic), {{"1 to 4", {1, 2, 3, 4}, 2.5}, {"NaN", {1, 2, 3, nan}, nan}});
  check_values(kind(MeanKind::Median), {{"odd", {3, 1, 2}, 2},
                                        {"even", {4, 1, 3, 2}, 2.5},
                                        {"one value", {7}, 7},
                                        {"empty", {}, nan},
                                        {"infinity is a value", {1, inf, 2}, 2}});
  // Of 1, 2, 3, 4, 100 the middle values 2, 3 and 4 remain, so 3.
  check_values(kind(MeanKind::Iqm),
               {{"keeps 2, 3, 4", {1, 2, 3, 4, 100}, 3}, {"empty", {}, nan}, {"NaN", {1, nan}, nan}});
  check_values(kind(MeanKind::Midhinge), {{"quartiles 1.5 and 3.5", {1, 2, 3, 4}, 2.5}, {"empty", {}, nan}});
  // A zero makes one reciprocal infinite, so the harmonic mean is 0.
  check_values(kind(MeanKind::Harmonic), {{"a zero", {1, 0}, 0}, {"empty", {}, nan}});
  // A zero factor gives 0 and a negative value gives NaN.
  check_values(kind(MeanKind::Geometric), {{"a zero", {2, 0}, 0}, {"a negative", {2, -1}, nan}});
}

TEST(DnTrimmedMean, Cases) {
  const auto trimmed = [](double percent) {
    return [percent](std::span<const double> y) { return dn_trimmedmean(y, percent); };
  };
  std::vector<double> outliers(200);
  for (std::size_t i = 0; i < 200; ++i) outliers[i] = static_cast<double>(i);
  outliers[0] = -1e9;  // one value dropped at each end
  outliers[199] = 1e9;
  // Half of four drops one at each end, leaving 2 and 3; of three values none is dropped.
  check_values(trimmed(50), {{"drops one at each end", {1, 2, 3, 4}, 2.5},
                             {"drops none", {1, 2, 3}, 2},
                             {"empty", {}, nan},
                             {"one value", {7}, 7}});
  // Only the two outliers go, leaving 1 to 198, whose mean is 99.5.
  check_values(trimmed(1), {{"200 values drop one at each end", outliers, 99.5}});
  check_values(trimmed(0), {{"plain mean", {3, 1, 2}, 2}, {"NaN by arithmetic", {1, nan}, nan}});
  // A negative percent trims nothing.
  check_values(trimmed(-5), {{"plain mean", {3, 1, 2}, 2}});
  check_values(trimmed(100), {{"nothing left", {1, 2, 3}, nan}});
  // With 99 percent of four values only one is dropped at each end, leaving 2 and 3.
  check_values(trimmed(99), {{"k = 1 of 4", {4, 1, 3, 2}, 2.5}});
}

// NaN sorts after every number: dropped among the largest values when the trim
// reaches it, kept (and the mean NaN) otherwise, wherever it stands in the series.
TEST(DnTrimmedMean, NaNSortsLastWhereverItStands) {
  const std::vector<double> base = {5, 1, 4, 2, 3, 6, 8, 7};
  // The NaN is inserted at each of the nine places, first through last.
  for (std::size_t at = 0; at <= base.size(); ++at) {
    SCOPED_TRACE(at);
    std::vector<double> y = base;
    y.insert(y.begin() + static_cast<std::ptrdiff_t>(at), nan);
    EXPECT_EQ(5.0, dn_trimmedmean(y, 25));           // n = 9, k = 1: drops 1 and NaN
    EXPECT_TRUE(std::isnan(dn_trimmedmean(y, 10)));  // k = 0 keeps NaN
    // A second NaN goes in at at / 2, at or before the first.
    y.insert(y.begin() + static_cast<std::ptrdiff_t>(at / 2), nan);
    EXPECT_TRUE(std::isnan(dn_trimmedmean(y, 25)));  // n = 10, k = 1 keeps one NaN
    // Dropping 1, 2 and both NaN leaves 3 to 8, whose mean is 5.5.
    EXPECT_EQ(5.5, dn_trimmedmean(y, 50));           // k = 2 drops 1, 2 and both NaN
  }
}

TEST(DnExtremes, Cases) {
  // The cast picks the overload taking a span; an empty or all-NaN series gives -inf, and of equal
  // zeros the first stands.
  check_values(static_cast<double (*)(std::span<const double>)>(dn_maximum),
               {{"skips NaN", {1, 2, 3, nan}, 3},
                {"empty", {}, -inf},
                {"all NaN", {nan, nan}, -inf},
                {"first of equal zeros", {-0.0, 0.0}, -0.0},
                {"infinity", {1, inf}, inf}});
  // The mirror of the maximum: an empty or all-NaN series gives inf.
  check_values(static_cast<double (*)(std::span<const double>)>(dn_minimum),
               {{"skips NaN", {nan, 1, 2, 3}, 1},
                {"empty", {}, inf},
                {"all NaN", {nan}, inf},
                {"first of equal zeros", {0.0, -0.0}, 0.0},
                {"infinity", {1, -inf}, -inf}});
}

TEST(DnMoments, Cases) {
  const auto order = [](double k) { return [k](std::span<const double> y) { return dn_moments(y, k); }; };
  // Deviations cancel for a symmetric series; a zero spread makes the division NaN.
  check_values(order(3), {{"symmetric", {1, 2, 3, 4, 5}, 0}, {"constant: s = 0", {2, 2, 2}, nan}, {"empty", {}, nan}});
  check_values(order(4), {{"divided by s, not s^4", {1, 2, 3, 4, 5}, 4.3006976178289955, 1e-15}});
  // A single value has no spread, so the result is NaN.
  check_values(order(5), {{"one value", {7}, nan}, {"NaN", {1, 2, nan}, nan}});
}

// Nine orders from one mean and deviation equal nine separate computations.
TEST(DnMoments, AllOrdersAtOnceEqualEachOrderAlone) {
  for (const NamedSeries& c : all_series()) {
    SCOPED_TRACE(c.why);
    std::vector<double> out(9);
    // Nine orders from 3, so out[k - 3] holds order k.
    dn_moments(c.y, MomentsParams{3.0, 9}, out);
    for (int k = 3; k <= 11; ++k) EXPECT_TRUE(same_bits(dn_moments(c.y, k), out[k - 3])) << k;
  }
}

TEST(DnHistogramMode, Cases) {
  const auto mode = [](std::uint64_t bins, Magnitude values = Magnitude::Signed) {
    return [=](std::span<const double> y) {
      double out = 0;
      dn_histogrammode(y, HistogramModeParams{bins, values}, std::span<double>(&out, 1));
      return out;
    };
  };
  // Five bins of one value each tie, and the tie averages their centres to 3.
  check_values(mode(5), {{"five bins of one: mean of all centres", {1, 2, 3, 4, 5}, 3, 1e-15},
                         {"one value", {2.5}, 2.5},
                         {"empty: NaN edges", {}, nan},
                         {"NaN", {1, nan, 2}, nan},
                         {"infinity", {1, inf, 2}, nan},
                         {"-infinity", {1, -inf, 2}, nan}});
  // Edges 1 to 5 in two bins: 1, 1 and 2 fill the first bin, whose centre is 2.
  check_values(mode(2), {{"counts 3 and 1", {1, 1, 2, 5}, 2}});
  check_values(mode(10), {{"constant: all in bin 0, edges equal", {2.75, 2.75, 2.75}, 2.75}});
  // Absolute values 3, 1 and 2 over 1 to 3 put 1 in the first bin and 2, 3 in the second, whose
  // centre is 2.5; |-inf| is infinite, so NaN.
  check_values(mode(2, Magnitude::Absolute), {{"of 3, 1, 2: counts 1 and 2", {-3, 1, 2}, 2.5}, {"-inf", {-inf}, nan}});
}

}  // namespace
}  // namespace tessaly
