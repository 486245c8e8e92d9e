// The sample standard deviation (divisor n - 1).
#pragma once

#include <span>

#include "hctsa/distribution/no_params.h"

namespace tessaly {

void dn_std(std::span<const double> y, const NoParams& p, std::span<double> out);

}  // namespace tessaly
