/*
 * Writes one quantile per requested probability, each read by quantile_of_sorted from the series'
 * sorted copy through of_sorted.
 */
#include "hctsa/distribution/dn_quantile.h"

#include "hctsa/distribution/order_stats.h"

namespace tessaly {

void dn_quantile(const Series& y, const QuantileParams& p, std::span<double> out) {
  for (std::size_t i = 0; i < p.probabilities.size(); ++i)
    out[i] = of_sorted(y, [q = p.probabilities[i]](std::span<const double> s) { return quantile_of_sorted(s, q); });
}

}  // namespace tessaly
