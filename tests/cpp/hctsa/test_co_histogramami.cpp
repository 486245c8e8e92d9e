/*
 * Tests the histogram automutual information, which measures how much each value and the value a
 * lag later share once both are binned by std1, std2, even or quantile edges. Hand cases fix exact
 * results and the NaN rules. Further tests check the std edges, the binary-search labels against
 * bin_assign and the joint histogram's direct index against the literal information. The last test
 * checks every lag from one co_histogramami call against histogram_literal bit for bit.
 * Comparisons use same_bits, so NaN matches NaN.
 */
#include "hctsa/correlation/co_histogramami.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "helpers/histcounts.h"
#include "histogram_ami_literal.h"
#include "histogram_ami_series.h"

namespace tessaly {
namespace {

using histogram_ami_test::histogram_series;
using histogram_ami_test::NamedSeries;

using Binning = HistogramAmiBinning;
// The four binnings that every lag test runs through.
constexpr Binning kBinnings[] = {Binning::Std1, Binning::Std2, Binning::Even, Binning::Quantiles};

// Gives the text shown in failure traces; "?" is reached only for a value outside the four named.
std::string binning_name(Binning b) {
  switch (b) {
    case Binning::Std1: return "std1";
    case Binning::Std2: return "std2";
    case Binning::Even: return "even";
    case Binning::Quantiles: return "quantiles";
  }
  return "?";
}

// One single-lag case: the series, the edge rule, the bin count, the lag and the exact expected
// information, which is NaN where none is defined.
struct HandCase {
  std::string why;
  std::vector<double> y;
  Binning binning;
  std::uint64_t bins;
  std::uint64_t lag;
  double expected;
};

TEST(HctsaHistogramAmi, HandCasesAndDegenerateSeries) {
  // Two equally likely labels, each fixing the other, share ln 2.
  const double ln2 = 0.6931471805599453;
  const std::vector<HandCase> cases = {
      {"two cells of 1/2, marginals 1/2", {0, 1, 0, 1, 0}, Binning::Even, 2, 1, ln2},
      {"lag 0 pairs the series with itself", {0, 1, 0, 1}, Binning::Even, 2, 0, ln2},
      {"constant: one cell of probability 1", std::vector<double>(6, 0.7), Binning::Even, 5, 1, 0.0},
      {"constant, quantile edges all equal inside", std::vector<double>(6, 0.7), Binning::Quantiles, 5, 2, 0.0},
      // Labels 0 (at or above the last edge 1) and 2: the pairs (2, 0) are dropped,
      // the pairs (0, 2) counted in the first cell.
      {"values at the top edge: half the pairs dropped", {1, 0.5, 1, 0.5, 1}, Binning::Std1, 2, 1, 0.0},
      // Every pair (label 2, label 0) falls outside the count matrix.
      {"every pair dropped", {0.5, 1}, Binning::Std1, 2, 1, kQNaN},
      {"lag equal to n", {0, 1, 0, 1, 0}, Binning::Even, 2, 5, kQNaN},
      {"one value", {3.0}, Binning::Even, 2, 0, kQNaN},
      {"empty", {}, Binning::Quantiles, 2, 0, kQNaN},
      {"NaN", {0, 1, kQNaN, 1, 0}, Binning::Even, 2, 1, kQNaN},
      {"infinity", {0, 1, kInf, 1, 0}, Binning::Std2, 2, 1, kQNaN},
      {"zero bins: no cell", {0, 1, 0, 1, 0}, Binning::Even, 0, 1, kQNaN},
  };
  // Each case must match both its hand value and the literal steps, so the two agree on NaN and on
  // dropped pairs.
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.why);
    const double got = co_histogramami_at(c.y, c.lag, c.binning, c.bins);
    EXPECT_TRUE(same_bits(got, c.expected)) << got;
    EXPECT_TRUE(same_bits(got, histogram_literal::co_histogramami(c.y, c.lag, c.binning, c.bins))) << got;
  }
}

