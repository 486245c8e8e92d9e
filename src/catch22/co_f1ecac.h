#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

// First lag at which the autocorrelation drops below 1/e, linearly interpolated
// between the two neighbouring lags; n when it never does. 0.0 for a non-finite or
// shorter-than-2 series.
void co_f1ecac(const Series& y, std::span<double> out);

}  // namespace tessaly
