// Dominant period from the autocovariance of the spline-detrended series.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

// Position (lag minus one) of the first autocovariance peak that follows a trough,
// is non-negative and rises at least 0.01 above that trough; 0 when none does or
// the series holds a non-finite value. Always an integer.
void pd_periodicitywang_th0_01(const Series& y, std::span<double> out);

}  // namespace tessaly
