#include "helpers/histcounts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace tessaly {
namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
using Ints = std::vector<std::int32_t>;
using Reals = std::vector<double>;

TEST(Histcounts, EqualWidthBins) {
  struct Case {
    Reals y;
    std::uint64_t bins;
    Ints counts;
    Reals edges;
    const char* why;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3, 4, 5}, 2, {2, 3}, {1, 3, 5}, "3 opens the second bin, 5 clamps into the last"},
      {{4, 4, 4}, 5, {3, 0, 0, 0, 0}, {4, 4, 4, 4, 4, 4}, "constant: 0/0 saturates to bin 0"},
      {{2, nan, 0, 4}, 2, {2, 2}, {0, 2, 4}, "NaN ignored for the range, counted in bin 0"},
      {{3, 1}, 1, {2}, {1, 3}, "one bin takes everything"},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, {3, 2, 3, 3}, {0, 2.5, 5, 7.5, 10}, "half-open bins"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Histogram h = histcounts(c.y, c.bins);
    EXPECT_EQ(c.counts, h.counts);
    EXPECT_EQ(c.edges, h.edges);
  }
}

TEST(Histcounts, DegenerateRangesNeverIndexOutside) {
  // Empty and all-NaN keep the start values of the range; nothing is counted wrongly.
  const Histogram empty = histcounts(Reals{}, 3);
  EXPECT_EQ((Ints{0, 0, 0}), empty.counts);
  EXPECT_EQ(4u, empty.edges.size());
  const Histogram all_nan = histcounts(Reals{nan, nan}, 3);
  EXPECT_EQ((Ints{2, 0, 0}), all_nan.counts);
  // A huge range overflows step to infinity: quotients are 0 or NaN, all land in bin 0.
  const Histogram huge = histcounts(Reals{-1e308, 1e308, 0}, 4);
  EXPECT_EQ(3, huge.counts[0] + huge.counts[1] + huge.counts[2] + huge.counts[3]);
  const double inf = std::numeric_limits<double>::infinity();
  const Histogram infinite = histcounts(Reals{1, inf}, 2);
  EXPECT_EQ(2, infinite.counts[0] + infinite.counts[1]);
}

TEST(BinAssign, StrictUpperEdge) {
  const Reals edges = {0, 1, 2, 3};
  const Reals y = {-0.5, 0, 0.5, 1, 2.999, 3, 4, nan};
  // Equal to e[j] gives j + 1; equal to the last edge or above it, or NaN, gives 0.
  EXPECT_EQ((Ints{0, 1, 1, 2, 3, 0, 0, 0}), bin_assign(y, edges));
  EXPECT_EQ((Ints{0, 0}), bin_assign(Reals{1, 2}, Reals{}));
}

// The edge scan as written, against which the counted route is compared.
Ints bin_assign_by_scan(const Reals& y, const Reals& edges) {
  Ints labels(y.size(), 0);
  for (std::size_t i = 0; i < y.size(); ++i) {
    for (std::size_t j = 0; j < edges.size(); ++j) {
      if (y[i] < edges[j]) {
        labels[i] = static_cast<std::int32_t>(j);
        break;
      }
    }
  }
  return labels;
}

TEST(BinAssign, EqualsTheEdgeScan) {
  const double inf = std::numeric_limits<double>::infinity();
  std::mt19937_64 rng(5);
  std::normal_distribution<double> normal;
  Reals y;
  for (int i = 0; i < 500; ++i) y.push_back(normal(rng));
  for (double v : {-inf, inf, nan, -0.0, 0.0, -2.0, 2.0, 1.0, 1e300}) y.push_back(v);
  std::uniform_int_distribution<int> small(-3, 3);
  for (int i = 0; i < 200; ++i) y.push_back(small(rng) * 0.5);  // values on the edges
  const std::vector<Reals> edge_sets = {
      histcounts(y, 5).edges,  // equal widths over an infinite range: NaN edges
      {-2, -1, 0, 1, 2},
      {-1.5, -1.5, 0, 0, 1.5},  // repeated edges
      {0},
      {},
      {-0.0, 0.0},
      {-inf, -1, 1, inf},
      {2, 1, 0},                                                    // descending: the scan decides
      {-1, nan, 1},                                                 // NaN among them: the scan decides
      {-8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8},  // more than a few
  };
  for (std::size_t k = 0; k < edge_sets.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(bin_assign_by_scan(y, edge_sets[k]), bin_assign(y, edge_sets[k]));
  }
  Reals finite(y.begin(), y.begin() + 500);
  const Reals edges = histcounts(finite, 5).edges;
  EXPECT_EQ(bin_assign_by_scan(finite, edges), bin_assign(finite, edges));
}

TEST(CountByEdges, AtMostComparison) {
  const Reals edges = {0, 1, 2, 3};
  const Reals y = {-0.5, 0, 0.5, 1, 2.999, 3, 4, nan};
  // -0.5 and 0 in bin 0, 0.5 and 1 in bin 1, 2.999 and 3 in bin 3; 4 and NaN dropped.
  EXPECT_EQ((Ints{2, 2, 0, 2}), count_by_edges(y, edges));
  EXPECT_TRUE(count_by_edges(y, Reals{}).empty());
}

}  // namespace
}  // namespace tessaly
