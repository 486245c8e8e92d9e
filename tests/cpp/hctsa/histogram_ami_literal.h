// co_histogramami and the first-turn lags of co_compareminami step by step, with the
// shared routines as they stand: quantile per edge, bin_assign's linear scan,
// count_by_edges over the m^2 integer edges and one whole co_histogramami per lag.
// The references for the fast paths; slow, so for short series.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "hctsa/correlation/co_compareminami.h"
#include "hctsa/correlation/co_histogramami.h"
#include "helpers/histcounts.h"
#include "helpers/stats.h"

namespace tessaly::histogram_literal {

// Builds the bin edges for one binning and needs a non-empty y; co_histogramami only calls it with
// at least two values. Even and Quantiles give b + 1 edges with the outer two pushed out by 0.1.
// Std1 and Std2 give b + 1 edges over [-t, t], plus one edge 0.1 past the minimum or maximum when
// the data reach beyond t. For example, b = 2, Std1 and y in [-1.5, 0.8] give {-1.6, -1, 0, 1}. A
// Std binning can therefore return up to b + 3 edges.
inline std::vector<double> edges(std::span<const double> y, HistogramAmiBinning binning, std::uint64_t b) {
  const double lo = *std::min_element(y.begin(), y.end());
  const double hi = *std::max_element(y.begin(), y.end());
  std::vector<double> e;
  switch (binning) {
    case HistogramAmiBinning::Even:
      e = linspace(lo, hi, b + 1);
      e[0] -= 0.1;
      e[b] += 0.1;
      break;
    case HistogramAmiBinning::Quantiles:
      for (double p : linspace(0.0, 1.0, b + 1)) e.push_back(quantile(y, p));
      e.front() -= 0.1;
      e.back() += 0.1;
      break;
    case HistogramAmiBinning::Std1:
    case HistogramAmiBinning::Std2: {
      const double t = binning == HistogramAmiBinning::Std1 ? 1.0 : 2.0;
      e = linspace(-t, t, b + 1);
      if (lo < -t) e.insert(e.begin(), lo - 0.1);
      if (hi > t) e.push_back(hi + 0.1);
      break;
    }
  }
  return e;
}

// Steps 5 to 9 from the labels of x1 and x2 under m edges.
inline double information(const std::vector<std::int32_t>& a, const std::vector<std::int32_t>& c, std::size_t m) {
  // Each label pair (a, c) becomes the code (a - 1) * m + c: with m = 4, a = 2 and c = 3 give 7.
  // The codes are counted against the integer edges 1 ... m^2.
  const auto mi = static_cast<std::int32_t>(m);
  std::vector<double> joint;
  for (std::size_t l = 0; l < a.size(); ++l) joint.push_back(static_cast<double>((a[l] - 1) * mi + c[l]));
  std::vector<double> joint_edges;
  for (std::size_t k = 1; k <= m * m; ++k) joint_edges.push_back(static_cast<double>(k));
  const std::vector<std::int32_t> k = count_by_edges(joint, joint_edges);

  // p[r][s] at p[r * w + s].
  const std::size_t w = m - 1;
  std::int64_t total = 0;
  // Only the first m - 1 rows and columns of the m-wide count grid enter the total, so this reads
  // k at r * m + s but stores p at r * w + s.
  for (std::size_t r = 0; r < w; ++r)
    for (std::size_t s = 0; s < w; ++s) total += k[r * m + s];
  // No counted pair, so there is no distribution to normalise.
  if (total == 0) return std::numeric_limits<double>::quiet_NaN();
  std::vector<double> p(w * w);
  for (std::size_t r = 0; r < w; ++r)
    for (std::size_t s = 0; s < w; ++s) p[r * w + s] = static_cast<double>(k[r * m + s]) / static_cast<double>(total);
  // The marginal sums and ami start at -0.0, so a sum that receives no term stays -0.0.
  // Bit-for-bit comparisons see that sign.
  std::vector<double> p1(w, -0.0), p2(w, -0.0);
  for (std::size_t r = 0; r < w; ++r)
    for (std::size_t s = 0; s < w; ++s) p1[r] += p[r * w + s];
  for (std::size_t s = 0; s < w; ++s)
    for (std::size_t r = 0; r < w; ++r) p2[s] += p[r * w + s];
  // Columns run outer and rows inner; this order sets the rounding of the sum. Cells where the
  // joint or either marginal probability is zero add nothing.
  double ami = -0.0;
  for (std::size_t s = 0; s < w; ++s)
    for (std::size_t r = 0; r < w; ++r) {
      const double prs = p[r * w + s];
      if (prs > 0 && p2[s] > 0 && p1[r] > 0) ami += std::log(prs / (p2[s] * p1[r])) * prs;
    }
  return ami;
}

// Returns NaN for any non-finite value, for lag >= n, or for n < 2. With n = 5 and lag = 2, x1 is
// y[0..2] and x2 is y[2..4], both binned by edges taken from the whole of y.
inline double co_histogramami(std::span<const double> y, std::size_t lag, HistogramAmiBinning binning,
                              std::uint64_t b) {
  const std::size_t n = y.size();
  for (double v : y)
    if (!std::isfinite(v)) return std::numeric_limits<double>::quiet_NaN();
  if (lag >= n || n < 2) return std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> x1(y.begin(), y.end() - static_cast<std::ptrdiff_t>(lag));
  const std::vector<double> x2(y.begin() + static_cast<std::ptrdiff_t>(lag), y.end());
  const std::vector<double> e = edges(y, binning, b);
  return information(bin_assign(x1, e), bin_assign(x2, e), e.size());
}

// For each bin count, computes AMI at lags 0, 1, ... up to n / 2 and stops at the first j >= 2
// where successive differences change sign. The turn is then j - 1: a = 0.9, 0.5, 0.6 gives the
// product -0.4 * 0.1 < 0 at j = 2, so the turn is 1. A NaN or zero difference makes the product
// not negative, so the search goes on. When no sign change occurs, the turn stays n / 2.
inline std::vector<std::uint64_t> compareminami_turns(std::span<const double> y, HistogramAmiBinning binning) {
  const std::uint64_t last = y.size() / 2;
  std::vector<std::uint64_t> turns;
  for (std::uint64_t b = kCompareMinAmiMinBins; b <= kCompareMinAmiMaxBins; ++b) {
    std::vector<double> a;
    std::uint64_t turn = last;
    for (std::uint64_t j = 0; j <= last; ++j) {
      a.push_back(co_histogramami(y, j, binning, b));
      if (j >= 2 && (a[j - 1] - a[j - 2]) * (a[j] - a[j - 1]) < 0) {
        turn = j - 1;
        break;
      }
    }
    turns.push_back(turn);
  }
  return turns;
}

}  // namespace tessaly::histogram_literal
