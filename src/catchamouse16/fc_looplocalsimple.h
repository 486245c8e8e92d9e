// Trend of the residual standard error of the local-mean forecaster as its training
// length grows from 1 to 10, relative to the range of those errors.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

void fc_looplocalsimple_mean_stderr_chn(const Series& y, std::span<double> out);

}  // namespace tessaly
