#include "tsfeatures/crossing_points.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

namespace {

// series_median(y) up to the sign of a zero result, which no comparison below
// can see: the middle values by selection rather than by a whole sort. Without NaN
// the k-th smallest value is the same number however ties are ordered.
double median_to_compare(std::span<const double> y) {
  if (has_nan(y)) return kNaN;
  std::vector<double> s(y.begin(), y.end());
  const std::size_t mid = s.size() / 2;
  const auto at = s.begin() + static_cast<std::ptrdiff_t>(mid);
  std::nth_element(s.begin(), at, s.end());
  if (s.size() % 2 == 1) return *at;
  return (*std::max_element(s.begin(), at) + *at) * 0.5;
}

double count_crossings(std::span<const double> y) {
  const std::size_t n = y.size();
  if (n < 2) return 0.0;
  const double m = median_to_compare(y);
  std::vector<bool> below(n);
  for (std::size_t i = 0; i < n; ++i) below[i] = y[i] <= m;
  std::size_t count = 0;
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (below[i] != below[i + 1]) ++count;
  return static_cast<double>(count);
}

}  // namespace

void crossing_points(std::span<const double> y, std::span<double> out) { out[0] = count_crossings(y); }

}  // namespace tessaly
