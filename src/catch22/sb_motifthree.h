#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

// Sum of the entropies of the two-letter words of the tertile-coarse-grained
// series, each word frequency divided by n - 1. NaN for a non-finite series or
// n < 2.
void sb_motifthree_quantile_hh(const Series& y, std::span<double> out);

}  // namespace tessaly
