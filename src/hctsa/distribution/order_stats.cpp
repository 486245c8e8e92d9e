#include "hctsa/distribution/order_stats.h"

#include <algorithm>
#include <cstddef>

#include "helpers/common/numeric.h"

namespace tessaly {

double quantile_of_sorted(std::span<const double> s, double p) {
  if (s.empty()) return kNaN;
  const std::size_t count = s.size();
  const double n = static_cast<double>(count);
  if (p < 0.5 / n) return s[0];
  if (p > 1.0 - 0.5 / n) return s[count - 1];
  if (std::isnan(p)) return kNaN;
  // The k-th sorted value sits at probability (k + 0.5) / n. Rounding of p * n can
  // push h a hair outside [0, n - 1] at the two thresholds; the indices are clamped.
  const double h = p * n - 0.5;
  const std::size_t lo = std::min<std::size_t>(to_unsigned_saturating(std::floor(h)), count - 1);
  const std::size_t hi = std::min<std::size_t>(to_unsigned_saturating(std::ceil(h)), count - 1);
  if (lo == hi) return s[lo];
  const double lo_r = static_cast<double>(lo);
  const double gap = static_cast<double>(hi) - lo_r;
  return s[lo] + (s[hi] - s[lo]) * (h - lo_r) / gap;
}

double median_of_sorted(std::span<const double> s) {
  const std::size_t n = s.size();
  if (n == 0) return kNaN;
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
