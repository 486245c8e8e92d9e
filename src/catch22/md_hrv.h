// Heart-rate-variability statistic on successive differences.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

// Share of successive differences whose magnitude, scaled by 1000, exceeds 40.
void md_hrv_classic_pnn40(const Series& y, std::span<double> out);

}  // namespace tessaly
