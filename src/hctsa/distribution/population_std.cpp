/*
 * Takes the square root of the mean squared deviation from the arithmetic mean.
 */
#include "hctsa/distribution/population_std.h"

#include <cmath>

#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

double population_std(std::span<const double> y) {
  if (has_nan(y) || y.empty()) return kNaN;
  const double m = mean_by_kind(y, "arithmetic");
  double total = -0.0;
  for (const double x : y) {
    const double d = x - m;
    total += d * d;
  }
  // Example: for 1 and 3 the mean is 2, the squares sum to 2, and sqrt(2 / 2) = 1.
  return std::sqrt(total / static_cast<double>(y.size()));
}

}  // namespace tessaly
