// Automutual information of the first differences at lag 8 under a Gaussian model.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

void in_automutualinfostats_diff_20_gaussian_ami8(const Series& y, std::span<double> out);

}  // namespace tessaly
