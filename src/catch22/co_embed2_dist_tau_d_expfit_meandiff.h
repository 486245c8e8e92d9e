#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

// Mean absolute difference between the histogram of distances in a two-dimensional
// delay embedding (delay = first zero crossing of the autocorrelation, capped at
// n / 10) and an exponential density with the same mean. NaN for a non-finite or
// shorter-than-2 series.
void co_embed2_dist_tau_d_expfit_meandiff(const Series& y, std::span<double> out);

}  // namespace tessaly
