// The smallest value: NaN elements are skipped, an empty or all-NaN series gives +inf.
#pragma once

#include <span>

#include "hctsa/distribution/no_params.h"

namespace tessaly {

double dn_minimum(std::span<const double> y);
void dn_minimum(std::span<const double> y, const NoParams& p, std::span<double> out);

}  // namespace tessaly
