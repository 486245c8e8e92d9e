/*
 * Checks the table that joins the 60 CO_HistogramAMI entries and the 44 CO_CompareMinAmi entries.
 * Its output names must come in the listed order and fall into 16 calls. Each value a Plan gives,
 * in parallel and serially, must equal bit for bit the value of that entry computed alone.
 * entry_alone parses each name back into its parameters (method, bin count and lag, or method and
 * statistic) and calls the single-entry routines directly. The inputs, each used z-scored and raw,
 * include a scaled walk, rounded integers with many ties, three points, a constant series and an
 * empty one.
 */
#include "hctsa/correlation/histogram_ami_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hctsa/correlation/co_compareminami.h"
#include "hctsa/correlation/co_histogramami.h"
#include "helpers/stats.h"
#include "parallel/plan.h"
#include "support/bits.h"
#include "support/series.h"

namespace tessaly {
namespace {

// Positions 229 to 288 and 469 to 512 of the hctsa list.
const std::vector<std::string> kHistogramAmiNames = {
    "CO_HistogramAMI_std1_2bin_ami1",       "CO_HistogramAMI_std1_2bin_ami2",
    "CO_HistogramAMI_std1_2bin_ami3",       "CO_HistogramAMI_std1_2bin_ami4",
    "CO_HistogramAMI_std1_2bin_ami5",       "CO_HistogramAMI_std1_5bin_ami1",
    "CO_HistogramAMI_std1_5bin_ami2",       "CO_HistogramAMI_std1_5bin_ami3",
    "CO_HistogramAMI_std1_5bin_ami4",       "CO_HistogramAMI_std1_5bin_ami5",
    "CO_HistogramAMI_std1_10bin_ami1",      "CO_HistogramAMI_std1_10bin_ami2",
    "CO_HistogramAMI_std1_10bin_ami3",      "CO_HistogramAMI_std1_10bin_ami4",
    "CO_HistogramAMI_std1_10bin_ami5",      "CO_HistogramAMI_std2_2bin_ami1",
    "CO_HistogramAMI_std2_2bin_ami2",       "CO_HistogramAMI_std2_2bin_ami3",
    "CO_HistogramAMI_std2_2bin_ami4",       "CO_HistogramAMI_std2_2bin_ami5",
    "CO_HistogramAMI_std2_5bin_ami1",       "CO_HistogramAMI_std2_5bin_ami2",
    "CO_HistogramAMI_std2_5bin_ami3",       "CO_HistogramAMI_std2_5bin_ami4",
    "CO_HistogramAMI_std2_5bin_ami5",       "CO_HistogramAMI_std2_10bin_ami1",
    "CO_HistogramAMI_std2_10bin_ami2",      "CO_HistogramAMI_std2_10bin_ami3",
    "CO_HistogramAMI_std2_10bin_ami4",      "CO_HistogramAMI_std2_10bin_ami5",
    "CO_HistogramAMI_even_2bin_ami1",       "CO_HistogramAMI_even_2bin_ami2",
    "CO_HistogramAMI_even_2bin_ami3",       "CO_HistogramAMI_even_2bin_ami4",
    "CO_HistogramAMI_even_2bin_ami5",       "CO_HistogramAMI_even_5bin_ami1",
    "CO_HistogramAMI_even_5bin_ami2",       "CO_HistogramAMI_even_5bin_ami3",
    "CO_HistogramAMI_even_5bin_ami4",       "CO_HistogramAMI_even_5bin_ami5",
    "CO_HistogramAMI_even_10bin_ami1",      "CO_HistogramAMI_even_10bin_ami2",
    "CO_HistogramAMI_even_10bin_ami3",      "CO_HistogramAMI_even_10bin_ami4",
    "CO_HistogramAMI_even_10bin_ami5",      "CO_HistogramAMI_quantiles_2bin_ami1",
    "CO_HistogramAMI_quantiles_2bin_ami2",  "CO_HistogramAMI_quantiles_2bin_ami3",
    "CO_HistogramAMI_quantiles_2bin_ami4",  "CO_HistogramAMI_quantiles_2bin_ami5",
    "CO_HistogramAMI_quantiles_5bin_ami1",  "CO_HistogramAMI_quantiles_5bin_ami2",
    "CO_HistogramAMI_quantiles_5bin_ami3",  "CO_HistogramAMI_quantiles_5bin_ami4",
    "CO_HistogramAMI_quantiles_5bin_ami5",  "CO_HistogramAMI_quantiles_10bin_ami1",
    "CO_HistogramAMI_quantiles_10bin_ami2", "CO_HistogramAMI_quantiles_10bin_ami3",
    "CO_HistogramAMI_quantiles_10bin_ami4", "CO_HistogramAMI_quantiles_10bin_ami5",
};
// The methods come in the order std1, quantiles, even, std2, which differs from the histogram
// list's std1, std2, even, quantiles. Each method has the same 11 statistics, so 4 × 11 = 44
// names.
const std::vector<std::string> kCompareMinAmiNames = {
    "CO_CompareMinAmi_std1_2_80_min",         "CO_CompareMinAmi_std1_2_80_max",
    "CO_CompareMinAmi_std1_2_80_range",       "CO_CompareMinAmi_std1_2_80_median",
    "CO_CompareMinAmi_std1_2_80_mean",        "CO_CompareMinAmi_std1_2_80_std",
    "CO_CompareMinAmi_std1_2_80_nunique",     "CO_CompareMinAmi_std1_2_80_mode",
    "CO_CompareMinAmi_std1_2_80_modef",       "CO_CompareMinAmi_std1_2_80_conv4",
    "CO_CompareMinAmi_std1_2_80_nlocmax",     "CO_CompareMinAmi_quantiles_2_80_min",
    "CO_CompareMinAmi_quantiles_2_80_max",    "CO_CompareMinAmi_quantiles_2_80_range",
    "CO_CompareMinAmi_quantiles_2_80_median", "CO_CompareMinAmi_quantiles_2_80_mean",
    "CO_CompareMinAmi_quantiles_2_80_std",    "CO_CompareMinAmi_quantiles_2_80_nunique",
    "CO_CompareMinAmi_quantiles_2_80_mode",   "CO_CompareMinAmi_quantiles_2_80_modef",
    "CO_CompareMinAmi_quantiles_2_80_conv4",  "CO_CompareMinAmi_quantiles_2_80_nlocmax",
    "CO_CompareMinAmi_even_2_80_min",         "CO_CompareMinAmi_even_2_80_max",
    "CO_CompareMinAmi_even_2_80_range",       "CO_CompareMinAmi_even_2_80_median",
    "CO_CompareMinAmi_even_2_80_mean",        "CO_CompareMinAmi_even_2_80_std",
    "CO_CompareMinAmi_even_2_80_nunique",     "CO_CompareMinAmi_even_2_80_mode",
    "CO_CompareMinAmi_even_2_80_modef",       "CO_CompareMinAmi_even_2_80_conv4",
    "CO_CompareMinAmi_even_2_80_nlocmax",     "CO_CompareMinAmi_std2_2_80_min",
    "CO_CompareMinAmi_std2_2_80_max",         "CO_CompareMinAmi_std2_2_80_range",
    "CO_CompareMinAmi_std2_2_80_median",      "CO_CompareMinAmi_std2_2_80_mean",
    "CO_CompareMinAmi_std2_2_80_std",         "CO_CompareMinAmi_std2_2_80_nunique",
    "CO_CompareMinAmi_std2_2_80_mode",        "CO_CompareMinAmi_std2_2_80_modef",
    "CO_CompareMinAmi_std2_2_80_conv4",       "CO_CompareMinAmi_std2_2_80_nlocmax",
};

// The histogram entries are added before the CompareMinAmi ones, which is the order
// NamesInListOrder expects.
Table histogram_ami_table() {
  TableBuilder b;
  add_hctsa_histogram_ami(b);
  add_hctsa_compareminami(b);
  return std::move(b).build();
}

// An unknown word fails the test through EXPECT_EQ but still returns Quantiles, so the caller
// carries on.
HistogramAmiBinning binning_named(const std::string& name) {
  if (name == "std1") return HistogramAmiBinning::Std1;
  if (name == "std2") return HistogramAmiBinning::Std2;
  if (name == "even") return HistogramAmiBinning::Even;
  EXPECT_EQ(name, "quantiles");
  return HistogramAmiBinning::Quantiles;
}

// The value of one entry computed alone, from the parameters its name spells out.
double entry_alone(const std::string& name, std::span<const double> y) {
  const std::string hist = "CO_HistogramAMI_";
  const std::string cmp = "CO_CompareMinAmi_";
  if (name.starts_with(hist)) {
    // CO_HistogramAMI_<method>_<b>bin_ami<lag>
    const std::size_t method_end = name.find('_', hist.size());
    const std::size_t bins_end = name.find("bin_ami", method_end);
    const std::string method = name.substr(hist.size(), method_end - hist.size());
    const std::uint64_t bins = std::stoull(name.substr(method_end + 1, bins_end - method_end - 1));
    const std::uint64_t lag = std::stoull(name.substr(bins_end + 7));
    return co_histogramami_at(y, lag, binning_named(method), bins);
  }
  // CO_CompareMinAmi_<method>_2_80_<statistic>
  EXPECT_TRUE(name.starts_with(cmp)) << name;
  // Example "CO_CompareMinAmi_even_2_80_std": the prefix has 17 characters and "_2_80_" is found
  // at 21, so method is "even" and statistic starts at 21 + 6 = 27, "std".
  const std::size_t method_end = name.find("_2_80_", cmp.size());
  const std::string method = name.substr(cmp.size(), method_end - cmp.size());
  const std::string statistic = name.substr(method_end + 6);
  // All statistics of the method are computed, then the requested one is picked by where its name
  // sits in kCompareMinAmiStatistics.
  std::vector<double> out(kCompareMinAmiStatistics.size());
  compareminami_statistics(compareminami_turns(y, binning_named(method)), out);
  const auto slot = std::find(kCompareMinAmiStatistics.begin(), kCompareMinAmiStatistics.end(), statistic);
  EXPECT_NE(slot, kCompareMinAmiStatistics.end()) << name;
  return out[static_cast<std::size_t>(slot - kCompareMinAmiStatistics.begin())];
}

TEST(HctsaHistogramAmiTable, NamesInListOrder) {
  const Table t = histogram_ami_table();
  std::vector<std::string> expected = kHistogramAmiNames;
  expected.insert(expected.end(), kCompareMinAmiNames.begin(), kCompareMinAmiNames.end());
  std::vector<std::string> names;
  for (const Output& o : t.outputs) names.push_back(o.name);
  EXPECT_EQ(names, expected);
  // One call per method and bin count for its five lags, one per CompareMinAmi method.
  EXPECT_EQ(t.calls.size(), 12u + 4u);
}

TEST(HctsaHistogramAmiTable, EachValueEqualsItsEntryComputedAlone) {
  const Table t = histogram_ami_table();
  const Plan plan(t, Normalization::WholeSeries);
  std::vector<double> integers;
  // Noise scaled by 5 and rounded gives a few repeated integers, so bins and quantiles meet many
  // ties.
  for (double v : lcg_noise(90, 8)) integers.push_back(std::round(v * 5.0));
  const std::vector<std::vector<double>> inputs = {
      scaled(lcg_walk(300, 7), 3.0, 10.0), integers, {1.0, 2.0, 3.0}, std::vector<double>(20, 2.5), {}};
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    for (const bool normalize : {true, false}) {
      SCOPED_TRACE("input " + std::to_string(i) + (normalize ? " normalized" : " raw"));
      // The plan gets the raw input and the normalize flag, while the alone values use this copy.
      // The match therefore also checks that the plan's normalization gives the bits of zscore.
      const std::vector<double> measured = normalize ? zscore(inputs[i]) : inputs[i];
      std::vector<double> parallel(plan.size()), serial(plan.size());
      plan.evaluate(inputs[i], normalize, parallel);
      plan.evaluate_serial(inputs[i], normalize, serial);
      for (std::size_t k = 0; k < plan.size(); ++k) {
        const double alone = entry_alone(plan.name(k), measured);
        // Bitwise comparison, so any rounding difference between the planned route and the
        // single-entry route fails.
        EXPECT_TRUE(same_bits(parallel[k], alone)) << plan.name(k) << " " << parallel[k] << " vs " << alone;
        EXPECT_TRUE(same_bits(serial[k], alone)) << plan.name(k);
      }
    }
  }
}

}  // namespace
}  // namespace tessaly
