#include "hctsa/helpers/counted_information.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "helpers/internal_error.h"

namespace tessaly {
namespace {

// Why the estimate is within its bound of the floating-point value A.
//
// u = 2^-53, gamma(j) = j u / (1 - j u) <= 1.01 j u for the j met here. Take a cell
// with count C > 0, row sum R, column sum S and X = C T / (R S). C <= R <= T and
// C <= S <= T, so ln(C / R) lies in [-ln T, 0] and ln(T / S) in [0, ln T], and
// |ln X| <= ln T; the weights C / T sum to 1, so sum (C / T) |ln X| <= ln T.
//
// The floating-point steps of the estimator, cell by cell:
//  1. p = C / T rounded: p = (C / T)(1 + d1), |d1| <= u.
//  2. P1 sums the row's p, at most m - 1 of them nonzero (zeros add exactly), left
//     to right: P1 = (R / T)(1 + a1), |a1| <= gamma(m - 1); so P2 = (S / T)(1 + a2).
//  3. x = p / (P2 P1), two more roundings d2, d3:
//     x = X (1 + d1)(1 + d3) / ((1 + a1)(1 + a2)(1 + d2)), so ln x = ln X + b with
//     |b| <= 1.05 (2 m + 1) u. (x lies within a hair of [1 / T, T]: no underflow.)
//  4. L = log(x) by the library: |L - ln x| <= lambda |ln x|. glibc documents under
//     one ulp (2 u relative) for log and log1p; lambda = 16 u leaves a wide margin.
//  5. t = L p rounded: |t - (C / T) ln X| <= (C / T)(|ln X| ((1 + lambda)(1 + u)^2 - 1)
//     + |b| (1 + lambda)(1 + u)^2). Over all cells, by the two sums above:
//     E1 = 1.01 (ln T (lambda + 3 u) + |b|).
//  6. A sums the N <= min(T, (m - 1)^2) terms t left to right: within
//     gamma(N - 1) sum |t| <= 1.01 N u (ln T + E1) of their exact sum.
// So |A - A*| <= E1 + 1.01 N u (ln T + E1).
//
// The estimate: each step is 2^k G truncated to an integer, G = log(c + 1) +
// c log1p(1 / c), two positive terms, each within lambda of the library and 3 u of
// the other roundings (1 / c, the product, the sum), so within 24 u relative of
// F(c + 1) - F(c) <= ln(c + 1) + 1. A table entry F(c) errs by at most c times the
// step error e, so the integer D = sum F(C) - sum F(R) - sum F(S), over counts that
// each add to T, errs by at most 3 T e: D / (2^k T) is within 3 e / 2^k of A* - ln T.
// Forming fl(fl(D) / (2^k T)) + fl(log T) (2^k T is exact) adds at most
// 24 u (|D| / (2^k T) + ln T).
//
// The bound returned is twice the sum of both.
constexpr double kU = 0x1p-53;
constexpr double kLogError = 16 * kU;  // lambda

// Largest integer magnitude the fixed-point sums may reach: 2^61, with room to
// spare in an int64 for the differences.
constexpr double kFixedLimit = 0x1p61;

}  // namespace

CountedInformation::Table::Table(std::size_t n) : capacity_(n) {
  check(n < (std::size_t{1} << 32), "counted information over too many labels");
  // sum F over counts adding to n is at most F(n) = n ln n; n more covers the
  // per-entry errors. k is the largest scale that keeps that below 2^61.
  const double c = static_cast<double>(n);
  const double largest = (n > 1 ? c * std::log(c) : 0.0) + c + 1.0;
  int e = 0;
  std::frexp(largest * 1.01, &e);  // largest * 1.01 < 2^e
  scale_bits_ = std::min(61 - e, 60);
  const double unit = std::ldexp(1.0, scale_bits_);
  step_error_ = unit * 24 * kU * ((n > 1 ? std::log(c) : 0.0) + 1.0) * 1.01 + 1.0;

  step_.resize(n);
  f_.resize(n + 1);
  f_[0] = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // F(1) - F(0) = 0; beyond, ln(i + 1) + i ln(1 + 1 / i). The scaling is exact,
    // the truncation errs by less than one unit.
    const double x = static_cast<double>(i);
    const double g = i == 0 ? 0.0 : std::log(x + 1.0) + x * std::log1p(1.0 / x);
    step_[i] = static_cast<std::int64_t>(g * unit);
    f_[i + 1] = f_[i] + step_[i];
  }
  check(static_cast<double>(f_[n]) < kFixedLimit, "counted information table out of range");
}

