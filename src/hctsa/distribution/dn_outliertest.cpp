#include "hctsa/distribution/dn_outliertest.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "hctsa/distribution/order_stats.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {
namespace {

// Percentile r in [0, 100] of the sorted s: linear interpolation between the
// neighbours of position (r / 100) (n - 1). Indices are clamped to the series, which
// changes nothing for r in [0, 100].
double percentile(std::span<const double> s, double r) {
  const std::size_t last = s.size() - 1;
  const double f = (r / 100.0) * static_cast<double>(last);
  const double frac = f - std::trunc(f);
  if (frac == 0.0) return s[std::min<std::size_t>(to_unsigned_saturating(f), last)];
  const std::size_t i = std::min<std::size_t>(to_unsigned_saturating(std::floor(f)), last);
  return (1.0 - frac) * s[i] + frac * s[std::min(i + 1, last)];
}

}  // namespace

void dn_outliertest(const Series& y, const OutlierTestParams& p, std::span<double> out) {
  out[0] = out[1] = kNaN;
  const std::span<const double> s = y.shared().sorted();
  if (s.empty() || sorted_has_nan(s)) return;
  const double lower = percentile(s, p.percent);
  const double upper = percentile(s, 100.0 - p.percent);

  std::vector<double> kept;
  for (const double x : y.values())
    if (lower < x && x < upper) kept.push_back(x);
  if (kept.empty()) return;

  out[0] = mean_by_kind(kept, "arithmetic");
  const double variance = sample_variance(y);
  if (y.size() > 1 && variance > 0.0) out[1] = sample_std(kept) / std::sqrt(variance);
}

}  // namespace tessaly
