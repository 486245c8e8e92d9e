// Nonlinear autocorrelation: the mean of w[t] * w[t - tau1] * w[t - tau2] * w[t - tau3].
#pragma once

#include <cstdint>
#include <span>

#include "helpers/series.h"

namespace tessaly {

struct NonlinearLags {
  std::uint64_t tau1;
  std::uint64_t tau2;
  std::uint64_t tau3;  // the largest lag
};

// NaN for a series holding a NaN, for tau3 >= n, or when tau3 is not the largest lag.
void co_nonlinearautocorr(const Series& y, const NonlinearLags& lags, std::span<double> out);

}  // namespace tessaly
