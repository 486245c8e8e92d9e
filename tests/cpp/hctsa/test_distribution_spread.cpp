// Deviations, interquartile range, burstiness, skewness, tail spread, quantiles,
// proportions, the coefficient of variation and the high/low mean ratio.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "distribution_series.h"
#include "hctsa/distribution/dn_absolute_deviation.h"
#include "hctsa/distribution/dn_burstiness.h"
#include "hctsa/distribution/dn_coeff_var.h"
#include "hctsa/distribution/dn_highlowmu.h"
#include "hctsa/distribution/dn_pleft.h"
#include "hctsa/distribution/dn_proportionvalues.h"
#include "hctsa/distribution/dn_propunique.h"
#include "hctsa/distribution/dn_skewness_bowley.h"
#include "hctsa/distribution/dn_skewness_pearson.h"
#include "hctsa/distribution/interquartile_range.h"
#include "hctsa/distribution/population_std.h"
#include "helpers/stats.h"

namespace tessaly {
namespace {

// Shorthands so the expected values in the case tables below read as plain numbers.
const double nan = kQNaN;
const double inf = kInf;

using Value = double (*)(std::span<const double>);

TEST(PopulationStd, Cases) {
  // The divisor is n, not n - 1. For {1, 3} the mean is 2 and the squared deviations sum to 2, so
  // 2 / 2 = 1 and the root is 1, where n - 1 would give sqrt(2). With an infinity the mean is inf,
  // and inf - inf is NaN.
  check_values(population_std, {{"divisor n", {1, 3}, 1},
                                {"one value", {7}, 0},
                                {"empty", {}, nan},
                                {"NaN", {1, nan}, nan},
                                {"infinity: inf - inf", {1, inf}, nan}});
}

TEST(InterquartileRange, Cases) {
  // Wrapped in a lambda so check_values receives a callable that takes only the span.
  const auto iqr = [](std::span<const double> y) { return interquartile_range(y); };
  // The index rule matches iqr_literal in the table test. For n = 5, 3n/4 = 3 and n/4 = 1, so the
  // result is s[3] - s[1] = 4 - 2. For n = 8 the midpoints (s[5] + s[6]) / 2 = 6.5 and (s[1] +
  // s[2]) / 2 = 2.5 differ by 4.
  check_values(iqr, {{"n = 5: s[3] - s[1]", {5, 4, 3, 2, 1}, 2},
                     {"n = 8: midpoints", {8, 7, 6, 5, 4, 3, 2, 1}, 4},
                     {"one value", {7}, 0},
                     {"empty", {}, nan},
                     {"NaN", {1, 2, nan, 4}, nan}});
}

TEST(DnAbsoluteDeviation, Cases) {
  // around returns a new closure for each centre, so one helper serves both the mean and the
  // median cases.
  const auto around = [](Centre c) { return [c](std::span<const double> y) { return dn_absolute_deviation(y, c); }; };
  // Around the mean 3, the deviations 2, 1, 0, 1, 2 sum to 6, and 6 / 5 = 1.2. The tolerance
  // allows rounding in that division.
  check_values(around(Centre::Mean),
               {{"1 to 5", {1, 2, 3, 4, 5}, 1.2, 1e-15}, {"empty", {}, nan}, {"NaN", {nan}, nan}});
  // For {1, 2, 4, 10} the median is 3 and the sorted deviations are 1, 1, 2, 7, whose median is
  // 1.5. For the shuffled 1 to 5 the deviations 2, 2, 1, 1, 0 have median 1.
  check_values(around(Centre::Median), {{"1 to 5", {5, 1, 4, 2, 3}, 1},
                                        {"even count", {1, 2, 4, 10}, 1.5},
                                        {"empty", {}, nan},
                                        {"NaN", {1, nan, 3}, nan}});
}

TEST(DnBurstiness, Cases) {
  const auto kind = [](BurstinessKind k) { return [k](std::span<const double> y) { return dn_burstiness(y, k); }; };
  // The Goh value equals (s - m) / (s + m) with m = 3 and the sample s = sqrt(2.5), about -1.42 /
  // 4.58. A constant series has s = 0, so the result is -m / m = -1.
  check_values(kind(BurstinessKind::Goh),
               {{"1 to 5", {1, 2, 3, 4, 5}, -0.3097180029992095, 1e-16}, {"constant: r = 0", {2, 2, 2}, -1}});
  check_values(
      kind(BurstinessKind::Kim),
      {{"1 to 5", {1, 2, 3, 4, 5}, -0.3169587154176098, 1e-16}, {"one value", {7}, nan}, {"NaN", {1, nan, 2}, nan}});
}

TEST(DnSkewness, Cases) {
  const auto pearson = [](std::span<const double> y) { return dn_skewness_pearson(y); };
  const auto bowley = [](std::span<const double> y) { return dn_skewness_bowley(y); };
  // The code computes (3 * mean - median) / s, not 3 * (mean - median) / s. For {1, 2, 3, 4, 10}:
  // mean 4, median 3, sample s = sqrt(50 / 4) ≈ 3.536, and 9 / 3.536 ≈ 2.546.
  check_values(pearson, {{"3 m, not 3 (m - median)", {1, 2, 3, 4, 10}, 2.545584412271571, 1e-15},
                         {"one value", {7}, nan},
                         {"NaN", {1, nan, 3}, nan}});
  // Constant input makes q3 - q1 zero and the numerator zero, so the ratio is 0 / 0.
  check_values(bowley, {{"1, 2, 3, 10", {10, 1, 3, 2}, 0.6, 1e-15},
                        {"constant: 0 / 0", {2, 2, 2, 2}, nan},
                        {"empty", {}, nan},
                        {"NaN", {1, 2, nan}, nan}});
}

TEST(DnPleft, Cases) {
  // th is the upper tail share. The deviation quantile is taken at 1 - th.
  const auto tail = [](double th) { return [th](std::span<const double> y) { return dn_pleft(y, th); }; };
  // Around the mean 4 the absolute deviations are 3, 2, 1, 6. Their 0.95 quantile comes out 6, and
  // 6 / sqrt(12.5) ≈ 1.697, with the population std as divisor.
  check_values(tail(0.05), {{"q(0.95) of 3, 2, 1, 6 over sqrt(12.5)", {1, 2, 3, 10}, 1.697056274847714, 1e-15},
                            {"constant: 0 / 0", {3, 3, 3}, nan},
                            {"empty", {}, nan},
                            {"NaN", {1, nan, 3}, nan},
                            {"infinity", {1, inf, 3}, nan}});
}

// Several thresholds from one sort of the deviations equal each threshold computed
// on its own through quantile().
TEST(DnPleft, AllThresholdsAtOnceEqualEachAlone) {
  // Six thresholds, matching the six output slots filled below.
  constexpr double thresholds[] = {0.05, 0.1, 0.2, 0.3, 0.4, 0.5};
  for (const NamedSeries& c : all_series()) {
    SCOPED_TRACE(c.why);
    std::vector<double> out(6);
    // The batched call fills out in threshold order, one slot per threshold.
    dn_pleft(c.y, PleftParams{thresholds}, out);
    const double centre = mean_by_kind(c.y, "arithmetic");
    std::vector<double> d;
    for (const double x : c.y) d.push_back(std::fabs(x - centre));
    // Compared with same_bits rather than a tolerance, so the shared sort must reproduce the
    // single computation exactly.
    for (std::size_t i = 0; i < 6; ++i)
      EXPECT_TRUE(same_bits(quantile(d, 1.0 - thresholds[i]) / population_std(c.y), out[i])) << i;
  }
}

TEST(DnProportionValues, Cases) {
  const auto test = [](ValueTest t) { return [t](std::span<const double> y) { return dn_proportionvalues(y, t); }; };
  // -0.0 == 0 holds in IEEE arithmetic, so negative zero counts as zero.
  check_values(test(ValueTest::Zero),
               {{"0, 0, 1, -1", {0, 0, 1, -1}, 0.5}, {"-0 is zero", {-0.0, 1}, 0.5}, {"empty", {}, nan}});
  // NaN fails every comparison but still counts in the divisor: {NaN, 1} gives 1 / 2 positive.
  check_values(test(ValueTest::Positive), {{"0, 0, 1, -1", {0, 0, 1, -1}, 0.25}, {"NaN counts in n", {nan, 1}, 0.5}});
  check_values(test(ValueTest::NonNegative), {{"0, 0, 1, -1", {0, 0, 1, -1}, 0.75}, {"NaN never passes", {nan}, 0}});
}

TEST(DnPropUnique, Cases) {
  const auto unique = [](std::span<const double> y) { return dn_propunique(y); };
  // Counts distinct values over n: {1, 1, 2, 3} has 3 distinct of 4. +0 and -0 compare equal, so
  // they count once. The infinities give 2 distinct of 3.
  check_values(unique, {{"1, 1, 2, 3", {1, 1, 2, 3}, 0.75},
                        {"-0 equals +0", {0.0, -0.0}, 0.5},
                        {"one value", {7}, 1},
                        {"empty", {}, nan},
                        {"infinities are values", {inf, -inf, inf}, 2.0 / 3.0}});
}

// Each NaN is a value of its own, wherever it stands: the sort puts it last.
TEST(DnPropUnique, NaNSortsLastWhereverItStands) {
  // base holds 3 distinct values among 5.
  const std::vector<double> base = {2, 1, 1, 3, 2};
  // at runs through every position, including the end.
  for (std::size_t at = 0; at <= base.size(); ++at) {
    SCOPED_TRACE(at);
    std::vector<double> y = base;
    y.insert(y.begin() + static_cast<std::ptrdiff_t>(at), nan);
    // NaN != NaN, so each NaN adds one distinct value: 3 + 1 over 6.
    EXPECT_EQ(4.0 / 6.0, dn_propunique(y));
    // A second NaN, placed at a different position, adds another: 5 over 7.
    y.insert(y.begin() + static_cast<std::ptrdiff_t>(at / 2), nan);
    EXPECT_EQ(5.0 / 7.0, dn_propunique(y));
  }
}

TEST(DnCoeffVar, Cases) {
  // The result is (s / m) to the power k, and it is refused when the sum is not positive.
  const auto power = [](double k) { return [k](std::span<const double> y) { return dn_coeff_var(y, k); }; };
  // For 1 to 5, s = sqrt(2.5) ≈ 1.581 and m = 3 give 0.527. For k = 2 this is 2.5 / 9 ≈ 0.2778. A
  // single value has no sample s, so the result is NaN.
  check_values(power(1), {{"1 to 5", {1, 2, 3, 4, 5}, 0.5270462766947299, 1e-16},
                          {"negative sum", {-1, -2}, nan},
                          {"zero sum", {0, 0}, nan},
                          {"the sum is tested, not the mean", {1e-17, 1e-17, 1e-17}, nan},
                          {"empty", {}, nan},
                          {"NaN", {1, nan, 2}, nan},
                          {"one value: s is NaN", {7}, nan}});
  check_values(power(2), {{"1 to 5", {1, 2, 3, 4, 5}, 0.2777777777777778, 1e-16}, {"negative sum", {-1, -2}, nan}});
}

// The warning for a negative or fractional k goes to standard error once per call,
// k printed as %g; whole k, and series refused before the power, print nothing.
TEST(DnCoeffVar, WarnsOncePerCallForNegativeOrFractionalK) {
  const std::vector<double> y = {1, 2, 3, 4, 5};
  // prefix is the exact text the check below expects on standard error.
  const std::string prefix = "Warning: k should probably be a positive integer, got ";
  const struct {
    std::vector<double> y;
    double k;
    std::string printed;
  } cases[] = {
      {y, 1.5, prefix + "1.5\n"},
      {y, -2.0, prefix + "-2\n"},
      {y, 1e-5, prefix + "1e-05\n"},
      {y, 0.1234567, prefix + "0.123457\n"},
      {y, 2.0, ""},
      {y, 0.0, ""},
      {{-1, -2}, 1.5, ""},
      {{}, -1.0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    // Capture brackets only the one call, so "once per call" is checked directly.
    testing::internal::CaptureStderr();
    const double value = dn_coeff_var(c.y, c.k);
    EXPECT_EQ(c.printed, testing::internal::GetCapturedStderr());
    if (!c.printed.empty()) {
      EXPECT_TRUE(std::isfinite(value));  // computed all the same
    }
  }
}

TEST(DnHighLowMu, Cases) {
  // Mean 4. The values above it, {10}, have mean 10; those below, {1, 2, 3}, have mean 2. So (10 -
  // 4) / (4 - 2) = 3. A constant series has nothing above or below, giving NaN.
  check_values(static_cast<Value>(dn_highlowmu), {{"(10 - 4) / (4 - 2)", {1, 2, 3, 4, 10}, 3},
                                                  {"constant", {2, 2, 2}, nan},
                                                  {"NaN", {1, nan, 3}, nan},
                                                  {"empty", {}, nan}});
}

}  // namespace
}  // namespace tessaly
