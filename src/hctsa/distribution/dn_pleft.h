// Tail spread: the (1 - th) quantile of the absolute deviations from the mean,
// over the population standard deviation.
#pragma once

#include <span>

namespace tessaly {

struct PleftParams {
  std::span<const double> thresholds;  // th in (0, 1), one output each, in this order; static storage
};

double dn_pleft(std::span<const double> y, double th);
// The deviations are computed and sorted once for all thresholds.
void dn_pleft(std::span<const double> y, const PleftParams& p, std::span<double> out);

}  // namespace tessaly
