// Minimum window mean over the mean window variance, windows of 50 values.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

void sy_driftingmean50_min(const Series& y, std::span<double> out);

}  // namespace tessaly
