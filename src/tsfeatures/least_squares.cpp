#include "tsfeatures/least_squares.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "helpers/lanes.h"

namespace tessaly {

namespace {

// out[j] = sum over t of a[t] * b[j][t], left to right from -0.0, for the 2 * Pairs
// columns b[0 ...]: two columns to a vector, each lane adding in the scalar order
// of its own sum, and all of them in one pass over the rows.
template <std::size_t Pairs>
void dot_pairs(const double* a, const double* const* b, std::size_t rows, double* out) {
  const double* col[2 * Pairs];
  for (std::size_t j = 0; j < 2 * Pairs; ++j) col[j] = b[j];
  Lanes acc[Pairs];
  for (Lanes& v : acc) v = both_lanes(-0.0);
  for (std::size_t t = 0; t < rows; ++t) {
    const Lanes at = both_lanes(a[t]);
#pragma GCC unroll 4
    for (std::size_t p = 0; p < Pairs; ++p) acc[p] += at * Lanes{col[2 * p][t], col[2 * p + 1][t]};
  }
  for (std::size_t p = 0; p < Pairs; ++p) {
    out[2 * p] = acc[p][0];
    out[2 * p + 1] = acc[p][1];
  }
}

// out[j] = dot(a, b[j]) for j < count.
void dots(const double* a, const double* const* b, std::size_t count, std::size_t rows, double* out) {
  std::size_t j = 0;
  for (; j + 8 <= count; j += 8) dot_pairs<4>(a, b + j, rows, out + j);
  if (count - j >= 6) {
    dot_pairs<3>(a, b + j, rows, out + j);
    j += 6;
  } else if (count - j >= 4) {
    dot_pairs<2>(a, b + j, rows, out + j);
    j += 4;
  } else if (count - j >= 2) {
    dot_pairs<1>(a, b + j, rows, out + j);
    j += 2;
  }
  if (j < count) {
    double s = -0.0;
    for (std::size_t t = 0; t < rows; ++t) s += a[t] * b[j][t];
    out[j] = s;
  }
}

}  // namespace

std::vector<double> normal_equations(std::span<const std::span<const double>> columns,
                                     std::span<const double> response) {
  const std::size_t k = columns.size();
  for (const auto& col : columns)
    if (col.size() != response.size()) throw std::invalid_argument("least_squares: column length mismatch");
  const std::size_t width = k + 1;
  if (k != 0 && width > std::numeric_limits<std::size_t>::max() / sizeof(double) / k) throw std::bad_alloc();
  std::vector<double> aug(k * width);
  // Column i against columns i ... k - 1 and the response, several sums to a pass.
  // X_i . X_j and X_j . X_i multiply the same pairs in the same order, so the
  // lower triangle is a copy of the upper one, bit for bit.
  std::vector<const double*> cols(width);
  for (std::size_t j = 0; j < k; ++j) cols[j] = columns[j].data();
  cols[k] = response.data();
  std::vector<double> row(width);
  for (std::size_t i = 0; i < k; ++i) {
    dots(cols[i], cols.data() + i, width - i, response.size(), row.data());
    for (std::size_t j = i; j < k; ++j) {
      aug[i * width + j] = row[j - i];
      aug[j * width + i] = row[j - i];
    }
    aug[i * width + k] = row[k - i];
  }
  return aug;
}

Expected<LeastSquaresFit> least_squares(std::span<const std::span<const double>> columns,
                                        std::span<const double> response) {
  const std::size_t k = columns.size();
  const std::size_t rows = response.size();
  if (k == 0 || rows == 0) throw std::invalid_argument("least_squares: empty system");

  std::vector<double> aug = normal_equations(columns, response);
  const std::size_t width = k + 1;
  auto at = [&](std::size_t i, std::size_t j) -> double& { return aug[i * width + j]; };

  for (std::size_t c = 0; c < k; ++c) {
    // First row holding the largest magnitude; later rows win only when strictly larger.
    std::size_t pivot = c;
    double best = std::fabs(at(c, c));
    for (std::size_t r = c + 1; r < k; ++r) {
      const double mag = std::fabs(at(r, c));
      if (mag > best) {
        best = mag;
        pivot = r;
      }
    }
    if (pivot != c)
      for (std::size_t j = 0; j < width; ++j) std::swap(at(c, j), at(pivot, j));
    if (std::fabs(at(c, c)) < kSingularPivot) return Error{"Singular matrix"};
    for (std::size_t r = c + 1; r < k; ++r) {
      const double f = at(r, c) / at(c, c);
      for (std::size_t j = c; j < width; ++j) at(r, j) = at(r, j) - f * at(c, j);
    }
  }

  // Back substitution; the known terms are subtracted one at a time in increasing j.
  std::vector<double> beta(k);
  for (std::size_t i = k; i-- > 0;) {
    double acc = at(i, k);
    for (std::size_t j = i + 1; j < k; ++j) acc = acc - at(i, j) * beta[j];
    beta[i] = acc / at(i, i);
  }

  // Two rows to a vector, each lane forming its fitted value in the scalar order.
  std::vector<double> residuals(rows);
  std::size_t t = 0;
  for (; t + 2 <= rows; t += 2) {
    Lanes fitted = both_lanes(-0.0);
    for (std::size_t i = 0; i < k; ++i) fitted += load_lanes(columns[i].data() + t) * both_lanes(beta[i]);
    store_lanes(residuals.data() + t, load_lanes(response.data() + t) - fitted);
  }
  for (; t < rows; ++t) {
    double fitted = -0.0;
    for (std::size_t i = 0; i < k; ++i) fitted += columns[i][t] * beta[i];
    residuals[t] = response[t] - fitted;
  }
  double ssr = -0.0;
  for (const double r : residuals) ssr += r * r;
  return LeastSquaresFit{std::move(beta), std::move(residuals), ssr};
}

}  // namespace tessaly