TEST(HctsaHistogramAmi, StdEdgesWidenOnlyWhereTheDataReach) {
  const std::vector<double> inside = {-0.9, 0.2, 0.99, -0.3};
  // For values within -1 to 1, std1 edges for 4 bins are just the five points from -1 to 1; an
  // empty sorted list is passed.
  EXPECT_EQ(histogram_ami::edges(histogram_ami::edge_source(inside, {}), Binning::Std1, 4), linspace(-1, 1, 5));
  // A value of 3.0 above the top adds one more edge at 3.0 + 0.1, and nothing is added below
  // because -0.9 lies inside.
  const std::vector<double> high = {-0.9, 0.2, 3.0, -0.3};
  std::vector<double> expected = linspace(-1, 1, 5);
  expected.push_back(3.0 + 0.1);
  EXPECT_EQ(histogram_ami::edges(histogram_ami::edge_source(high, {}), Binning::Std1, 4), expected);
  // Std2 spans -2 to 2; values at -2.5 and 2.5 add an edge 0.1 beyond each end, giving five edges
  // for two bins.
  const std::vector<double> both = {-2.5, 2.5, 0.0};
  expected = linspace(-2, 2, 3);
  expected.insert(expected.begin(), -2.5 - 0.1);
  expected.push_back(2.5 + 0.1);
  EXPECT_EQ(histogram_ami::edges(histogram_ami::edge_source(both, {}), Binning::Std2, 2), expected);
}

// The binary search must give bin_assign's answer for values on edges, between
// equal edges and outside; unsorted or NaN edges fall back to the scan.
TEST(HctsaHistogramAmi, LabelsEqualBinAssign) {
  const std::vector<std::vector<double>> edge_sets = {
      {-1, -0.5, 0, 0.5, 1},
      {-5, -1, 0, 1, 4, 5},        // enclosing every finite value
      {-1.1, 0, 0, 0, 2, 2, 3.1},  // equal edges (quantiles of tied data)
      {0.7, 0.7, 0.7},
      {2, 1, 3},  // out of order
      {0, kQNaN, 1},
      {0.5},
      {},
  };
  // Values sit on edges, between equal edges, beyond both ends, at -0.0 and 0, and include a NaN,
  // plus 200 scaled noise values.
  std::vector<double> values = {-2, -1.1, -1, -0.75, -0.5, -0.0, 0, 0.25, 0.5, 0.7, 1, 1.5, 2, 2.5, 3, 3.1, 4, kQNaN};
  for (double v : lcg_noise(200, 5)) values.push_back(v * 8.0);
  // The merge along the ascending order takes finite values only.
  std::vector<double> finite;
  for (double v : values)
    if (!std::isnan(v)) finite.push_back(v);
  std::vector<std::uint32_t> order(finite.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // stable_sort keeps ties such as -0.0 and 0 in series order.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t i, std::uint32_t j) { return finite[i] < finite[j]; });
  std::vector<double> sorted;
  for (const std::uint32_t i : order) sorted.push_back(finite[i]);
  for (std::size_t s = 0; s < edge_sets.size(); ++s) {
    SCOPED_TRACE(s);
    std::vector<std::int32_t> labels(values.size());
    histogram_ami::assign_labels(values, edge_sets[s], labels);
    EXPECT_EQ(labels, bin_assign(values, edge_sets[s]));
    std::vector<std::int32_t> merged(finite.size());
    // The flag must be true exactly when no value got label 0, the outside label.
    const bool inside = histogram_ami::assign_labels_in_order(finite, order, sorted, edge_sets[s], merged);
    EXPECT_EQ(merged, bin_assign(finite, edge_sets[s]));
    EXPECT_EQ(inside, std::find(merged.begin(), merged.end(), 0) == merged.end());
  }
}

// The direct index of the joint counts against count_by_edges over 1 ... m^2, on
// label sequences that hold every label, 0 (outside) and m - 1 (top) included; one
// histogram reshaped from size to size, as co_compareminami reuses it.
TEST(HctsaHistogramAmi, DirectJointIndexEqualsEdgeScan) {
  // One histogram is resized up and down, from 83 to 64 to 5 to 65, so that any state left from a
  // larger size would show.
  histogram_ami::JointHistogram joint(2);
  for (std::size_t m : {2u, 3u, 4u, 7u, 13u, 66u, 83u, 64u, 5u, 65u}) {
    joint.resize(m);
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
      const std::vector<double> u = lcg_noise(90, seed * 31 + m);
      std::vector<std::int32_t> labels;
      for (double v : u) {
        // Seeds 3 and 4 crowd labels 0, 1 and m - 1, the cases the index special-cases.
        const double spread = seed <= 2 || m < 3 ? static_cast<double>(m) : 3.0;
        auto l = static_cast<std::int32_t>((v + 0.5) * spread);
        // Seed 4 moves every label 2 to m - 1, making the top label common beside 0 and 1.
        if (seed == 4 && l == 2) l = static_cast<std::int32_t>(m - 1);
        labels.push_back(l);
      }
      for (std::size_t lag : {0u, 1u, 2u, 5u, 40u, 89u}) {
        SCOPED_TRACE("m " + std::to_string(m) + " seed " + std::to_string(seed) + " lag " + std::to_string(lag));
        // a and c hold the first and second members of each pair at this lag; at lag 89 of 90
        // values one pair remains.
        const std::vector<std::int32_t> a(labels.begin(), labels.end() - static_cast<std::ptrdiff_t>(lag));
        const std::vector<std::int32_t> c(labels.begin() + static_cast<std::ptrdiff_t>(lag), labels.end());
        EXPECT_TRUE(same_bits(joint.information(labels, lag), histogram_literal::information(a, c, m)));
      }
    }
  }
}

