#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

// Mean cubed first difference (time-reversal asymmetry at lag 1). NaN for a series
// holding a NaN, for n = 1 and for the empty series; infinities propagate.
void co_trev_1_num(const Series& y, std::span<double> out);

}  // namespace tessaly
