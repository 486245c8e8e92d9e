// The interquartile range read from the sorted series: s[3n/4] - s[n/4], or the
// difference of the two midpoints s[3n/4 - 1], s[3n/4] and s[n/4 - 1], s[n/4] when
// n is a multiple of 4.
#pragma once

#include <span>

#include "hctsa/distribution/no_params.h"
#include "helpers/series.h"

namespace tessaly {

// NaN when y holds a NaN or is empty.
double interquartile_range(const Series& y);
void interquartile_range(const Series& y, const NoParams& p, std::span<double> out);

}  // namespace tessaly
