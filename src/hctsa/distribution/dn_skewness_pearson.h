// Pearson's second skewness coefficient as this family writes it: (3 m - median) / s,
// with 3 m, not 3 (m - median), in the numerator.
#pragma once

#include <span>

#include "hctsa/distribution/no_params.h"
#include "helpers/series.h"

namespace tessaly {

// NaN when y holds a NaN or has fewer than two values.
double dn_skewness_pearson(const Series& y);
void dn_skewness_pearson(const Series& y, const NoParams& p, std::span<double> out);

}  // namespace tessaly
