// The histogram automutual information from exact integer counts, with a bound on
// its distance from the value that the estimator's floating-point steps give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessaly {

// Over labels in 1 ... m - 1 (no 0 label, so every pair (a, c) is counted in cell
// (a - 1, c - 1) of the count matrix, nothing folded or dropped), the information at
// a lag is, with T the number of pairs, C the cell counts, R and S the row and
// column sums and F(c) = c ln c,
//
//   A* = sum over cells of (C / T) ln(C T / (R S))
//      = ln T + (sum F(C) - sum F(R) - sum F(S)) / T.
//
// F is tabulated in fixed point (integers, 2^-k units), so the three sums are exact
// integer sums: sum F(C) accumulates F(c + 1) - F(c) as each pair raises its cell
// from c, and the row and column sums change by one table step per lag, as the
// first and last positions leave the pairs. No logarithm per cell.
//
// at() returns that value with a bound B such that |value - A| <= B, where A is the
// information co_histogramami computes in floating point (the rounding of the
// divisions, the marginal sums, the logarithms, the products and the sum; the proof
// is in the .cpp). Consumers that only need the sign of a difference of two such
// values decide it from the estimates when the gap exceeds both bounds.
class CountedInformation {
 public:
  struct Estimate {
    double value;
    double bound;
  };

  // F(c) in fixed point for counts up to n; read-only once made, so one table
  // serves any number of counts at once.
  class Table {
   public:
    explicit Table(std::size_t n);
    std::int64_t f(std::size_t c) const { return f_[c]; }  // F(c) in units of 2^-scale_bits()
    int scale_bits() const { return scale_bits_; }

   private:
    friend class CountedInformation;
    std::size_t capacity_;
    int scale_bits_;                  // k: entries are units of 2^-k
    double step_error_;               // bound on |step_[c] - 2^k (F(c + 1) - F(c))|, in units
    std::vector<std::int64_t> step_;  // F(c + 1) - F(c), c < capacity
    std::vector<std::int64_t> f_;     // F(c) = the sum of the steps below c, c <= capacity
  };

  // Keeps a reference to the table, which must outlive the counts.
  explicit CountedInformation(const Table& table) : table_(table) {}

  // Readies the counts for labels in 1 ... m - 1 under 2 <= m <= kMaxEdges edges
  // (a dense m * m count matrix); keeps a view of them. At most as many labels as
  // the table was made for.
  void reset(std::span<const std::int32_t> labels, std::size_t m);

  // The information of the pairs (labels[l], labels[l + lag]); lags in increasing
  // order after each reset, each below the number of labels.
  Estimate at(std::size_t lag);

  static constexpr std::size_t kMaxEdges = 1024;

 private:
  void drop_position(std::size_t lag);
  std::int64_t count_pairs(std::size_t lag);  // sum F(C) over the pairs at a lag > 0
  std::int64_t count_pairs_then_cells(std::size_t pairs);

  const Table& table_;
  std::span<const std::int32_t> labels_;
  std::size_t m_ = 0;
  std::size_t lag_ = 0;                 // lag of the marginals below
  std::vector<std::int32_t> row_key_;   // labels[l] * m: the row part of a cell index
  std::vector<std::uint32_t> rows_;     // R by label of x1
  std::vector<std::uint32_t> columns_;  // S by label of x2
  std::int64_t row_sum_ = 0;            // sum F(R)
  std::int64_t column_sum_ = 0;         // sum F(S)
  std::vector<std::int32_t> keys_;      // cell index of each pair at the current lag
  std::size_t copies_ = 1;              // copies of the matrix when read cell by cell: 1 or 4
  std::vector<std::uint32_t> cells_;    // C at a * m + c, in copies_ copies; all 0 between calls
};

}  // namespace tessaly
