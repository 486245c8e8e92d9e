// The high/low mean ratio: how far the mean of the values above the mean lies from
// it, over how far the mean of the values below it does.
#pragma once

#include <span>

#include "hctsa/distribution/no_params.h"

namespace tessaly {

// NaN when y holds a NaN, and when no value lies above or none below the mean (a
// constant series).
double dn_highlowmu(std::span<const double> y);
void dn_highlowmu(std::span<const double> y, const NoParams& p, std::span<double> out);

}  // namespace tessaly
