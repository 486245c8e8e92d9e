/*
 * Computes the median, midhinge and interquartile mean directly from an ascending span, so no sort
 * is repeated.
 */
#include "hctsa/distribution/order_stats.h"

#include <algorithm>
#include <cstddef>

#include "helpers/numeric.h"

namespace tessaly {

double median_of_sorted(std::span<const double> s) {
  const std::size_t n = s.size();
  if (n == 0) return kNaN;
  // For n = 4 the median averages s[1] and s[2].
  if (n % 2 == 1) return s[n / 2];
  return (s[n / 2 - 1] + s[n / 2]) * 0.5;
}

double midhinge_of_sorted(std::span<const double> s) {
  if (s.empty()) return kNaN;
  return (quantile_of_sorted(s, 0.75) + quantile_of_sorted(s, 0.25)) * 0.5;
}

double interquartile_mean_of_sorted(std::span<const double> s) {
  if (s.empty()) return kNaN;
  const double n = static_cast<double>(s.size());
  // Both bounds are elements of s, so the loop below selects at least those values.
  const double lo = s[to_unsigned_saturating(0.25 * n)];
  const double hi = s[to_unsigned_saturating(0.75 * n)];
  // Every copy of a boundary value counts: the selection is by value, in sorted order.
  double total = -0.0;
  std::size_t count = 0;
  for (const double v : s) {
    if (lo <= v && v <= hi) {
      total += v;
      ++count;
    }
  }
  if (count == 0) return kNaN;
  return total / static_cast<double>(count);
}

}  // namespace tessaly
