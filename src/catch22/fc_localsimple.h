// Residual statistics of the naive local-mean forecaster.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

enum class LocalSimple : unsigned char {
  // One-point forecast: ratio of the first zero crossings of the autocorrelations
  // of the residuals (bound n - 1) and of the series (bound n).
  Mean1TauResRat,
  // Three-point forecast: sample standard deviation of the residuals.
  Mean3StdErr,
};

struct LocalSimpleParams {
  LocalSimple statistic;
};

void fc_localsimple(const Series& y, const LocalSimpleParams& p, std::span<double> out);

}  // namespace tessaly
