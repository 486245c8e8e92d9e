// Lag-2 autocorrelation after dropping the half of the points closest to zero,
// relative to that of the whole series.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

void dn_removepoints_absclose_05_ac2rat(const Series& y, std::span<double> out);

}  // namespace tessaly
