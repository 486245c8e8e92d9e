#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

// First interior local minimum of the autocorrelation sequence, n when there is
// none; 0 for a non-finite or shorter-than-2 series. An integer returned as double.
void co_firstmin_ac(const Series& y, std::span<double> out);

}  // namespace tessaly
