// The proportion of distinct values.
#pragma once

#include <span>

#include "hctsa/distribution/no_params.h"
#include "helpers/series.h"

namespace tessaly {

// NaN for an empty series, 1 for one value. -0.0 and +0.0 are one value; every NaN
// counts as a value of its own (the sort puts NaN last, and NaN differs from
// everything, itself included).
double dn_propunique(const Series& y);
void dn_propunique(const Series& y, const NoParams& p, std::span<double> out);

}  // namespace tessaly
