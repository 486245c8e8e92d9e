#include "catch22/sb_transitionmatrix.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "helpers/coarse_grain.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {
namespace {

double sum_of_column_variances(const Series& y) {
  const std::span<const double> given = y.given();
  const std::size_t n = given.size();
  if (!all_finite(given) || n == 0) return kNaN;
  bool constant = true;
  for (double v : given) {
    if (v != given[0]) {
      constant = false;
      break;
    }
  }
  if (constant) return kNaN;  // the series as handed over, before its own z-score

  const std::span<const double> w = y.values();
  const std::size_t tau = y.shared().autocorrelation_zero_crossing();
  // A zero step only comes from an autocorrelation that overflowed to NaN.
  if (tau == 0) return kNaN;

  const std::size_t m = (n - 1) / tau + 1;
  std::vector<double> d(m);
  for (std::size_t j = 0; j < m; ++j) d[j] = w[j * tau];

  std::vector<std::uint64_t> labels(m, 0);
  sb_coarse_grain(d, sort_nan_last(d), labels);
  // An unlabelled value has no row or column in the matrix. For finite input this
  // happens when the minimum is so large in magnitude that lowering it by 1 leaves
  // it unchanged (around 1e16 and beyond).
  for (std::uint64_t l : labels) {
    if (l < 1 || l > 3) return kNaN;
  }

  std::array<std::array<double, 3>, 3> t{};
  for (std::size_t j = 0; j + 1 < m; ++j) t[labels[j] - 1][labels[j + 1] - 1] += 1.0;
  const double transitions = static_cast<double>(m - 1);  // m = 1 gives 0/0 = NaN
  for (auto& row : t) {
    for (double& v : row) v /= transitions;
  }

  double total = -0.0;
  for (std::size_t c = 0; c < 3; ++c) total += sample_variance(std::array<double, 3>{t[0][c], t[1][c], t[2][c]});
  return total;
}

}  // namespace

void sb_transitionmatrix_3ac_sumdiagcov(const Series& y, std::span<double> out) { out[0] = sum_of_column_variances(y); }

}  // namespace tessaly
