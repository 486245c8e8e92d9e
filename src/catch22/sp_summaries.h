// Summaries of the rectangular-window periodogram.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

// Two outputs from one spectrum: out[0] "area_5_1" (power in the lowest fifth of
// the frequencies), out[1] "centroid" (angular frequency below which half the power
// lies). NaN for a non-finite or shorter-than-2 series; 0 for an infinite spectrum.
void sp_summaries_welch_rect(const Series& y, std::span<double> out);

}  // namespace tessaly
