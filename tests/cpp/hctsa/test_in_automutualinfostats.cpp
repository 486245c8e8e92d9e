/*
 * Tests the automutual-information pieces. digamma is checked against a literal recursion and
 * known values. The fourth max-norm neighbour distance is checked against sorted brute-force
 * distances, and SortedCounts against direct counting. The fast Kraskov and Gaussian sequences are
 * checked against literal estimators bit for bit. Further tests cover the rules for sequence
 * length and undefined lags, the block layout (max_tau lag slots, then the statistics), and worked
 * statistics cases. The helpers same_bits, expect_same_sequence and block serve the bitwise
 * comparisons and the fixed-width output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "ami_series.h"
#include "hctsa/correlation/in_automutualinfostats.h"
#include "hctsa/helpers/digamma.h"
#include "hctsa/helpers/max_norm_neighbours.h"
#include "hctsa/helpers/sorted_counts.h"
#include "helpers/stats.h"
#include "literal_ami.h"

namespace tessaly {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// memcmp compares the bit patterns, so 0.0 and -0.0 differ. The isnan branch makes any two NaNs
// equal whatever their payload.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

void expect_same_sequence(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t j = 0; j < got.size(); ++j)
    EXPECT_TRUE(same_bits(got[j], want[j])) << "lag " << j + 1 << ": " << got[j] << " vs " << want[j];
}

// Sizes the output with ami_block_width for max_tau before filling it, since
// in_automutualinfostats writes into a span the caller owns.
std::vector<double> block(std::span<const double> y, AmiEstimator e, std::uint32_t max_tau) {
  std::vector<double> out(ami_block_width(max_tau));
  in_automutualinfostats(y, AmiParams{e, max_tau}, out);
  return out;
}

TEST(HctsaDigamma, MatchesTheRecursionAndKnownValues) {
  for (const double x : {1.0, 2.0, 4.0, 7.5, 8.0, 8.5, 9.0, 57.0, 1000.0, 0.3, -2.5, -63.5, 1e300})
    EXPECT_TRUE(same_bits(digamma(x), literal::digamma(x))) << x;
  constexpr double kEuler = 0.5772156649015329;
  EXPECT_NEAR(digamma(1.0), -kEuler, 1e-15);
  EXPECT_NEAR(digamma(4.0), 1.0 + 0.5 + 1.0 / 3.0 - kEuler, 1e-15);
  EXPECT_NEAR(digamma(100.0), 4.600161852738087, 1e-14);
  // A pole: ψ(0) = ψ(1) − 1/0.
  EXPECT_EQ(digamma(0.0), -kInf);  // a pole: psi(1) - 1/0
  EXPECT_EQ(digamma(kInf), kInf);
  // Below these arguments the recurrence would not end.
  for (const double x : {kNaN, -kInf, -1e6}) EXPECT_TRUE(std::isnan(digamma(x))) << x;
}

// Indices sorted by value with a stable sort, so tied values keep their index order. This is the
// permutation fourth_distances receives for each coordinate.
std::vector<std::uint32_t> order_of(std::span<const double> v) {
  std::vector<std::uint32_t> order(v.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return v[a] < v[b]; });
  return order;
}

// Points (v[i], v[i + 3]), as a lag embedding makes them; 300 and 1100 points span
// several strips (of 64 and 128 points).
TEST(HctsaMaxNormNeighbours, FourthDistanceEqualsTheSortedDistances) {
  MaxNormNeighbours search;
  for (const std::size_t m : {1u, 4u, 5u, 9u, 40u, 300u, 1100u}) {
    auto cases = ami_test::kinds(m + 3, m);
    // Far outliers: their queries reach strips well beyond the ones nearby.
    std::vector<double> far = cases.front().y;
    // Every 97th point is set to one of −100, −50, 0, 50 or 100 (50·(i mod 5) − 100), far from the
    // rest of the data.
    for (std::size_t i = 0; i < far.size(); i += 97) far[i] = 50.0 * static_cast<double>(i % 5) - 100.0;
    cases.push_back({"far outliers", far});
    for (const auto& [name, v] : cases) {
      SCOPED_TRACE(name + ", m = " + std::to_string(m));
      // Point i is (v[i], v[i + 3]), so x and z overlap, shifted by 3.
      const std::span<const double> x(v.data(), m);
      const std::span<const double> z(v.data() + 3, m);
      std::vector<double> got(m);
      search.fourth_distances(x, z, order_of(x), order_of(z), got);
      // The stride 1 + m/300 checks every point for m below 300, every 2nd at 300 and every 4th at
      // 1100.
      for (std::size_t i = 0; i < m; i += 1 + m / 300) {
        std::vector<double> d;
        for (std::size_t j = 0; j < m; ++j)
          if (j != i) d.push_back(std::max(std::fabs(x[i] - x[j]), std::fabs(z[i] - z[j])));
        std::sort(d.begin(), d.end());
        // With fewer than 4 other points (m ≤ 4) no fourth distance exists, and infinity is
        // expected; otherwise d[3] is the fourth smallest.
        EXPECT_TRUE(same_bits(got[i], d.size() < 4 ? kInf : d[3])) << "point " << i;
      }
    }
  }
}

// Distances equal to a difference in the data are the cases where a rewritten
// predicate (x[j] > x[i] - eps) would round differently.
TEST(HctsaSortedCounts, CountEqualsTheDirectCount) {
  SortedCounts counts;
  for (const std::size_t m : {1u, 2u, 7u, 50u, 400u, 1500u}) {
    for (const auto& [name, v] : ami_test::kinds(m, 3 * m)) {
      SCOPED_TRACE(name + ", m = " + std::to_string(m));
      std::vector<double> s = v;
      std::stable_sort(s.begin(), s.end());
      // count(own, eps) must equal the number of other points strictly closer than eps. The test
      // passes reset the sorted copy.
      counts.reset(s);
      for (std::size_t own = 0; own < m; own += 1 + m / 60) {
        // Radius 0 must count nobody, and infinity must count all m − 1 others. Radii taken as
        // exact differences s[j] − s[own] test the strict < where a point lies exactly at eps.
        std::vector<double> radii = {0.0, 1e-300, 0.25, 1.0, kInf};
        for (std::size_t j = 0; j < m; j += 1 + m / 7) radii.push_back(std::fabs(s[j] - s[own]));
        for (const double eps : radii) {
          std::size_t want = 0;
          for (std::size_t p = 0; p < m; ++p)
            if (p != own && std::fabs(s[p] - s[own]) < eps) ++want;
          EXPECT_EQ(counts.count(own, eps), want) << "own " << own << ", eps " << eps;
        }
      }
    }
  }
}

// The fast sequences equal the literal ones to the bit, at every length where
// the lag bound and the k + 1 point limit change, on random and tie-heavy series.
TEST(HctsaAmi, SequencesEqualTheLiteralEstimators) {
  for (const std::size_t n : {2u, 6u, 7u, 8u, 10u, 13u, 31u, 97u}) {
    for (const auto& [name, y] : ami_test::kinds(n, 11 * n)) {
      SCOPED_TRACE(name + ", n = " + std::to_string(n));
      expect_same_sequence(ami_kraskov(y, 40), literal::ami_kraskov(y, 40));
      expect_same_sequence(ami_gaussian(y, 40), literal::ami_gaussian(y, 40));
      const std::vector<double> d = first_differences(y);
      // The first differences are tested with the smaller bound of 20 lags.
      expect_same_sequence(ami_kraskov(d, 20), literal::ami_kraskov(d, 20));
      expect_same_sequence(ami_gaussian(d, 20), literal::ami_gaussian(d, 20));
    }
  }
  SCOPED_TRACE("river flow");
  expect_same_sequence(ami_kraskov(ami_test::kRiver, 40), literal::ami_kraskov(ami_test::kRiver, 40));
  expect_same_sequence(ami_gaussian(ami_test::kRiver, 40), literal::ami_gaussian(ami_test::kRiver, 40));
  // Near-constant and offset series, where the deviation product meets its floor.
  std::vector<double> offset = ami_test::noise(60, 5);
  // Values near 1e10 that vary by about 1e-6, and then near 1.0 that vary by about 1e-9. Both are
  // nearly constant, so the deviation product is tiny.
  for (double& v : offset) v = 1e10 + v * 1e-6;
  expect_same_sequence(ami_gaussian(offset, 40), literal::ami_gaussian(offset, 40));
  for (double& v : offset) v = 1.0 + (v - 1e10) * 1e-3;
  expect_same_sequence(ami_gaussian(offset, 40), literal::ami_gaussian(offset, 40));
}

TEST(HctsaAmi, SequenceLengthAndUndefinedLags) {
  // T = min(max_tau, ceil(n / 2)); Kraskov needs n - lag >= 5 points.
  const std::vector<double> k8 = ami_kraskov(ami_test::noise(8, 1), 40);
  ASSERT_EQ(k8.size(), 4u);
  for (std::size_t j = 0; j < 3; ++j) EXPECT_TRUE(std::isfinite(k8[j])) << j;
  EXPECT_TRUE(std::isnan(k8[3]));
  // n = 7 gives ceil(3.5) = 4; n = 1000 with max_tau 20 is capped at 20.
  EXPECT_EQ(ami_gaussian(ami_test::noise(7, 1), 40).size(), 4u);
  EXPECT_EQ(ami_gaussian(ami_test::noise(1000, 1), 20).size(), 20u);
  // A constant series: every correlation is undefined; every Kraskov distance is 0,
  // so no neighbour is strictly closer and both counts are 0.
  for (const double v : ami_gaussian(std::vector<double>(12, 2.0), 40)) EXPECT_TRUE(std::isnan(v));
  const std::vector<double> flat = ami_kraskov(std::vector<double>(12, 2.0), 40);
  // At lag 1 the 12 points give 11 pairs. Both counts are 0, so each neighbour term becomes ψ(0 +
  // 1) = ψ(1).
  EXPECT_NEAR(flat[0], digamma(4) - 2 * digamma(1) + digamma(11), 1e-13);
}

TEST(HctsaAmi, BlockIsNaNForShortOrNonFiniteSeries) {
  const std::vector<std::vector<double>> bad = {
      {}, {1.0}, {1, 2, kNaN, 4, 5, 6, 7}, {1, 2, 3, kInf, 5, 6, 7}, {-kInf, 1, 2, 3, 4, 5, 6}};
  for (const auto& y : bad)
    for (const AmiEstimator e : {AmiEstimator::Gaussian, AmiEstimator::Kraskov})
      for (const double v : block(y, e, 40)) EXPECT_TRUE(std::isnan(v));
}

TEST(HctsaAmi, BlockHoldsTheSequenceThenItsStatistics) {
  // n = 30: lags 1 ... 15 only.
  const std::vector<double> y = ami_test::walk(30, 4);
  const std::vector<double> out = block(y, AmiEstimator::Gaussian, 40);
  const std::vector<double> ami = ami_gaussian(y, 40);
  ASSERT_EQ(ami.size(), 15u);
  // Slots 0 to 14 hold the 15 lags and slots 15 to 39 stay NaN; the statistics start at slot 40,
  // right after the max_tau lag slots.
  for (std::size_t j = 0; j < 40; ++j) EXPECT_TRUE(same_bits(out[j], j < 15 ? ami[j] : kNaN)) << j;
  std::vector<double> stats(15);
  ami_statistics(ami, 40, stats);
  for (std::size_t s = 0; s < 15; ++s) EXPECT_TRUE(same_bits(out[40 + s], stats[s])) << kAmiStatistics[s];
}

struct StatCase {
  std::string why;
  std::vector<double> ami;
  std::vector<double> expected;  // kAmiStatistics order, max_tau 40
};

TEST(HctsaAmi, Statistics) {
  const double nan = kNaN;
  const std::vector<StatCase> cases = {
      {"one minimum period, a lone maximum",
       {0.5, 0.25, 0.375, 0.125, 0.75},
       {0.4, std::sqrt(0.23125 / 4), 0.75, 1, 0, nan, nan, 0.5, 2, 1, 0.5, 0.5, 0, 0, -0.100625 / 0.23125}},
      {"maxima periods 3 and 2 tie: the smaller is the mode",
       {0, 1, 0.5, 0, 1, 0, 1, 0},
       {0.4375, std::sqrt(1.71875 / 7), 5.0 / 7, 3, 0.5, 2, 0.5, 0.25, 2, 1, 6.0 / 7, 6.0 / 7, 0, 0,
        -1.22265625 / 1.71875}},
      {"decreasing: no interior minimum, fmmi is max_tau",
       {0.9, 0.5, 0.25, 0.125},
       {0.44375, std::sqrt(0.35046875 / 3), 0, 40, 0, nan, nan, 0, nan, nan, 1.0 / 3, 1.0 / 3, 0, 0,
        0.076523437500000002 / 0.35046875}},
      {"two values: no pair of differences",
       {0.25, 0.5},
       {0.375, std::sqrt(0.03125), 0, 40, 0, nan, nan, 0, nan, nan, 1, 1, 0, 0, -0.5}},
      {"one value", {0.3}, {0.3, nan, nan, 40, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan}},
      {"empty", {}, {nan, nan, nan, 40, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan}},
      {"NaN flows into the turns but voids the levels",
       {0.5, nan, 0.3, 0.2, 0.4},
       {nan, nan, 0.25, 3, 0, nan, nan, 0, nan, nan, nan, nan, nan, nan, nan}},
  };
  for (const StatCase& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<double> got(15);
    ami_statistics(c.ami, 40, got);
    for (std::size_t s = 0; s < 15; ++s) {
      // NaN expectations are checked with isnan, since NaN never compares equal; the others must
      // match within 1e-14.
      if (std::isnan(c.expected[s]))
        EXPECT_TRUE(std::isnan(got[s])) << kAmiStatistics[s] << ": " << got[s];
      else
        EXPECT_NEAR(got[s], c.expected[s], 1e-14) << kAmiStatistics[s];
    }
  }
}

}  // namespace
}  // namespace tessaly
