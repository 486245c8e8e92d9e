// The share of values inside a band of half-width p spreads around the centre: the
// mean and population standard deviation, or the median and 1.35 interquartile
// ranges. Both ends of the band are included.
#pragma once

#include <span>

#include "hctsa/distribution/dn_absolute_deviation.h"
#include "helpers/series.h"

namespace tessaly {

struct WithinpParams {
  double p = 1.0;
  Centre centre = Centre::Mean;
};

// A series holding a NaN has no band and gives 0; an empty series gives NaN.
double dn_withinp(const Series& y, double p, Centre centre);
void dn_withinp(const Series& y, const WithinpParams& p, std::span<double> out);

}  // namespace tessaly
