// Mean gap between window maxima and absolute window minima over 100 windows.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

void st_localextrema_n100_diffmaxabsmin(const Series& y, std::span<double> out);

}  // namespace tessaly
