#include "hctsa/helpers/bf_point_of_crossing.h"

#include <cstddef>
#include <vector>

#include "hctsa/correlation/co_autocorr.h"

namespace tessaly {

Crossing point_of_crossing(std::span<const double> acf, double threshold) {
  const std::size_t n = acf.size();
  if (n == 0) return {0, 0.0};
  // From above the threshold, look for the first value below it; otherwise (at or
  // below it, or NaN) for the first value above it. A NaN never ends the search, and
  // index 0 never qualifies.
  const bool from_above = acf[0] > threshold;
  std::size_t i = 1;
  while (i < n && !(from_above ? acf[i] < threshold : acf[i] > threshold)) ++i;
  if (i == n) return {n, static_cast<double>(n)};
  const double before = acf[i - 1];
  return {i, static_cast<double>(i - 1) + (threshold - before) / (acf[i] - before)};
}

Crossing bf_point_of_crossing(std::span<const double> y, double threshold) {
  const std::vector<double> acf = co_autocorr(y);
  return point_of_crossing(acf, threshold);
}

}  // namespace tessaly
