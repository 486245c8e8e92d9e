/*
 * Tertile-coarse-grains the series using its shared sorted copy, counts each pair of adjacent
 * labels in a 3x3 table, and returns the summed entropy terms of those pair frequencies, which the
 * entry point writes to out[0].
 */
#include "catch22/sb_motifthree.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "helpers/coarse_grain.h"
#include "helpers/numeric.h"

namespace tessaly {

namespace {

double motif_entropy(const Series& y) {
  const std::size_t n = y.given().size();
  if (!all_finite(y.given()) || n < 2) return kNaN;

  std::vector<std::uint64_t> labels(n, 0);
  sb_coarse_grain(y.values(), y.shared().sorted(), labels);

  // Word (i, j) at every position k < n - 1 that has a successor; unlabelled
  // positions (label 0) start or end no word.
  std::array<std::array<std::int64_t, 3>, 3> count{};
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const std::uint64_t a = labels[k];
    const std::uint64_t b = labels[k + 1];
    if (a >= 1 && a <= 3 && b >= 1 && b <= 3) ++count[a - 1][b - 1];
  }

  // A pair with an unlabelled end is skipped but still counted in n - 1, so the nine frequencies
  // may sum to less than 1.
  const double denom = static_cast<double>(n) - 1.0;
  double hh = 0.0;
  for (std::size_t i = 0; i < 3; ++i) {
    double row = -0.0;
    for (std::size_t j = 0; j < 3; ++j) {
      const double p = static_cast<double>(count[i][j]) / denom;
      if (p > 0.0) row += p * std::log(p);
    }
    hh -= row;
  }
  return hh;
}

}  // namespace

void sb_motifthree_quantile_hh(const Series& y, std::span<double> out) { out[0] = motif_entropy(y); }

}  // namespace tessaly
