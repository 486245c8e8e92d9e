/*
 * Measures tail spread as quantiles of |y - mean| scaled by the population standard deviation. The
 * single-threshold overload wraps th in a one-element span and calls the multi-threshold one.
 */
#include "hctsa/distribution/dn_pleft.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "hctsa/distribution/order_stats.h"
#include "hctsa/distribution/population_std.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

double dn_pleft(std::span<const double> y, double th) {
  const double thresholds[] = {th};
  double out = kNaN;
  dn_pleft(y, PleftParams{thresholds}, std::span<double>(&out, 1));
  return out;
}

void dn_pleft(std::span<const double> y, const PleftParams& p, std::span<double> out) {
  const double c = mean_by_kind(y, "arithmetic");
  std::vector<double> d(y.size());
  for (std::size_t i = 0; i < y.size(); ++i) d[i] = std::fabs(y[i] - c);
  // quantile(d, .) is NaN when d holds a NaN (y held one, or inf - inf) or is empty.
  const bool undefined = d.empty() || has_nan(d);
  // quantile_of_sorted reads ascending input, so the deviations are sorted here once for all
  // thresholds; the sort is skipped when every output will be NaN.
  if (!undefined) std::stable_sort(d.begin(), d.end());
  const double spread = population_std(y);
  for (std::size_t i = 0; i < p.thresholds.size(); ++i)
    out[i] = (undefined ? kNaN : quantile_of_sorted(d, 1.0 - p.thresholds[i])) / spread;
}

}  // namespace tessaly
