/*
 * Averages what remains after dropping k values from each end of the evaluation's shared sorted
 * copy; the span overload stores that mean in out[0].
 */
#include "hctsa/distribution/dn_trimmedmean.h"

#include <cmath>
#include <cstddef>

#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

double dn_trimmedmean(const Series& y, double percent) {
  const std::size_t n = y.size();
  if (n == 0) return kNaN;
  if (percent <= 0.0) return sum(y) / static_cast<double>(n);
  if (percent >= 100.0) return kNaN;
  // Dropped from each end; percent < 100 keeps k below n / 2 + 1, so 2k cannot overflow.
  const std::size_t k = to_unsigned_saturating(std::floor(static_cast<double>(n) * (percent / 100.0) * 0.5));
  if (2 * k >= n) return kNaN;
  // Example: n = 10, percent = 20 gives k = floor(10 * 0.2 * 0.5) = 1, so the mean is over s[1]
  // ... s[8], eight values.
  const std::span<const double> s = y.shared().sorted();
  return mean_by_kind(s.subspan(k, n - 2 * k), "arithmetic");
}

void dn_trimmedmean(const Series& y, const TrimmedMeanParams& p, std::span<double> out) {
  out[0] = dn_trimmedmean(y, p.percent);
}

}  // namespace tessaly
