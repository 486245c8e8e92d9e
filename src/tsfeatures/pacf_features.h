#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tsfeatures/frequency.h"

namespace tessaly {

// Sums of squares of the first five partial autocorrelations of the series
// (x_pacf5), of its first differences (diff1x_pacf5) and of its second differences
// (diff2x_pacf5), and, for a seasonal period s = freq >= 2, the partial
// autocorrelation at lag s (seas_pacf). No freq is treated as 1.
//
// Four outputs in that order. An empty series or one with a NaN or infinity gives
// the first three as NaN; seas_pacf is NaN unless freq >= 2 and the series is
// non-empty and finite. A value that cannot be computed (series too short for the
// lag count) is NaN.
void pacf_features(std::span<const double> y, const FrequencyParams& p, std::span<double> out);

// The same as name-value pairs: x_pacf5, diff1x_pacf5, diff2x_pacf5, then seas_pacf
// only where it is defined (freq >= 2 and a non-empty, finite series).
std::vector<std::pair<std::string, double>> pacf_feature_pairs(std::span<const double> y, const FrequencyParams& p);

}  // namespace tessaly
