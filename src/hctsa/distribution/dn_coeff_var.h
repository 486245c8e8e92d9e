// The coefficient of variation s / m raised to the power k.
#pragma once

#include <span>

namespace tessaly {

struct CoeffVarParams {
  double k = 1.0;
};

// NaN when y is empty or holds a NaN, and when the sum of y (not its mean) is below
// machine epsilon, so zero and negative sums give NaN. A negative or fractional k
// writes one warning line to standard error and the value is still computed.
double dn_coeff_var(std::span<const double> y, double k);
void dn_coeff_var(std::span<const double> y, const CoeffVarParams& p, std::span<double> out);

}  // namespace tessaly
