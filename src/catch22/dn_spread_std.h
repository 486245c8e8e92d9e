#pragma once

#include <span>

namespace tessaly {

// Sample standard deviation of the series as it is handed over.
void dn_spread_std(std::span<const double> y, std::span<double> out);

}  // namespace tessaly
