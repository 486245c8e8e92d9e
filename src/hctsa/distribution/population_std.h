// The population standard deviation: the square root of the mean squared
// deviation from the arithmetic mean (divisor n, not n - 1).
#pragma once

#include <span>

namespace tessaly {

// NaN when y holds a NaN or is empty.
double population_std(std::span<const double> y);

}  // namespace tessaly
