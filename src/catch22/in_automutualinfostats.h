#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

// First interior minimum of the Gaussian automutual information -0.5 ln(1 - r^2)
// over lags 1 ... min(40, ceil(n / 2)), that bound when there is none. NaN for a
// non-finite or shorter-than-2 series. An integer returned as double.
void in_automutualinfostats_40_gaussian_fmmi(const Series& y, std::span<double> out);

}  // namespace tessaly
