// Standardised central moments: (sum of (x - m)^k / n) / s, divided by the sample
// standard deviation itself, not by its k-th power.
#pragma once

#include <cstdint>
#include <span>

namespace tessaly {

// Orders first_order, first_order + 1, ... (one per output), written in that order.
struct MomentsParams {
  double first_order = 3.0;
  std::uint32_t count = 1;
};

double dn_moments(std::span<const double> y, double k);
void dn_moments(std::span<const double> y, const MomentsParams& p, std::span<double> out);

}  // namespace tessaly
