// The 114 distribution entries: names in list order, and every output, however its
// call computes it (several outputs at once, the shared sorted copy), equal to the
// entry computed on its own the plain way, on degenerate and random series, on the
// worker pool and serially. The single functions read the same outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "distribution_series.h"
#include "hctsa/distribution/distribution_singles.h"
#include "hctsa/distribution/distribution_table.h"
#include "hctsa/distribution/dn_burstiness.h"
#include "hctsa/distribution/dn_coeff_var.h"
#include "hctsa/distribution/dn_histogramasymmetry.h"
#include "hctsa/distribution/dn_histogrammode.h"
#include "hctsa/distribution/dn_maximum.h"
#include "hctsa/distribution/dn_minimum.h"
#include "hctsa/distribution/dn_trimmedmean.h"
#include "helpers/histcounts.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"
#include "parallel/plan.h"

namespace tessaly {
namespace {

using Span = std::span<const double>;
using Literal = std::function<double(Span)>;

// ---- each entry computed on its own, sorting its own copy ----------------------

std::vector<double> sorted_copy(Span y) {
  // NaN fails every < test, so plain < would not order it. The comparator puts every NaN after
  // every number. Stable sort keeps the NaNs in their input order.
  std::vector<double> s(y.begin(), y.end());
  std::stable_sort(s.begin(), s.end(), [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
  return s;
}

std::vector<double> absolute_deviations(Span y, double c) {
  std::vector<double> d;
  for (const double x : y) d.push_back(std::fabs(x - c));
  return d;
}

// The sum starts at -0.0, which leaves the first term unchanged, even a -0.0, so the result
// matches a sum that starts from it bit for bit.
double population_std_literal(Span y) {
  if (has_nan(y) || y.empty()) return kNaN;
  const double m = mean_by_kind(y, "arithmetic");
  double total = -0.0;
  for (const double x : y) total += (x - m) * (x - m);
  return std::sqrt(total / static_cast<double>(y.size()));
}

double iqr_literal(Span y) {
  if (has_nan(y) || y.empty()) return kNaN;
  const std::vector<double> s = sorted_copy(y);
  const std::size_t n = s.size();
  // When n is not a multiple of 4, the quartiles are single elements: n = 5 gives s[3] - s[1].
  // Otherwise each quartile is the midpoint of the two elements straddling it: n = 8 gives (s[5] +
  // s[6]) / 2 - (s[1] + s[2]) / 2.
  if (n % 4 != 0) return s[3 * n / 4] - s[n / 4];
  return (s[3 * n / 4 - 1] + s[3 * n / 4]) * 0.5 - (s[n / 4 - 1] + s[n / 4]) * 0.5;
}

double trimmed_literal(Span y, double p) {
  const std::size_t n = y.size();
  if (n == 0) return kNaN;
  const std::vector<double> s = sorted_copy(y);
  // k values are dropped from each end. For n = 10 and p = 25, floor(10 * 0.25 * 0.5) =
  // floor(1.25) = 1, so s[1] to s[8] remain. For n = 3 and p = 50 the floor is 0, so nothing is
  // dropped. A NaN is sorted last, so it is trimmed only from the top.
  const auto k = static_cast<std::size_t>(std::floor(static_cast<double>(n) * (p / 100.0) * 0.5));
  return mean_by_kind(std::vector<double>(s.begin() + k, s.end() - k), "arithmetic");
}

double moment_literal(Span y, double k) {
  const double m = mean_by_kind(y, "arithmetic");
  double total = -0.0;
  for (const double x : y) total += std::pow(x - m, k);
  // The k-th central moment over n is divided once by the sample std, not by its k-th power.
  return (total / static_cast<double>(y.size())) / sample_std(y);
}

double histogram_mode_literal(Span y, std::uint64_t bins, bool absolute) {
  std::vector<double> v(y.begin(), y.end());
  if (absolute)
    for (double& x : v) x = std::fabs(x);
  double out = 0;
  // Runs the library function itself on the possibly absolute copy, with a one-slot output.
  dn_histogrammode(v, HistogramModeParams{bins}, std::span<double>(&out, 1));
  return out;
}

// One asymmetry output, recomputing the two histograms for it alone.
double asymmetry_literal(Span y, std::uint64_t b, AsymmetryOutput output) {
  // Any NaN or infinity makes every output NaN. An empty series gives 0, as does one made only of
  // zeros.
  if (!all_finite(y)) return kNaN;
  if (y.empty()) return 0.0;
  std::vector<double> pos, neg;
  for (const double x : y) {
    if (x > 0) pos.push_back(x);
    if (x < 0) neg.push_back(x);
  }
  // k counts only nonzero values. Each side's bin probabilities are its counts over this shared k,
  // not over its own size: in {0, 0, 4, -4}, k = 2 and each side peaks at 0.5.
  const double k = static_cast<double>(pos.size() + neg.size());
  if (k == 0) return 0.0;
  const auto prob_and_mode = [&](const std::vector<double>& part, double& max_prob) {
    std::vector<double> prob(b, 0.0);
    Histogram h;
    if (!part.empty()) {
      h = histcounts(part, b);
      for (std::size_t i = 0; i < b; ++i) prob[i] = h.counts[i] / k;
    }
    // A side with no values keeps all probabilities at 0, so its peak is 0 and its mode is 0.
    max_prob = *std::max_element(prob.begin(), prob.end());
    if (!(max_prob > 0) || h.edges.empty()) return 0.0;
    double total = -0.0, ties = 0;
    for (std::size_t i = 0; i < b; ++i) {
      // Bins within 1e-10 of the peak tie, and the mode is the mean of their centres. For {1, 2,
      // 3} in 5 bins, the centres 1.2, 2 and 2.8 tie and average to 2.
      if (std::fabs(prob[i] - max_prob) < 1e-10) {
        total += (h.edges[i] + h.edges[i + 1]) * 0.5;
        ties += 1;
      }
    }
    return total / ties;
  };
  double max_pos = 0, max_neg = 0;
  const double pos_mode = prob_and_mode(pos, max_pos);
  const double neg_mode = prob_and_mode(neg, max_neg);
  switch (output) {
    // densityDiff is the difference of the raw counts, not of probabilities.
    case AsymmetryOutput::DensityDiff: return static_cast<double>(pos.size()) - static_cast<double>(neg.size());
    case AsymmetryOutput::ModeProbPos: return max_pos;
    case AsymmetryOutput::ModeProbNeg: return max_neg;
    case AsymmetryOutput::ModeDiff: return max_pos - max_neg;
    case AsymmetryOutput::PosMode: return pos_mode;
    case AsymmetryOutput::NegMode: return neg_mode;
    case AsymmetryOutput::ModeAsymmetry: return pos_mode + neg_mode;
  }
  // Reached only for values outside the seven listed outputs.
  return kNaN;
}

double withinp_literal(Span y, double p, bool median) {
  // The median variant pairs the median with 1.35 times the IQR. The mean variant uses the
  // population std.
  const double mu = median ? series_median(y) : mean_by_kind(y, "arithmetic");
  const double sig = median ? 1.35 * iqr_literal(y) : population_std_literal(y);
  double inside = 0;
  for (const double x : y)
    if (mu - p * sig <= x && x <= mu + p * sig) inside += 1;
  return inside / static_cast<double>(y.size());
}

double outliertest_literal(Span y, double p, bool std_output) {
  const std::size_t n = y.size();
  if (n == 0 || has_nan(y)) return kNaN;
  const std::vector<double> s = sorted_copy(y);
  const auto perc = [&](double r) {
    // A percentile is linear interpolation over n - 1 gaps. For 1 to 10 and p = 10, f = 0.9 gives
    // a lower bound of 0.1 * 1 + 0.9 * 2 = 1.9, and f = 8.1 gives an upper bound of 9.1.
    const double f = (r / 100.0) * static_cast<double>(n - 1);
    const double frac = f - std::trunc(f);
    if (frac == 0) return s[static_cast<std::size_t>(f)];
    const auto i = static_cast<std::size_t>(std::floor(f));
    return (1 - frac) * s[i] + frac * s[std::min(i + 1, n - 1)];
  };
  const double lower = perc(p);
  const double upper = perc(100 - p);
  std::vector<double> kept;
  for (const double x : y)
    if (lower < x && x < upper) kept.push_back(x);
  if (kept.empty()) return kNaN;
  if (!std_output) return mean_by_kind(kept, "arithmetic");
  if (n == 1 || !(sample_variance(y) > 0)) return kNaN;
  // Ratio of the sample std of the kept values to the sample std of the whole series. A single
  // kept value has no sample std.
  return sample_std(kept) / sample_std(y);
}

double propunique_literal(Span y) {
  if (y.empty()) return kNaN;
  if (y.size() == 1) return 1;
  const std::vector<double> s = sorted_copy(y);
  // The sorted copy places equal values side by side. Each unequal neighbour pair adds one
  // distinct value, and NaN != NaN makes each NaN distinct.
  double u = 1;
  for (std::size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] != s[i]) u += 1;
  return u / static_cast<double>(s.size());
}

double highlowmu_literal(Span y) {
  const double m = mean_by_kind(y, "arithmetic");
  std::vector<double> hi, lo;
  for (const double x : y) {
    if (x > m) hi.push_back(x);
    if (x < m) lo.push_back(x);
  }
  return (mean_by_kind(hi, "arithmetic") - m) / (m - mean_by_kind(lo, "arithmetic"));
}

double proportion_literal(Span y, int test) {
  if (y.empty()) return kNaN;
  double count = 0;
  // test selects the rule: 0 for equal to zero, 1 for positive, 2 for nonnegative. The bool
  // comparison adds 0 or 1.
  for (const double x : y) count += test == 0 ? x == 0 : test == 1 ? x > 0 : x >= 0;
  return count / static_cast<double>(y.size());
}

// The hctsa list, positions 1 to 114, each entry with its plain computation.
std::vector<std::pair<std::string, Literal>> literal_list() {
  std::vector<std::pair<std::string, Literal>> v;
  const auto add = [&](std::string name, Literal f) { v.emplace_back(std::move(name), std::move(f)); };
  add("mean", [](Span y) { return mean_by_kind(y, "arithmetic"); });
  add("harmonic_mean", [](Span y) { return mean_by_kind(y, "harmonic"); });
  add("median", [](Span y) { return series_median(y); });
  add("midhinge", [](Span y) { return mean_by_kind(y, "midhinge"); });
  add("rms", [](Span y) { return mean_by_kind(y, "rms"); });
  for (const int p : {1, 5, 10, 25, 50})
    add("trimmed_mean_" + std::to_string(p), [p](Span y) { return trimmed_literal(y, p); });
  add("maximum", [](Span y) { return dn_maximum(y); });
  add("minimum", [](Span y) { return dn_minimum(y); });
  add("burstiness_Goh", [](Span y) { return dn_burstiness(y, BurstinessKind::Goh); });
  add("burstiness_Kim", [](Span y) { return dn_burstiness(y, BurstinessKind::Kim); });
  add("standard_deviation", [](Span y) { return sample_std(y); });
  add("mean_absolute_deviation",
      [](Span y) { return mean_by_kind(absolute_deviations(y, mean_by_kind(y, "arithmetic")), "arithmetic"); });
  add("interquartile_range", iqr_literal);
  add("median_absolute_deviation", [](Span y) { return series_median(absolute_deviations(y, series_median(y))); });
  // Nine moment entries, orders 3 to 11.
  for (int k = 3; k <= 11; ++k) add("DN_Moments_" + std::to_string(k), [k](Span y) { return moment_literal(y, k); });
  add("skewness_pearson", [](Span y) {
    if (has_nan(y) || y.size() < 2) return kNaN;
    return (mean_by_kind(y, "arithmetic") * 3 - series_median(y)) / sample_std(y);
  });
  add("skewness_bowley", [](Span y) {
    const double q1 = quantile(y, 0.25), q2 = quantile(y, 0.5), q3 = quantile(y, 0.75);
    return (q1 + q3 - (q2 + q2)) / (q3 - q1);
  });
  // Ten entries: the five bin counts on the raw values, then the same five on absolute values.
  for (const bool absolute : {false, true})
    for (const std::uint64_t b : {5, 10, 12, 21, 52})
      add((absolute ? "DN_HistogramMode_Abs_" : "DN_HistogramMode_") + std::to_string(b),
          [=](Span y) { return histogram_mode_literal(y, b, absolute); });
  const char* outputs[] = {"densityDiff", "modeProbPos", "modeProbNeg",  "modeDiff",
                           "posMode",     "negMode",     "modeAsymmetry"};
  // Bin-count-major order: all seven outputs for 5 bins, then for 11, then for 15. The cast relies
  // on the enum following the outputs array order.
  for (const std::uint64_t b : {5, 11, 15})
    for (int o = 0; o < 7; ++o)
      add("DN_HistogramAsymmetry_" + std::to_string(b) + "_" + outputs[o],
          [=](Span y) { return asymmetry_literal(y, b, static_cast<AsymmetryOutput>(o)); });
  const std::pair<const char*, double> bands[] = {{"05", 0.5}, {"10", 1.0}, {"15", 1.5},
                                                  {"20", 2.0}, {"25", 2.5}, {"30", 3.0}};
  for (const bool median : {false, true})
    for (const auto& [suffix, p] : bands)
      add((median ? "DN_Withinp_median_" : "DN_Withinp_") + std::string(suffix),
          [=](Span y) { return withinp_literal(y, p, median); });
  const std::pair<const char*, double> tails[] = {{"005", 0.05}, {"01", 0.1}, {"02", 0.2},
                                                  {"03", 0.3},   {"04", 0.4}, {"05", 0.5}};
  for (const auto& [suffix, th] : tails)
    add("DN_pleft_" + std::string(suffix), [=](Span y) {
      const std::vector<double> d = absolute_deviations(y, mean_by_kind(y, "arithmetic"));
      return quantile(d, 1 - th) / population_std_literal(y);
    });
  // Twenty-three quantile entries, with the percentage as the name suffix.
  for (const int q : {1, 2, 3, 4, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99})
    add("quantile_" + std::to_string(q), [=](Span y) { return quantile(y, q / 100.0); });
  add("DN_ProportionValues_zeros", [](Span y) { return proportion_literal(y, 0); });
  add("DN_ProportionValues_positive", [](Span y) { return proportion_literal(y, 1); });
  add("DN_ProportionValues_geq0", [](Span y) { return proportion_literal(y, 2); });
  add("propUnique", propunique_literal);
  add("coeff_var_1", [](Span y) { return dn_coeff_var(y, 1); });
  add("coeff_var_2", [](Span y) { return dn_coeff_var(y, 2); });
  add("HighLowMu", highlowmu_literal);
  // Each percentage adds its mean entry and then its std entry.
  for (const int p : {2, 5, 10}) {
    add("DN_Outliertest_" + std::to_string(p) + "_mean", [=](Span y) { return outliertest_literal(y, p, false); });
    add("DN_Outliertest_" + std::to_string(p) + "_std", [=](Span y) { return outliertest_literal(y, p, true); });
  }
  return v;
}

Table distribution_table() {
  TableBuilder b;
  add_hctsa_distribution(b);
  // build is called on the moved builder, so b is not used afterwards.
  return std::move(b).build();
}

TEST(DistributionTable, NamesInListOrder) {
  const Table table = distribution_table();
  const auto literal = literal_list();
  ASSERT_EQ(114u, table.outputs.size());
  // Entries total 18 means and spreads, 9 moments, 2 skewnesses, 10 histogram modes, 21
  // asymmetries, 12 bands, 6 tails, 23 quantiles, 3 proportions, then 1, 2, 1 and 6 for the last
  // four families: 114 in all.
  ASSERT_EQ(114u, literal.size());
  for (std::size_t i = 0; i < literal.size(); ++i) EXPECT_EQ(literal[i].first, table.outputs[i].name) << i + 1;
  // 39 entries come before the asymmetries, and the 5-bin group fills positions 40 to 46. In the
  // 11-bin group, negMode is the sixth output, at position 52, which is index 51.
  EXPECT_EQ("DN_HistogramAsymmetry_11_negMode", table.outputs[51].name);  // position 52
  EXPECT_EQ("DN_Outliertest_10_std", table.outputs[113].name);
  // Every call must read the series as given, so the literal entries can use y directly.
  for (const Call& c : table.calls) EXPECT_EQ(Input::AsGiven, c.input);
}

TEST(DistributionTable, EveryOutputEqualsItsEntryComputedAlone) {
  const Table table = distribution_table();
  const auto literal = literal_list();
  const Plan plan(table, Normalization::WholeSeries);
  // One output buffer for each way of evaluating the table.
  std::vector<double> pooled(plan.size()), serial(plan.size()), normalized(plan.size());
  for (const NamedSeries& c : all_series()) {
    SCOPED_TRACE(c.why);
    testing::internal::CaptureStderr();
    plan.evaluate(c.y, false, pooled);
    plan.evaluate_serial(c.y, false, serial);
    // The normalize flag z-scores the input once for the whole series, so these outputs are
    // compared with the literal entries applied to zscore(y).
    plan.evaluate(c.y, true, normalized);
    // Only coeff_var with k = 1 and 2 is in the list, and whole k prints no warning.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());  // k = 1 and 2 never warn
    const std::vector<double> z = zscore(c.y);
    for (std::size_t i = 0; i < literal.size(); ++i) {
      SCOPED_TRACE(literal[i].first);
      const double expected = literal[i].second(c.y);
      // Bit-identical agreement, NaN included, is required of both the pooled and the serial
      // paths.
      EXPECT_TRUE(same_bits(expected, pooled[i])) << expected << " vs " << pooled[i];
      EXPECT_TRUE(same_bits(expected, serial[i])) << expected << " vs " << serial[i];
      EXPECT_TRUE(same_bits(literal[i].second(z), normalized[i]));
    }
  }
}

TEST(DistributionSingles, ReadTheirEntries) {
  const struct {
    const char* output;
    Literal literal;
  } singles[] = {
      {"mean", [](Span y) { return mean_by_kind(y, "arithmetic"); }},
      {"median", [](Span y) { return series_median(y); }},
      {"harmonic_mean", [](Span y) { return mean_by_kind(y, "harmonic"); }},
      {"geometric_mean", [](Span y) { return mean_by_kind(y, "geometric"); }},
      {"rms", [](Span y) { return mean_by_kind(y, "rms"); }},
      {"iqm_mean", [](Span y) { return mean_by_kind(y, "iqm"); }},
      {"midhinge", [](Span y) { return mean_by_kind(y, "midhinge"); }},
      {"DN_HistogramMode_5", [](Span y) { return histogram_mode_literal(y, 5, false); }},
      {"DN_HistogramMode_10", [](Span y) { return histogram_mode_literal(y, 10, false); }},
      {"DN_HistogramMode_12", [](Span y) { return histogram_mode_literal(y, 12, false); }},
      {"DN_HistogramMode_21", [](Span y) { return histogram_mode_literal(y, 21, false); }},
      {"DN_HistogramMode_52", [](Span y) { return histogram_mode_literal(y, 52, false); }},
      {"trimmed_mean_1", [](Span y) { return trimmed_literal(y, 1); }},
      {"trimmed_mean_5", [](Span y) { return trimmed_literal(y, 5); }},
      {"trimmed_mean_10", [](Span y) { return trimmed_literal(y, 10); }},
      {"trimmed_mean_25", [](Span y) { return trimmed_literal(y, 25); }},
      {"trimmed_mean_50", [](Span y) { return trimmed_literal(y, 50); }},
  };
  const Table& table = hctsa_singles_table();
  for (const NamedSeries& c : all_series()) {
    SCOPED_TRACE(c.why);
    for (const auto& s : singles) {
      SCOPED_TRACE(s.output);
      double value = 0.0;
      // A plan restricted to the one index reads that single output alone, serially and without
      // normalization.
      Plan(table, Normalization::PerFeature, {table.index_of(s.output)}).evaluate_serial(c.y, false, {&value, 1});
      EXPECT_TRUE(same_bits(s.literal(c.y), value));
    }
  }
}

}  // namespace
}  // namespace tessaly
