#pragma once

#include <cstdint>
#include <span>

namespace tessaly {

// Labels 1, 2, 3 by tertiles (thresholds from the interpolating quantile, the
// lowest lowered by 1). A value that falls in no group (NaN, or the minimum when
// subtracting 1 from it is absorbed by rounding) keeps the label already stored.
// `sorted` is x in ascending order with NaN last; labels.size() must equal x.size().
void sb_coarse_grain(std::span<const double> x, std::span<const double> sorted, std::span<std::uint64_t> labels);

}  // namespace tessaly
