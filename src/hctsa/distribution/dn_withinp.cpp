/*
 * Counts the values lying between centre - p * spread and centre + p * spread, then divides by the
 * series length. The centre and spread are the arithmetic mean with the population standard
 * deviation, or the median of the shared sorted copy with 1.35 interquartile ranges.
 */
#include "hctsa/distribution/dn_withinp.h"

#include <cstddef>

#include "hctsa/distribution/interquartile_range.h"
#include "hctsa/distribution/order_stats.h"
#include "hctsa/distribution/population_std.h"
#include "helpers/stats.h"

namespace tessaly {

namespace {
constexpr double kIqrToSigma = 1.35;
}  // namespace

double dn_withinp(const Series& y, double p, Centre centre) {
  const std::span<const double> v = y.values();
  const bool by_mean = centre == Centre::Mean;
  const double mu = by_mean ? mean_by_kind(v, "arithmetic") : of_sorted(y, median_of_sorted);
  const double sig = by_mean ? population_std(v) : kIqrToSigma * interquartile_range(y);
  const double lo = mu - p * sig;
  const double hi = mu + p * sig;
  // A NaN bound fails both comparisons, so a NaN centre or spread leaves the count at 0.
  std::size_t inside = 0;
  for (const double x : v)
    if (lo <= x && x <= hi) ++inside;
  // An empty series gives 0 / 0 here.
  return static_cast<double>(inside) / static_cast<double>(v.size());
}

void dn_withinp(const Series& y, const WithinpParams& p, std::span<double> out) {
  out[0] = dn_withinp(y, p.p, p.centre);
}

}  // namespace tessaly
