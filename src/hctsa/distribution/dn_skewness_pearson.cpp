/*
 * Computes (3 m - median) / s with the median taken from the shared sorted copy; the params
 * overload writes out[0].
 */
#include "hctsa/distribution/dn_skewness_pearson.h"

#include "hctsa/distribution/order_stats.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

double dn_skewness_pearson(const Series& y) {
  // Fewer than two values give NaN before any statistic is computed.
  if (y.size() < 2) return kNaN;
  const double m = mean_by_kind(y, "arithmetic");
  return (m * 3.0 - of_sorted(y, median_of_sorted)) / sample_std(y);
}

void dn_skewness_pearson(const Series& y, const NoParams&, std::span<double> out) { out[0] = dn_skewness_pearson(y); }

}  // namespace tessaly
