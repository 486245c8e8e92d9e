// Bowley's quartile skewness: (q1 + q3 - 2 q2) / (q3 - q1), with q(p) the quantile.
#pragma once

#include <span>

#include "hctsa/distribution/no_params.h"
#include "helpers/series.h"

namespace tessaly {

// NaN when y holds a NaN or is empty.
double dn_skewness_bowley(const Series& y);
void dn_skewness_bowley(const Series& y, const NoParams& p, std::span<double> out);

}  // namespace tessaly
