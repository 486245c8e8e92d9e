// Automutual information of a series with its lagged copy, in nats, from a joint
// histogram whose bin edges come from the whole series in one of four ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "helpers/series.h"

namespace tessaly {

enum class HistogramAmiBinning : std::uint8_t {
  Std1,       // edges -1 ... 1, widened to the data by one extra edge on either side
  Std2,       // edges -2 ... 2, likewise
  Even,       // equal widths over the data range, 0.1 beyond it on both sides
  Quantiles,  // edges at equally spaced quantiles, the outer two 0.1 beyond them
};

struct HistogramAmiParams {
  HistogramAmiBinning binning = HistogramAmiBinning::Even;
  std::uint32_t bins = 2;
  std::uint32_t lag = 1;
  std::uint32_t lags = 1;  // out[k] is the information at lag + k, for k < lags
};

// NaN for a series holding NaN or an infinity, for n < 2, for a lag >= n and for an
// empty joint histogram.
void co_histogramami(const Series& y, const HistogramAmiParams& p, std::span<double> out);
double co_histogramami_at(const Series& y, std::uint64_t lag, HistogramAmiBinning binning, std::uint64_t bins);

// The steps of co_histogramami, shared with co_compareminami, which reuses the edges
// and labels of one bin count across all its lags.
namespace histogram_ami {

// Joint labels (a - 1) * m + c are 32-bit; more edges than this would overflow them.
inline constexpr std::size_t kMaxEdges = 46340;

// What the edges read from the whole series.
struct EdgeSource {
  double lo;                       // min y
  double hi;                       // max y
  std::span<const double> sorted;  // y ascending; read for Quantiles only
};

// The range of y (finite, non-empty) and its ascending sort.
EdgeSource edge_source(std::span<const double> y, std::span<const double> sorted);

std::vector<double> edges(const EdgeSource& y, HistogramAmiBinning binning, std::uint64_t bins);

// Exactly bin_assign(y, edges): the smallest j with y[i] < edges[j], 0 when none.
void assign_labels(std::span<const double> y, std::span<const double> edges, std::span<std::int32_t> labels);

// The same labels for a finite y, from its ascending order: `order` lists the
// positions of y by ascending value (ties in any order) and sorted[p] = y[order[p]].
// Returns whether every label is 1 or more (each value lies in [edges[0], last edge)).
bool assign_labels_in_order(std::span<const double> y, std::span<const std::uint32_t> order,
                            std::span<const double> sorted, std::span<const double> edges,
                            std::span<std::int32_t> labels);

// The joint histogram of label pairs under m edges (2 <= m <= kMaxEdges), reused
// across lags and bin counts: each call clears what it touched.
class JointHistogram {
 public:
  explicit JointHistogram(std::size_t m) { resize(m); }

  // Readies the histogram for labels under m edges.
  void resize(std::size_t m);

  // The information of the pairs (labels[l], labels[l + lag]), l < labels.size() - lag,
  // for labels in 0 ... m - 1 and lag < labels.size(). NaN when no pair lands in the
  // count matrix.
  double information(std::span<const std::int32_t> labels, std::size_t lag);

 private:
  struct Cell {
    std::uint32_t r;
    std::uint32_t s;
    double p;
  };

  std::size_t m_ = 0;
  unsigned shift_ = 0;  // the pair (a, c) is counted at (c << shift_) + a
  std::vector<std::uint32_t> count_;
  std::vector<std::uint64_t> occupied_;  // one bit per entry of count_
  std::vector<double> row_sum_;          // P1, by label of x1 minus 1
  std::vector<double> column_sum_;       // P2, by label of x2 minus 1
  std::vector<Cell> cells_;              // occupied cells, s outer and r inner
};

}  // namespace histogram_ami
}  // namespace tessaly
