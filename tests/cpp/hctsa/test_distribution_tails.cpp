// The band share, the outlier test and the histogram asymmetry.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "distribution_series.h"
#include "hctsa/distribution/dn_histogramasymmetry.h"
#include "hctsa/distribution/dn_outliertest.h"
#include "hctsa/distribution/dn_withinp.h"

namespace tessaly {
namespace {

const double nan = kQNaN;
const double inf = kInf;

TEST(DnWithinp, Cases) {
  // Each band pairs a width p with a centre choice.
  const auto band = [](double p, Centre c) { return [=](std::span<const double> y) { return dn_withinp(y, p, c); }; };
  // The mean 3 with population std sqrt(2) gives the band [1.59, 4.41]. An infinity makes the mean
  // or the spread non-finite, so no value falls inside.
  check_values(band(1.0, Centre::Mean), {{"band 3 +- sqrt(2) holds 2, 3, 4", {1, 2, 3, 4, 5}, 0.6},
                                         {"constant: the band is the value", {2, 2, 2}, 1},
                                         {"empty: 0 / 0", {}, nan},
                                         {"infinity: no band", {1, inf, 2}, 0}});
  check_values(band(1.0, Centre::Median),
               {{"band 3 +- 2.7 holds all", {1, 2, 3, 4, 5}, 1}, {"empty: 0 / 0", {}, nan}, {"one value", {7}, 1}});
  check_values(band(0.5, Centre::Mean), {{"NaN: no band, 0", {1, nan, 3}, 0}});
  check_values(band(0.5, Centre::Median), {{"NaN: no band, 0", {1, nan, 3}, 0}});
}

// out[0] mean, out[1] relative standard deviation.
std::array<double, 2> outliertest(std::span<const double> y, double percent) {
  std::array<double, 2> out{};
  // The call writes both outputs into the two-slot array.
  dn_outliertest(y, OutlierTestParams{percent}, out);
  return out;
}

TEST(DnOutlierTest, Cases) {
  const auto output = [](double percent, int which) {
    return [=](std::span<const double> y) { return outliertest(y, percent)[which]; };
  };
  const std::vector<double> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  check_values(output(10, 0), {{"1 to 10 keeps 2 to 9", ten, 5.5},
                               {"three values keep the middle one", {3, 1, 2}, 2},
                               {"two values keep none", {1, 2}, nan}});
  // A single kept value has no sample std, so the second output is NaN.
  check_values(output(10, 1), {{"1 to 10", ten, 0.8090398349558904, 1e-15}, {"one kept value", {3, 1, 2}, nan}});
  for (const int which : {0, 1}) {
    SCOPED_TRACE(which);
    check_values(output(2, which), {{"constant: nothing strictly inside", {4, 4, 4, 4}, nan},
                                    {"one value", {7}, nan},
                                    {"empty", {}, nan},
                                    {"NaN", {1, 2, nan, 4}, nan}});
  }
}

constexpr std::size_t kOutputs = kAsymmetryOutputs;
using Asymmetry = std::array<double, kOutputs>;

Asymmetry asymmetry(const std::vector<double>& y, std::uint64_t bins) {
  Asymmetry out{};
  // The call fills all seven outputs at once.
  dn_histogramasymmetry(y, HistogramAsymmetryParams{bins}, out);
  return out;
}

void expect_outputs(const Asymmetry& expected, const Asymmetry& got) {
  for (std::size_t i = 0; i < kOutputs; ++i) {
    SCOPED_TRACE(i);
    // NaN never equals NaN, so an expected NaN is checked with isnan instead of EXPECT_NEAR.
    if (std::isnan(expected[i]))
      EXPECT_TRUE(std::isnan(got[i]));
    else
      EXPECT_NEAR(expected[i], got[i], 1e-15);
  }
}

// Outputs: densityDiff, modeProbPos, modeProbNeg, modeDiff, posMode, negMode,
// modeAsymmetry.
TEST(DnHistogramAsymmetry, Cases) {
  const struct {
    const char* why;
    std::vector<double> y;
    std::uint64_t bins;
    Asymmetry expected;
  } cases[] = {
      {"positive bins 0, 2, 4 tie; negative bins 0 and 4", {-2, -1, 1, 2, 3}, 5, {1, 0.2, 0.2, 0, 2, -1.5, 0.5}},
      {"no negative values: centres 1.2, 2, 2.8 tie", {1, 2, 3}, 5, {3, 1.0 / 3, 0, 1.0 / 3, 2, 0, 2}},
      {"all zeros", {0, 0, 0}, 5, {0, 0, 0, 0, 0, 0, 0}},
      {"empty", {}, 11, {0, 0, 0, 0, 0, 0, 0}},
      {"zeros do not count in k", {0, 0, 4, -4}, 5, {0, 0.5, 0.5, 0, 4, -4, 0}},
      {"infinity", {1, inf, -1}, 5, {nan, nan, nan, nan, nan, nan, nan}},
      {"NaN", {1, nan, -1}, 15, {nan, nan, nan, nan, nan, nan, nan}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    expect_outputs(c.expected, asymmetry(c.y, c.bins));
  }
}

}  // namespace
}  // namespace tessaly
