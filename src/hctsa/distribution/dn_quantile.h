// Quantiles of the series (linear interpolation, the k-th sorted value at
// probability (k + 0.5) / n), several from one sorted copy.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

struct QuantileParams {
  std::span<const double> probabilities;  // one output each, in this order; static storage
};

// quantile(y, p) for each p: NaN when y holds a NaN or is empty.
void dn_quantile(const Series& y, const QuantileParams& p, std::span<double> out);

}  // namespace tessaly
