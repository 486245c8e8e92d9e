// The first lag at which the autocorrelation of a series crosses a threshold, and the
// crossing point interpolated linearly between that lag and the one before.
#pragma once

#include <cstdint>
#include <span>

namespace tessaly {

struct Crossing {
  std::uint64_t tau = 0;
  double point = 0.0;
};

// On the autocorrelations of co_autocorr(y).
Crossing bf_point_of_crossing(std::span<const double> y, double threshold);

// The same search on an autocorrelation sequence already computed.
Crossing point_of_crossing(std::span<const double> acf, double threshold);

}  // namespace tessaly
