/*
 * Turns r = s / m into a Goh or Kim burstiness score; the params overload writes it to out[0].
 */
#include "hctsa/distribution/dn_burstiness.h"

#include <cmath>

#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

double dn_burstiness(std::span<const double> y, BurstinessKind kind) {
  if (has_nan(y)) return kNaN;
  const double r = sample_std(y) / mean_by_kind(y, "arithmetic");
  switch (kind) {
    case BurstinessKind::Goh: return (r - 1.0) / (r + 1.0);
    case BurstinessKind::Kim: {
      // Kim's form depends on the length n: with n = 3, a = 2 and b ≈ 1.414, so r = 1 gives (2 -
      // 1.414) / (0 + 1.414) ≈ 0.41.
      const double n = static_cast<double>(y.size());
      const double a = std::sqrt(n + 1.0);
      const double b = std::sqrt(n - 1.0);
      return (a * r - b) / ((a - 2.0) * r + b);
    }
  }
  return kNaN;
}

void dn_burstiness(std::span<const double> y, const BurstinessParams& p, std::span<double> out) {
  out[0] = dn_burstiness(y, p.kind);
}

}  // namespace tessaly
