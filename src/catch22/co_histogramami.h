#pragma once

#include <cstdint>
#include <span>

#include "helpers/series.h"

namespace tessaly {

// Automutual information at a lag from an equal-width histogram of b bins that
// extends 0.1 beyond the data on both sides, of w as it stands (NaN values are
// binned, not refused). NaN when lag >= n or bins is 0 or too large for the joint
// labels.
double histogram_ami_even(std::span<const double> w, std::uint64_t bins, std::uint64_t lag);

struct HistAmiParams {
  std::uint64_t bins;
  std::uint64_t lag;
};

// histogram_ami_even of the series; NaN when it is not finite.
void co_histogramami_even(const Series& y, const HistAmiParams& p, std::span<double> out);

}  // namespace tessaly
