#include "hctsa/correlation/co_histogramami.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "helpers/internal_error.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {
namespace histogram_ami {
namespace {

// quantile(y, p) on y already sorted, so that the b + 1 edges of a bin count share
// one sort. Same arithmetic as quantile, step for step.
double quantile_of_sorted(std::span<const double> s, double p) {
  const std::size_t count = s.size();
  const double n = static_cast<double>(count);
  if (p < 0.5 / n) return s[0];
  if (p > 1.0 - 0.5 / n) return s[count - 1];
  if (std::isnan(p)) return kNaN;
  const double h = p * n - 0.5;
  // Rounding can put h a hair outside [0, n - 1] at the thresholds; the indices stay inside.
  const std::size_t lo = std::min(to_unsigned_saturating(std::floor(h)), count - 1);
  const std::size_t hi = std::min(to_unsigned_saturating(std::ceil(h)), count - 1);
  if (lo == hi) return s[lo];
  const double lo_r = static_cast<double>(lo);
  const double gap = static_cast<double>(hi) - lo_r;
  return s[lo] + (s[hi] - s[lo]) * (h - lo_r) / gap;
}

// linspace(-t, t, b + 1), with min y - 0.1 in front when min y < -t and max y + 0.1
// behind when max y > t.
std::vector<double> standard_edges(const EdgeSource& y, double t, std::uint64_t bins) {
  std::vector<double> e = linspace(-t, t, bins + 1);
  if (y.lo < -t) e.insert(e.begin(), y.lo - 0.1);
  if (y.hi > t) e.push_back(y.hi + 0.1);
  return e;
}

bool non_decreasing(std::span<const double> e) {
  for (std::size_t j = 1; j < e.size(); ++j)
    if (!(e[j - 1] <= e[j])) return false;  // out of order, or NaN
  return true;
}

}  // namespace

EdgeSource edge_source(std::span<const double> y, std::span<const double> sorted) {
  EdgeSource e{y[0], y[0], sorted};
  for (double v : y) {
    if (v < e.lo) e.lo = v;
    if (v > e.hi) e.hi = v;
  }
  return e;
}

std::vector<double> edges(const EdgeSource& y, HistogramAmiBinning binning, std::uint64_t bins) {
  check(bins < kMaxEdges, "histogram bin count out of range");
  switch (binning) {
    case HistogramAmiBinning::Std1: return standard_edges(y, 1.0, bins);
    case HistogramAmiBinning::Std2: return standard_edges(y, 2.0, bins);
    case HistogramAmiBinning::Even: {
      std::vector<double> e = linspace(y.lo, y.hi, bins + 1);
      e.front() -= 0.1;
      e.back() += 0.1;
      return e;
    }
    case HistogramAmiBinning::Quantiles: {
      const std::vector<double> p = linspace(0.0, 1.0, bins + 1);
      std::vector<double> e;
      e.reserve(p.size());
      for (double q : p) e.push_back(quantile_of_sorted(y.sorted, q));
      e.front() -= 0.1;
      e.back() += 0.1;
      return e;
    }
  }
  // A typed binning leaves no other value; only a corrupted one gets here.
  throw InternalError("Unknown binning method: " + std::to_string(static_cast<int>(binning)));
}

void assign_labels(std::span<const double> y, std::span<const double> edges, std::span<std::int32_t> labels) {
  check(labels.size() == y.size(), "label span of the wrong length");
  // On non-decreasing edges "the smallest j with x < e[j]" is the upper bound of x.
  const bool ascending = non_decreasing(edges);
  for (std::size_t i = 0; i < y.size(); ++i) {
    std::size_t j = 0;
    if (ascending) {
      j = static_cast<std::size_t>(std::upper_bound(edges.begin(), edges.end(), y[i]) - edges.begin());
    } else {
      while (j < edges.size() && !(y[i] < edges[j])) ++j;
    }
    labels[i] = j < edges.size() ? static_cast<std::int32_t>(j) : 0;
  }
}

bool assign_labels_in_order(std::span<const double> y, std::span<const std::uint32_t> order,
                            std::span<const double> sorted, std::span<const double> edges,
                            std::span<std::int32_t> labels) {
  check(labels.size() == y.size() && order.size() == y.size() && sorted.size() == y.size(),
        "label span of the wrong length");
  if (!non_decreasing(edges)) {
    assign_labels(y, edges, labels);
    return std::find(labels.begin(), labels.end(), 0) == labels.end();
  }
  // On ascending edges the values below edge j but not below edge j - 1 form one
  // run of the sorted values, and take label j; those at or above the last edge 0.
  std::size_t p = 0;
  std::size_t below_first = 0;
  for (std::size_t j = 0; j < edges.size(); ++j) {
    const std::size_t end = static_cast<std::size_t>(
        std::lower_bound(sorted.begin() + static_cast<std::ptrdiff_t>(p), sorted.end(), edges[j]) - sorted.begin());
    for (; p < end; ++p) labels[order[p]] = static_cast<std::int32_t>(j);
    if (j == 0) below_first = end;
  }
  const bool inside = below_first == 0 && p == sorted.size();
  for (; p < sorted.size(); ++p) labels[order[p]] = 0;
  return inside;
}

void JointHistogram::resize(std::size_t m) {
  check(m >= 2 && m <= kMaxEdges, "joint histogram edge count out of range");
  m_ = m;
  // A column of 2^shift_ >= m counts, at least one whole word of the bitmap.
  shift_ = std::max(6u, static_cast<unsigned>(std::bit_width(m - 1)));
  const std::size_t size = m << shift_;
  if (count_.size() < size) {
    count_.resize(size, 0);
    occupied_.resize(size / 64, 0);
  }
  row_sum_.resize(m - 1);
  column_sum_.resize(m - 1);
}

double JointHistogram::information(std::span<const std::int32_t> labels, std::size_t lag) {
  check(lag < labels.size(), "lag beyond the series");
  check(labels.size() <= std::numeric_limits<std::int32_t>::max(), "series too long for 32-bit counts");
  const std::size_t pairs = labels.size() - lag;
  const std::int32_t* x1 = labels.data();
  const std::int32_t* x2 = labels.data() + lag;
  const std::size_t words = std::size_t{1} << (shift_ - 6);  // per column
  auto clear = [&](std::size_t k) {
    count_[k] = 0;
    occupied_[k >> 6] &= ~(std::uint64_t{1} << (k & 63));
  };

  // Every pair (a, c) at its own place first, then folded as the literal count
  // does it: count_by_edges of J = (a - 1) * m + c over the edges 1 ... m^2 counts J
  // at index max(J, 1) - 1, and C[r][s] is index r * m + s for s < m - 1. Worked
  // through the labels that gives C[a - 1][c - 1] when a, c >= 1; C[0][0] for J <= 1,
  // that is a = 0 or (a, c) = (1, 0); and no cell for a >= 2, c = 0 (index
  // r * m + m - 1, outside C).
  for (std::size_t l = 0; l < pairs; ++l) {
    const std::uint32_t k = (static_cast<std::uint32_t>(x2[l]) << shift_) | static_cast<std::uint32_t>(x1[l]);
    ++count_[k];
    occupied_[k >> 6] |= std::uint64_t{1} << (k & 63);
  }
  std::size_t corner = 0;  // pairs with J <= 1 other than (1, 1)
  std::size_t dropped = 0;
  for (std::size_t c = 0; c < m_; ++c) {
    corner += count_[c << shift_];  // a = 0
    clear(c << shift_);
  }
  for (std::size_t w = 0; w < words; ++w) {  // c = 0, a >= 1
    for (std::uint64_t bits = occupied_[w]; bits != 0; bits &= bits - 1) {
      const std::size_t a = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      (a == 1 ? corner : dropped) += count_[a];
      count_[a] = 0;
    }
    occupied_[w] = 0;
  }
  const std::size_t total = pairs - dropped;
  if (total == 0) return kNaN;  // every pair dropped: the matrix is empty
  if (corner > 0) {
    const std::size_t k = (std::size_t{1} << shift_) + 1;  // (a, c) = (1, 1)
    count_[k] += static_cast<std::uint32_t>(corner);
    occupied_[k >> 6] |= std::uint64_t{1} << (k & 63);
  }

  // Marginals over the occupied cells only: a zero cell adds +0, which changes a
  // sum at most in the sign of a zero, and a zero marginal is never used.
  const double t = static_cast<double>(total);
  std::fill(row_sum_.begin(), row_sum_.end(), -0.0);
  cells_.clear();
  for (std::size_t c = 1; c < m_; ++c) {
    const std::size_t s = c - 1;
    double column = -0.0;  // P2[s]: r ascending
    for (std::size_t w = c * words; w < (c + 1) * words; ++w) {
      for (std::uint64_t bits = occupied_[w]; bits != 0; bits &= bits - 1) {
        const std::size_t k = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        const std::size_t r = k - (c << shift_) - 1;
        const double p = static_cast<double>(count_[k]) / t;
        count_[k] = 0;
        column += p;
        row_sum_[r] += p;  // P1[r]: s ascending
        cells_.push_back({static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(s), p});
      }
      occupied_[w] = 0;
    }
    column_sum_[s] = column;
  }

  // s outer, r inner, over the cells with p > 0 (the marginals of such a cell are
  // at least p, so positive too; the test stays for the letter of the rule).
  double ami = -0.0;
  for (const Cell& c : cells_) {
    const double p2 = column_sum_[c.s];
    const double p1 = row_sum_[c.r];
    if (p2 > 0.0 && p1 > 0.0) ami += std::log(c.p / (p2 * p1)) * c.p;
  }
  return ami;
}

}  // namespace histogram_ami
namespace {

// out[k] = the information at lag first + k.
void information_at_lags(const Series& y, HistogramAmiBinning binning, std::uint64_t bins, std::uint64_t first,
                         std::span<double> out) {
  std::fill(out.begin(), out.end(), kNaN);
  const std::span<const double> v = y.values();
  const std::size_t n = v.size();
  if (n < 2 || !all_finite(v) || bins >= histogram_ami::kMaxEdges) return;
  const std::span<const double> sorted =
      binning == HistogramAmiBinning::Quantiles ? y.shared().sorted() : std::span<const double>();
  const std::vector<double> e = histogram_ami::edges(histogram_ami::edge_source(v, sorted), binning, bins);
  if (e.size() < 2 || e.size() > histogram_ami::kMaxEdges) return;  // no cell, or 32-bit joint labels overflow
  std::vector<std::int32_t> labels(n);
  histogram_ami::assign_labels(v, e, labels);
  histogram_ami::JointHistogram joint(e.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (first < n && k < n - first) out[k] = joint.information(labels, first + k);
  }
}

}  // namespace

void co_histogramami(const Series& y, const HistogramAmiParams& p, std::span<double> out) {
  check(out.size() >= p.lags, "co_histogramami output span too short");
  information_at_lags(y, p.binning, p.bins, p.lag, out.first(p.lags));
}

double co_histogramami_at(const Series& y, std::uint64_t lag, HistogramAmiBinning binning, std::uint64_t bins) {
  double out = kNaN;
  information_at_lags(y, binning, bins, lag, {&out, 1});
  return out;
}

}  // namespace tessaly
