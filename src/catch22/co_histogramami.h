#pragma once

#include <cstdint>
#include <span>

#include "helpers/histogram_ami.h"
#include "helpers/series.h"

namespace tessaly {

struct HistAmiParams {
  std::uint64_t bins;
  std::uint64_t lag;
};

// histogram_ami_even of the series; NaN when it is not finite.
void co_histogramami_even(const Series& y, const HistAmiParams& p, std::span<double> out);

}  // namespace tessaly
