#include "catch22/in_automutualinfostats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "helpers/autocorrelation.h"
#include "helpers/numeric.h"

namespace tessaly {

namespace {

constexpr std::uint64_t kMaxLag = 40;

double first_minimum_of_ami(const Series& y) {
  const std::size_t n = y.given().size();
  if (!all_finite(y.given()) || n < 2) return kNaN;
  const std::span<const double> w = y.values();

  const std::uint64_t half = to_unsigned_saturating(std::ceil(static_cast<double>(n) * 0.5));
  const std::size_t lags = static_cast<std::size_t>(std::min(kMaxLag, half));
  std::vector<double> ami(lags);
  for (std::size_t k = 1; k <= lags; ++k) {
    const double r = lagged_correlation(w, k);
    ami[k - 1] = -0.5 * std::log(1.0 - r * r);
  }
  return static_cast<double>(first_interior_minimum(ami, lags));
}

}  // namespace

void in_automutualinfostats_40_gaussian_fmmi(const Series& y, std::span<double> out) {
  out[0] = first_minimum_of_ami(y);
}

}  // namespace tessaly
