#include "catchamouse16/in_automutualinfostats_diff.h"

#include <cmath>

#include "helpers/autocorrelation.h"
#include "helpers/numeric.h"

namespace tessaly {

namespace {

constexpr std::uint64_t kLag = 8;
constexpr double kMinHalfLength = 7.0;

double ami8_of_differences(const Series& y) {
  if (has_nan(y.given())) return kNaN;
  // Half the length of the differences, on reals (m = 0 must not wrap around).
  const double half = std::ceil((static_cast<double>(y.values().size()) - 1.0) * 0.5);
  if (half < kMinHalfLength) return kNaN;
  const double r = lagged_correlation(y.shared().differences(), kLag);
  return -0.5 * std::log(1.0 - r * r);
}

}  // namespace

void in_automutualinfostats_diff_20_gaussian_ami8(const Series& y, std::span<double> out) {
  out[0] = ami8_of_differences(y);
}

}  // namespace tessaly
