// ARCH LM statistic: R^2 of the squared series regressed on its own lagged squares.
#pragma once

#include <cstdint>
#include <span>

namespace tessaly {

struct ArchParams {
  std::uint64_t lags;  // lagged squares in the regression, besides the constant
  bool demean;         // square the deviations from the mean instead of the values
};

// NaN when lags + 1 >= n, when the mean is NaN (demean only) or when the normal
// equations are singular.
void arch_stat(std::span<const double> y, const ArchParams& p, std::span<double> out);

}  // namespace tessaly
