/*
 * Measures spread as the average distance from a centre, either the mean distance from the mean or
 * the median distance from the median; the params overload writes it to out[0].
 */
#include "hctsa/distribution/dn_absolute_deviation.h"

#include <cmath>
#include <vector>

#include "hctsa/distribution/order_stats.h"
#include "helpers/stats.h"

namespace tessaly {

double dn_absolute_deviation(const Series& y, Centre kind) {
  const std::span<const double> v = y.values();
  const double c = kind == Centre::Mean ? mean_by_kind(v, "arithmetic") : of_sorted(y, median_of_sorted);
  std::vector<double> d(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) d[i] = std::fabs(v[i] - c);
  // The deviations are a fresh vector, not a Series, so their median comes from series_median
  // rather than from the shared sorted copy.
  return kind == Centre::Mean ? mean_by_kind(d, "arithmetic") : series_median(d);
}

void dn_absolute_deviation(const Series& y, const AbsoluteDeviationParams& p, std::span<double> out) {
  out[0] = dn_absolute_deviation(y, p.kind);
}

}  // namespace tessaly
