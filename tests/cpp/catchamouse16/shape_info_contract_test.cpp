// Contract shared by the catchaMouse16 shape, sliding-window, nonlinear-autocorrelation
// and information outputs: fixed values on degenerate series, no crash on extreme ones,
// and normalising equals z-scoring first.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "helpers/stats.h"
#include "support/feature.h"
#include "support/series.h"

namespace tessaly {
namespace {

struct NamedFeature {
  const char* name;
  Feature fn;
};

NamedFeature named(const char* name) { return {name, catchamouse16_feature(name)}; }

const NamedFeature kFeatures[] = {
    named("CO_TranslateShape_Circle_35_Pts_Std"),
    named("CO_TranslateShape_Circle_35_Pts_StatAv4_M"),
    named("SY_SlidingWindow_Std_Std_5_2"),
    named("SY_SlidingWindow_Mean_Std_5_2"),
    named("AC_NL_035"),
    named("AC_NL_036"),
    named("AC_NL_112"),
    named("CO_HistogramAMI_Even_2_3"),
    named("CO_HistogramAMI_Even_10_1"),
    named("CO_HistogramAMI_Even_10_3"),
    named("IN_AutoMutualInfoStats_diff_20_gaussian_ami8"),
    named("CO_AddNoise_1_Even_10_AMI_At_10"),
};
constexpr std::size_t kCount = std::size(kFeatures);

constexpr double N = std::numeric_limits<double>::quiet_NaN();
constexpr std::optional<double> kAny = std::nullopt;  // value not fixed; must not crash

void expect_value(double got, std::optional<double> want) {
  if (!want) return;
  if (std::isnan(*want)) {
    EXPECT_TRUE(std::isnan(got)) << got;
  } else {
    EXPECT_EQ(got, *want);
  }
}

TEST(Cm16ShapeInfoContract, DegenerateSeries) {
  std::vector<double> with_nan = mt_uniform(40, 1);
  with_nan[17] = N;
  const std::vector<double> constant(40, 5.0);
  using Row = std::array<std::optional<double>, kCount>;
  struct Case {
    std::vector<double> y;
    bool normalize;
    Row expected;
    const char* why;
  };
  const Row all_nan = {N, N, N, N, N, N, N, N, N, N, N, N};
  const std::vector<Case> cases = {
      {{}, false, all_nan, "empty"},
      {{}, true, all_nan, "empty, normalised"},
      {{2.5}, false, all_nan, "one value"},
      {{2.5}, true, all_nan, "one value, normalised"},
      {with_nan, false, all_nan, "NaN"},
      {with_nan, true, all_nan, "NaN, normalised"},
      // Raw constant: every shape count is 7; window statistics have zero spread over a
      // zero spread (0 / 0); products are 5^4; one histogram cell; no correlation.
      {constant, false, Row{0.0, N, N, N, 625.0, 625.0, 625.0, 0.0, 0.0, 0.0, N, kAny}, "constant"},
      // z-scored constant is NaN throughout: no point counts, so the counts have zero
      // spread; the histograms put everything in one cell.
      {constant, true, Row{0.0, N, N, N, N, N, N, 0.0, 0.0, 0.0, N, N}, "constant, normalised"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    for (std::size_t f = 0; f < kCount; ++f) {
      SCOPED_TRACE(kFeatures[f].name);
      expect_value(kFeatures[f].fn(c.y, c.normalize), c.expected[f]);
    }
  }
}

TEST(Cm16ShapeInfoContract, ExtremeValuesNeverCrash) {
  const double big = std::numeric_limits<double>::max();
  std::vector<double> huge(60), with_inf = mt_uniform(60, 2);
  for (std::size_t i = 0; i < huge.size(); ++i) huge[i] = (i % 3 == 0 ? -big : big) * 0.9;
  with_inf[10] = INFINITY;
  with_inf[31] = -INFINITY;
  for (const auto* y : {&huge, &with_inf}) {
    for (bool normalize : {false, true}) {
      for (const auto& f : kFeatures) {
        SCOPED_TRACE(f.name);
        (void)f.fn(*y, normalize);
      }
    }
  }
  // The histogram informations reject non-finite series outright.
  EXPECT_TRUE(std::isnan(catchamouse16_feature("CO_HistogramAMI_Even_10_1")(with_inf, false)));
  EXPECT_TRUE(std::isnan(catchamouse16_feature("CO_AddNoise_1_Even_10_AMI_At_10")(with_inf, false)));
}

TEST(Cm16ShapeInfoContract, NormaliseEqualsZscoreFirst) {
  for (std::size_t n : {9u, 40u, 257u}) {
    SCOPED_TRACE(n);
    const auto y = mt_walk(n, 100 + n);
    const auto z = zscore(y);
    for (const auto& f : kFeatures) {
      SCOPED_TRACE(f.name);
      const double direct = f.fn(y, true);
      const double via_z = f.fn(z, false);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(direct), std::bit_cast<std::uint64_t>(via_z));
    }
  }
}

}  // namespace
}  // namespace tessaly