void CountedInformation::reset(std::span<const std::int32_t> labels, std::size_t m) {
  check(labels.size() <= table_.capacity_ && m >= 2 && m <= kMaxEdges, "counted information out of range");
  labels_ = labels;
  m_ = m;
  lag_ = 0;
  row_key_.resize(labels.size());
  rows_.assign(m, 0);
  const auto top = static_cast<std::uint32_t>(m - 1);
  bool outside = false;
  for (std::size_t l = 0; l < labels.size(); ++l) {
    const std::int32_t a = labels[l];
    outside |= static_cast<std::uint32_t>(a) - 1 >= top;  // a < 1 or a > m - 1
    row_key_[l] = a * static_cast<std::int32_t>(m);
    if (!outside) ++rows_[static_cast<std::size_t>(a)];
  }
  check(!outside, "counted information of a label outside 1 ... m - 1");
  columns_ = rows_;  // lag 0: both sides are the whole series
  row_sum_ = 0;
  for (const std::uint32_t r : rows_) row_sum_ += table_.f_[r];
  column_sum_ = row_sum_;
  keys_.resize(labels.size());
  // Four copies of the matrix when it is read cell by cell and small beside the
  // pairs; the cells kept are 0 already.
  const std::size_t size = m * m;
  copies_ = 8 * size <= labels.size() ? 4 : 1;
  cells_.resize(std::max(cells_.size(), copies_ * size), 0);
}

// From lag to lag + 1, the pairs lose x1's last position and x2's first.
void CountedInformation::drop_position(std::size_t lag) {
  const std::size_t n = labels_.size();
  std::uint32_t& r = rows_[static_cast<std::size_t>(labels_[n - 1 - lag])];
  row_sum_ -= table_.step_[--r];
  std::uint32_t& s = columns_[static_cast<std::size_t>(labels_[lag])];
  column_sum_ -= table_.step_[--s];
}

namespace {

// key[l] = a[l] + c[l], four at a time (no overlap, so the compiler packs them).
void cell_keys(const std::int32_t* __restrict a, const std::int32_t* __restrict c, std::int32_t* __restrict key,
               std::size_t pairs) {
  std::size_t l = 0;
  for (; l + 4 <= pairs; l += 4) {
    key[l] = a[l] + c[l];
    key[l + 1] = a[l + 1] + c[l + 1];
    key[l + 2] = a[l + 2] + c[l + 2];
    key[l + 3] = a[l + 3] + c[l + 3];
  }
  for (; l < pairs; ++l) key[l] = a[l] + c[l];
}

}  // namespace

// The cell index of every pair first (a pass the compiler vectorises), then the
// counts in four streams of pairs. sum F(C) is the same integer in any order of
// the pairs, but on a smooth series one cell is raised many times in a row, and
// each load-increment-store of a cell waits on the one before: independent streams
// keep four such chains in flight.
std::int64_t CountedInformation::count_pairs(std::size_t lag) {
  const std::size_t pairs = labels_.size() - lag;
  cell_keys(row_key_.data(), labels_.data() + lag, keys_.data(), pairs);
  const std::int32_t* key = keys_.data();
  if (m_ * m_ <= pairs) return count_pairs_then_cells(pairs);
  const std::size_t quarter = pairs / 4;
  const std::int32_t* k0 = key;
  const std::int32_t* k1 = key + quarter;
  const std::int32_t* k2 = key + 2 * quarter;
  const std::int32_t* k3 = key + 3 * quarter;
  std::uint32_t* cell = cells_.data();
  const std::int64_t* step = table_.step_.data();
  std::int64_t sum0 = 0;
  std::int64_t sum1 = 0;
  std::int64_t sum2 = 0;
  std::int64_t sum3 = 0;
  for (std::size_t l = 0; l < quarter; ++l) {
    sum0 += step[cell[k0[l]]++];
    sum1 += step[cell[k1[l]]++];
    sum2 += step[cell[k2[l]]++];
    sum3 += step[cell[k3[l]]++];
  }
  for (std::size_t l = 4 * quarter; l < pairs; ++l) sum0 += step[cell[key[l]]++];
  // Clear what the pairs touched: the whole matrix when it is small beside them.
  const std::size_t size = m_ * m_;
  if (size <= 16 * pairs) {
    std::fill_n(cell, size, 0u);
  } else {
    for (std::size_t l = 0; l < pairs; ++l) cell[key[l]] = 0;
  }
  return (sum0 + sum1) + (sum2 + sum3);
}

