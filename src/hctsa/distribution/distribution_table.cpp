/*
 * Registers the hctsa distribution entries in a TableBuilder, with their parameters taken from the
 * constant tables below. A call with one output goes in through b.single under its name. A call
 * with several outputs goes in through b.add, and each of its output indices is then named with
 * b.output. Each make_call is given its parameters and may also take an output count, the AsGiven
 * input mode and a cost hint in passes over the series.
 */
#include "hctsa/distribution/distribution_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "hctsa/distribution/dn_absolute_deviation.h"
#include "hctsa/distribution/dn_burstiness.h"
#include "hctsa/distribution/dn_coeff_var.h"
#include "hctsa/distribution/dn_highlowmu.h"
#include "hctsa/distribution/dn_histogramasymmetry.h"
#include "hctsa/distribution/dn_histogrammode.h"
#include "hctsa/distribution/dn_maximum.h"
#include "hctsa/distribution/dn_mean.h"
#include "hctsa/distribution/dn_minimum.h"
#include "hctsa/distribution/dn_moments.h"
#include "hctsa/distribution/dn_outliertest.h"
#include "hctsa/distribution/dn_pleft.h"
#include "hctsa/distribution/dn_proportionvalues.h"
#include "hctsa/distribution/dn_propunique.h"
#include "hctsa/distribution/dn_quantile.h"
#include "hctsa/distribution/dn_skewness_bowley.h"
#include "hctsa/distribution/dn_skewness_pearson.h"
#include "hctsa/distribution/dn_std.h"
#include "hctsa/distribution/dn_trimmedmean.h"
#include "hctsa/distribution/dn_withinp.h"
#include "hctsa/distribution/interquartile_range.h"

