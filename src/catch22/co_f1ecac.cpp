#include "catch22/co_f1ecac.h"

#include <cstddef>

#include "helpers/numeric.h"

namespace tessaly {
namespace {

double first_1e_crossing(const Series& y) {
  const std::size_t n = y.given().size();
  if (!all_finite(y.given()) || n < 2) return 0.0;
  // The sequence is made only as far as the search reads it (it holds 2n or more
  // entries, so every k below n is there once asked for).
  std::span<const double> c = y.shared().autocorrelations(16);
  constexpr double kInvE = 0.36787944117144233;
  for (std::size_t k = 1; k + 2 <= n; ++k) {
    if (k >= c.size()) c = y.shared().autocorrelations(4 * k);
    if (c[k] < kInvE) {
      return static_cast<double>(k - 1) + (kInvE - c[k - 1]) / (c[k] - c[k - 1]);
    }
  }
  return static_cast<double>(n);
}

}  // namespace

void co_f1ecac(const Series& y, std::span<double> out) { out[0] = first_1e_crossing(y); }

}  // namespace tessaly
