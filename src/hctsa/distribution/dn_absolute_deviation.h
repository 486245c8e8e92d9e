// Mean absolute deviation from the mean, or median absolute deviation from the
// median.
#pragma once

#include <cstdint>
#include <span>

#include "helpers/series.h"

namespace tessaly {

enum class Centre : std::uint8_t { Mean, Median };

struct AbsoluteDeviationParams {
  Centre kind = Centre::Mean;
};

// NaN when y holds a NaN or is empty.
double dn_absolute_deviation(const Series& y, Centre kind);
void dn_absolute_deviation(const Series& y, const AbsoluteDeviationParams& p, std::span<double> out);

}  // namespace tessaly