// When the matrix has no more cells than there are pairs, the pairs only raise
// their cells, and sum F(C) is read cell by cell as the matrix is cleared: the same
// integer as the sum of the steps, with less work per pair. When the matrix is
// small beside the pairs (few bins: long runs of one cell), each of the four
// streams counts into its own copy, so that a run in one stream never waits on
// another stream raising the same cell; a cell's count is the sum of its copies.
// Otherwise the copies would cost more to read than they save.
std::int64_t CountedInformation::count_pairs_then_cells(std::size_t pairs) {
  const std::size_t quarter = pairs / 4;
  const std::size_t size = m_ * m_;
  const std::size_t apart = copies_ == 4 ? size : 0;
  const std::int32_t* key = keys_.data();
  std::uint32_t* c0 = cells_.data();
  std::uint32_t* c1 = c0 + apart;
  std::uint32_t* c2 = c1 + apart;
  std::uint32_t* c3 = c2 + apart;
  const std::int32_t* k0 = key;
  const std::int32_t* k1 = key + quarter;
  const std::int32_t* k2 = key + 2 * quarter;
  const std::int32_t* k3 = key + 3 * quarter;
  for (std::size_t l = 0; l < quarter; ++l) {
    ++c0[k0[l]];
    ++c1[k1[l]];
    ++c2[k2[l]];
    ++c3[k3[l]];
  }
  for (std::size_t l = 4 * quarter; l < pairs; ++l) ++c0[key[l]];
  const std::int64_t* f = table_.f_.data();
  std::int64_t sum = 0;
  if (copies_ == 4) {
    for (std::size_t k = 0; k < size; ++k) {
      sum += f[(c0[k] + c1[k]) + (c2[k] + c3[k])];
      c0[k] = c1[k] = c2[k] = c3[k] = 0;
    }
  } else {
    for (std::size_t k = 0; k < size; ++k) {
      sum += f[c0[k]];
      c0[k] = 0;
    }
  }
  return sum;
}

CountedInformation::Estimate CountedInformation::at(std::size_t lag) {
  const std::size_t n = labels_.size();
  check(lag >= lag_ && lag < n, "counted information lags out of order");
  for (; lag_ < lag; ++lag_) drop_position(lag_);

  // At lag 0 every pair is (a, a): the cells are the diagonal, C = R.
  const std::size_t pairs = n - lag;
  std::int64_t cell_sum = row_sum_;
  if (lag > 0) cell_sum = count_pairs(lag);

  const std::int64_t d = cell_sum - row_sum_ - column_sum_;
  const double t = static_cast<double>(pairs);
  const double ln_t = std::log(t);
  const double centred = static_cast<double>(d) / std::ldexp(t, table_.scale_bits_);
  const double value = centred + ln_t;

  // The bound of the comment above, with ln T rounded up.
  const double log_t = ln_t * (1 + 1e-6);
  const double m = static_cast<double>(m_);
  const double b = 1.05 * (2 * m + 1) * kU;
  const double e1 = 1.01 * (log_t * (kLogError + 3 * kU) + b);
  const double cells = std::min(t, (m - 1) * (m - 1));
  const double rounding = e1 + 1.01 * cells * kU * (log_t + e1);
  const double estimate =
      3 * table_.step_error_ / std::ldexp(1.0, table_.scale_bits_) + 24 * kU * (std::fabs(centred) + log_t);
  return {value, 2 * (rounding + estimate)};
}

}  // namespace tessaly