TEST(HctsaHistogramAmi, EqualsLiteralStepsBitForBit) {
  for (const std::size_t n : {2u, 3u, 17u, 64u}) {
    for (const NamedSeries& s : histogram_series(n, n)) {
      for (const Binning binning : kBinnings) {
        for (const std::uint64_t bins : {1u, 2u, 3u, 4u, 5u, 8u, 10u, 31u, 80u}) {
          const std::vector<double> literal_edges = histogram_literal::edges(s.y, binning, bins);
          const std::vector<double> sorted = [&] {
            std::vector<double> v = s.y;
            std::stable_sort(v.begin(), v.end());
            return v;
          }();
          // Fast edges from a stably sorted copy must equal the literal edges exactly, before any
          // information is compared.
          EXPECT_EQ(histogram_ami::edges(histogram_ami::edge_source(s.y, sorted), binning, bins), literal_edges)
              << s.why << " " << binning_name(binning) << " " << bins;
          // All lags from one call, each equal to the literal value at that lag.
          std::vector<double> out(n + 1);
          // Lags 0 to n come from one call into n + 1 slots; lag n leaves no pair.
          co_histogramami(s.y, {binning, static_cast<std::uint32_t>(bins), 0, static_cast<std::uint32_t>(n + 1)}, out);
          for (std::size_t lag = 0; lag <= n; ++lag) {
            SCOPED_TRACE(s.why + " n " + std::to_string(n) + " " + binning_name(binning) + " bins " +
                         std::to_string(bins) + " lag " + std::to_string(lag));
            const double expected = histogram_literal::co_histogramami(s.y, lag, binning, bins);
            EXPECT_TRUE(same_bits(out[lag], expected)) << out[lag] << " vs " << expected;
            // Every fifth lag also goes through the single-lag entry, so both paths are checked
            // without doubling the work.
            if (lag % 5 == 1) {
              EXPECT_TRUE(same_bits(co_histogramami_at(s.y, lag, binning, bins), expected));
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tessaly
