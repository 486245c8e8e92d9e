#include "hctsa/correlation/co_histogramami.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "helpers/common/internal_error.h"
#include "helpers/common/numeric.h"
#include "helpers/common/stats.h"

namespace tessaly {
namespace histogram_ami {
namespace {

struct Range {
  double lo;
  double hi;
};

Range range_of(std::span<const double> y) {
  Range r{y[0], y[0]};
  for (double v : y) {
    if (v < r.lo) r.lo = v;
    if (v > r.hi) r.hi = v;
  }
  return r;
}

// quantile(y, p) on y already sorted, so that the b + 1 edges of a bin count share
// one sort. Same arithmetic as quantile, step for step.
double quantile_of_sorted(std::span<const double> s, double p) {
  const std::size_t count = s.size();
  const double n = static_cast<double>(count);
  if (p < 0.5 / n) return s[0];
  if (p > 1.0 - 0.5 / n) return s[count - 1];
  if (std::isnan(p)) return kNaN;
  const double h = p * n - 0.5;
  const std::size_t lo = std::min(to_unsigned_saturating(std::floor(h)), count - 1);
  const std::size_t hi = std::min(to_unsigned_saturating(std::ceil(h)), count - 1);
  if (lo == hi) return s[lo];
  const double lo_r = static_cast<double>(lo);
  const double gap = static_cast<double>(hi) - lo_r;
  return s[lo] + (s[hi] - s[lo]) * (h - lo_r) / gap;
}

// linspace(-t, t, b + 1), with min y - 0.1 in front when min y < -t and max y + 0.1
// behind when max y > t.
std::vector<double> standard_edges(std::span<const double> y, double t, std::uint64_t bins) {
  std::vector<double> e = linspace(-t, t, bins + 1);
  const Range r = range_of(y);
  if (r.lo < -t) e.insert(e.begin(), r.lo - 0.1);
  if (r.hi > t) e.push_back(r.hi + 0.1);
  return e;
}

}  // namespace

std::vector<double> edges(std::span<const double> y, std::span<const double> sorted, HistogramAmiBinning binning,
                          std::uint64_t bins) {
  check(bins < kMaxEdges, "histogram bin count out of range");
  switch (binning) {
    case HistogramAmiBinning::Std1: return standard_edges(y, 1.0, bins);
    case HistogramAmiBinning::Std2: return standard_edges(y, 2.0, bins);
    case HistogramAmiBinning::Even: {
      const Range r = range_of(y);
      std::vector<double> e = linspace(r.lo, r.hi, bins + 1);
      e.front() -= 0.1;
      e.back() += 0.1;
      return e;
    }
    case HistogramAmiBinning::Quantiles: {
      const std::vector<double> p = linspace(0.0, 1.0, bins + 1);
      std::vector<double> e;
      e.reserve(p.size());
      for (double q : p) e.push_back(quantile_of_sorted(sorted, q));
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
  // Anything else (an edge out of order, a NaN edge) takes the scan.
  bool ascending = true;
  for (std::size_t j = 1; j < edges.size(); ++j) ascending = ascending && edges[j - 1] <= edges[j];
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

// Cell C[r][s] (r = label of x1 minus 1, s = label of x2 minus 1) lives at
// s * stride_ + r: column by column, each column a whole number of 64-bit words
// of the occupancy bitmap, so that the bitmap lists occupied cells in the order
// the sums need (s outer, r inner). The dropped slot sits just past the matrix.
JointHistogram::JointHistogram(std::size_t m) : m_(m) {
  check(m >= 2 && m <= kMaxEdges, "joint histogram edge count out of range");
  words_ = (m - 2) / 64 + 1;
  stride_ = static_cast<std::uint32_t>(words_ * 64);
  dropped_ = static_cast<std::uint32_t>((m - 1) * stride_);
  count_.assign(dropped_ + 1, 0);
  occupied_.assign((m - 1) * words_ + 1, 0);
  row_sum_.resize(m - 1);
  column_sum_.resize(m - 1);
}

double JointHistogram::information(std::span<const std::int32_t> labels, std::size_t lag) {
  check(lag < labels.size(), "lag beyond the series");
  const std::size_t pairs = labels.size() - lag;
  const std::int32_t* x1 = labels.data();
  const std::int32_t* x2 = labels.data() + lag;
  // count_by_edges of the joint label J = (a - 1) * m + c over the edges 1 ... m^2
  // counts J at index max(J, 1) - 1, and C[r][s] is index r * m + s for s < m - 1.
  // Worked through the labels a, c in 0 ... m - 1 that gives C[a - 1][c - 1] when
  // both are at least 1, C[0][0] when a = 0 or (a, c) = (1, 0) (J <= 1), and no
  // cell when a >= 2 and c = 0 (index r * m + m - 1, the dropped column).
  for (std::size_t l = 0; l < pairs; ++l) {
    const std::int32_t a = x1[l];
    const std::int32_t c = x2[l];
    std::uint32_t k = 0;
    if (a >= 1 && c >= 1) {
      k = static_cast<std::uint32_t>(c - 1) * stride_ + static_cast<std::uint32_t>(a - 1);
    } else if (a >= 2) {
      k = dropped_;
    }
    ++count_[k];
    occupied_[k >> 6] |= std::uint64_t{1} << (k & 63);
  }
  const std::size_t total = pairs - count_[dropped_];
  count_[dropped_] = 0;
  occupied_[dropped_ >> 6] = 0;
  if (total == 0) return kNaN;  // every pair dropped: the matrix is empty

  // Marginals over the occupied cells only: a zero cell adds +0, which changes a
  // sum at most in the sign of a zero, and a zero marginal is never used.
  const double t = static_cast<double>(total);
  std::fill(row_sum_.begin(), row_sum_.end(), -0.0);
  std::fill(column_sum_.begin(), column_sum_.end(), -0.0);
  cells_.clear();
  for (std::size_t s = 0; s + 1 < m_; ++s) {
    for (std::size_t w = s * words_; w < (s + 1) * words_; ++w) {
      for (std::uint64_t bits = occupied_[w]; bits != 0; bits &= bits - 1) {
        const std::uint32_t k = static_cast<std::uint32_t>(w * 64) + static_cast<std::uint32_t>(std::countr_zero(bits));
        const std::uint32_t r = k - static_cast<std::uint32_t>(s) * stride_;
        const double p = static_cast<double>(count_[k]) / t;
        count_[k] = 0;
        column_sum_[s] += p;  // P2[s]: r ascending
        row_sum_[r] += p;     // P1[r]: s ascending
        cells_.push_back({r, static_cast<std::uint32_t>(s), p});
      }
      occupied_[w] = 0;
    }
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
  const std::vector<double> e = histogram_ami::edges(v, sorted, binning, bins);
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
