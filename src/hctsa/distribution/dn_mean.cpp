/*
 * Sends each MeanKind to its helper: the four moment-style means go to mean_by_kind by name, and
 * the three order statistics go to of_sorted with a function that reads sorted values; the params
 * overload writes out[0].
 */
#include "hctsa/distribution/dn_mean.h"

#include "hctsa/distribution/order_stats.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

double dn_mean(const Series& y, MeanKind kind) {
  switch (kind) {
    case MeanKind::Arithmetic: return mean_by_kind(y, "arithmetic");
    case MeanKind::Harmonic: return mean_by_kind(y, "harmonic");
    case MeanKind::Geometric: return mean_by_kind(y, "geometric");
    case MeanKind::Rms: return mean_by_kind(y, "rms");
    // The order statistics read the evaluation's one sorted copy.
    case MeanKind::Midhinge: return of_sorted(y, midhinge_of_sorted);
    case MeanKind::Iqm: return of_sorted(y, interquartile_mean_of_sorted);
    case MeanKind::Median: return of_sorted(y, median_of_sorted);
  }
  // Reached only for a value outside the enumerators, which then gives NaN.
  return kNaN;
}

void dn_mean(const Series& y, const MeanParams& p, std::span<double> out) { out[0] = dn_mean(y, p.kind); }

}  // namespace tessaly