namespace tessaly {
namespace {

// Cost hints, roughly in passes over the series: a sort costs a few dozen, the
// power function about twenty.
constexpr std::uint32_t kPass = 1;
constexpr std::uint32_t kSort = 20;
// 180 is the kMoments count of nine orders times the twenty passes the note above gives for
// std::pow.
constexpr std::uint32_t kPowers = 180;  // nine orders of std::pow per element

// The hctsa entries measure the series as handed over.
constexpr Input kAsGiven = Input::AsGiven;

// An output-name suffix paired with the parameter value it stands for; the Withinp bands and the
// pleft thresholds use it.
struct Named {
  const char* name;
  double value;
};

constexpr struct {
  const char* name;
  MeanKind kind;
} kMeans[] = {
    {"mean", MeanKind::Arithmetic}, {"harmonic_mean", MeanKind::Harmonic},
    {"median", MeanKind::Median},   {"midhinge", MeanKind::Midhinge},
    {"rms", MeanKind::Rms},
};

// Each percent is passed to TrimmedMeanParams as a double and names its entry, for example 25
// gives "trimmed_mean_25".
constexpr int kTrimPercents[] = {1, 5, 10, 25, 50};

constexpr struct {
  const char* name;
  BurstinessKind kind;
} kBurstiness[] = {{"burstiness_Goh", BurstinessKind::Goh}, {"burstiness_Kim", BurstinessKind::Kim}};

constexpr double kFirstMoment = 3.0;
// With kFirstMoment at 3, the orders 3 ... 11 are written to output indices 0 ... 8 of one call.
constexpr std::uint32_t kMoments = 9;  // orders 3 to 11

constexpr std::uint64_t kModeBins[] = {5, 10, 12, 21, 52};
constexpr std::uint64_t kAsymmetryBins[] = {5, 11, 15};
// The array is sized by kAsymmetryOutputs, so more names than outputs fails to compile. Index i
// names output i of each asymmetry call.
constexpr const char* kAsymmetryNames[kAsymmetryOutputs] = {"densityDiff", "modeProbPos", "modeProbNeg",  "modeDiff",
                                                            "posMode",     "negMode",     "modeAsymmetry"};

constexpr Named kBands[] = {{"05", 0.5}, {"10", 1.0}, {"15", 1.5}, {"20", 2.0}, {"25", 2.5}, {"30", 3.0}};

constexpr Named kPleftNames[] = {{"005", 0.05}, {"01", 0.1}, {"02", 0.2}, {"03", 0.3}, {"04", 0.4}, {"05", 0.5}};
// The thresholds are copied at compile time from kPleftNames, in the same order. The value at
// index i therefore belongs to the name at index i when the outputs are labelled.
constexpr std::array<double, std::size(kPleftNames)> kPleftThresholds = [] {
  std::array<double, std::size(kPleftNames)> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = kPleftNames[i].value;
  return a;
}();

constexpr int kQuantilePercents[] = {1,  2,  3,  4,  5,  10, 20, 30, 40, 50, 60, 70,
                                     80, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99};
// p = percent / 100, correctly rounded: the same double as the literal 0.01 ... 0.99.
constexpr std::array<double, std::size(kQuantilePercents)> kQuantileProbabilities = [] {
  std::array<double, std::size(kQuantilePercents)> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = kQuantilePercents[i] / 100.0;
  return a;
}();

constexpr struct {
  const char* name;
  ValueTest test;
} kProportions[] = {
    {"DN_ProportionValues_zeros", ValueTest::Zero},
    {"DN_ProportionValues_positive", ValueTest::Positive},
    {"DN_ProportionValues_geq0", ValueTest::NonNegative},
};

// Each order is passed to CoeffVarParams as a double and names its entry, for example 2 gives
// "coeff_var_2".
constexpr int kCoeffVarOrders[] = {1, 2};
constexpr int kOutlierPercents[] = {2, 5, 10};

}  // namespace

void add_hctsa_distribution(TableBuilder& b) {
  using std::to_string;
  for (const auto& m : kMeans) b.single(m.name, make_call(&dn_mean, MeanParams{m.kind}));
  for (const int p : kTrimPercents)
    b.single("trimmed_mean_" + to_string(p),
             make_call(&dn_trimmedmean, TrimmedMeanParams{static_cast<double>(p)}, 1, kAsGiven, kSort));
  b.single("maximum", make_call(&dn_maximum, NoParams{}));
  b.single("minimum", make_call(&dn_minimum, NoParams{}));
  for (const auto& k : kBurstiness) b.single(k.name, make_call(&dn_burstiness, BurstinessParams{k.kind}));

  b.single("standard_deviation", make_call(&dn_std, NoParams{}));
  b.single("mean_absolute_deviation", make_call(&dn_absolute_deviation, AbsoluteDeviationParams{Centre::Mean}));
  b.single("interquartile_range", make_call(&interquartile_range, NoParams{}, 1, kAsGiven, kSort));
  b.single("median_absolute_deviation",
           make_call(&dn_absolute_deviation, AbsoluteDeviationParams{Centre::Median}, 1, kAsGiven, kSort));

  // A single call computes all nine moments, so the powers of the series are formed in one pass.
  const auto moments =
      b.add(make_call(&dn_moments, MomentsParams{kFirstMoment, kMoments}, kMoments, kAsGiven, kPowers));
  // The suffix is the order, 3 + j, so j = 0 gives "DN_Moments_3" and j = 8 gives "DN_Moments_11".
  for (std::uint32_t j = 0; j < kMoments; ++j)
    b.output("DN_Moments_" + to_string(static_cast<int>(kFirstMoment) + static_cast<int>(j)), moments, j);

  b.single("skewness_pearson", make_call(&dn_skewness_pearson, NoParams{}, 1, kAsGiven, kSort));
  b.single("skewness_bowley", make_call(&dn_skewness_bowley, NoParams{}, 1, kAsGiven, kSort));

  for (const Magnitude values : {Magnitude::Signed, Magnitude::Absolute}) {
    // The signed and absolute variants share the bin counts and differ only in prefix, for example
    // "DN_HistogramMode_Abs_12".
    const std::string prefix = values == Magnitude::Signed ? "DN_HistogramMode_" : "DN_HistogramMode_Abs_";
    for (const std::uint64_t bins : kModeBins)
      b.single(prefix + to_string(bins),
               make_call(&dn_histogrammode, HistogramModeParams{bins, values}, 1, kAsGiven, 2 * kPass));
  }

  // There is one call per bin count, 5, 11 and 15, each writing kAsymmetryOutputs values. Output i
  // is named by kAsymmetryNames[i], for example "DN_HistogramAsymmetry_11_modeDiff".
  for (const std::uint64_t bins : kAsymmetryBins) {
    const auto call = b.add(
        make_call(&dn_histogramasymmetry, HistogramAsymmetryParams{bins}, kAsymmetryOutputs, kAsGiven, 4 * kPass));
    for (std::uint32_t i = 0; i < kAsymmetryOutputs; ++i)
      b.output("DN_HistogramAsymmetry_" + to_string(bins) + "_" + kAsymmetryNames[i], call, i);
  }

  for (const Centre centre : {Centre::Mean, Centre::Median}) {
    const std::string prefix = centre == Centre::Mean ? "DN_Withinp_" : "DN_Withinp_median_";
    // The band widths come from kBands, so 1.5 under the median centre becomes
    // "DN_Withinp_median_15".
    for (const Named& band : kBands)
      b.single(prefix + band.name, make_call(&dn_withinp, WithinpParams{band.value, centre}, 1, kAsGiven, 3 * kPass));
  }

  const auto pleft =
      b.add(make_call(&dn_pleft, PleftParams{kPleftThresholds}, kPleftThresholds.size(), kAsGiven, kSort));
  // Output i is the proportion for kPleftThresholds[i], which was copied from kPleftNames[i], so
  // 0.05 is named "DN_pleft_005".
  for (std::uint32_t i = 0; i < kPleftThresholds.size(); ++i)
    b.output(std::string("DN_pleft_") + kPleftNames[i].name, pleft, i);

  const auto quantiles = b.add(
      make_call(&dn_quantile, QuantileParams{kQuantileProbabilities}, kQuantileProbabilities.size(), kAsGiven, kSort));
  // Output i holds the quantile at kQuantilePercents[i] / 100 and is named by that percent, from
  // "quantile_1" to "quantile_99".
  for (std::uint32_t i = 0; i < kQuantileProbabilities.size(); ++i)
    b.output("quantile_" + to_string(kQuantilePercents[i]), quantiles, i);

  for (const auto& t : kProportions) b.single(t.name, make_call(&dn_proportionvalues, ProportionValuesParams{t.test}));
  b.single("propUnique", make_call(&dn_propunique, NoParams{}, 1, kAsGiven, kSort));
  for (const int k : kCoeffVarOrders)
    b.single("coeff_var_" + to_string(k),
             make_call(&dn_coeff_var, CoeffVarParams{static_cast<double>(k)}, 1, kAsGiven, 3 * kPass));
  b.single("HighLowMu", make_call(&dn_highlowmu, NoParams{}, 1, kAsGiven, 2 * kPass));

  for (const int p : kOutlierPercents) {
    // Each percent gets one call with two outputs: index 0 is named "_mean" and index 1 "_std".
    const auto call = b.add(make_call(&dn_outliertest, OutlierTestParams{static_cast<double>(p)}, 2, kAsGiven, kSort));
    b.output("DN_Outliertest_" + to_string(p) + "_mean", call, 0);
    b.output("DN_Outliertest_" + to_string(p) + "_std", call, 1);
  }
}

}  // namespace tessaly
