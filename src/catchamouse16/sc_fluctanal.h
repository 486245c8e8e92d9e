// Detrended fluctuation analysis with quadratic detrending over up to 50
// log-spaced window sizes; the log-log curve is split into two straight segments
// and the result is the standard error of the slope of a bisquare-weighted robust
// line through the second segment.
#pragma once

#include <cstdint>
#include <span>

#include "helpers/series.h"

namespace tessaly {

// 0.0 for fewer than 12 distinct window sizes (n < 32), NaN for a series holding a
// NaN or when the robust fit fails.
void sc_fluctanal_2_dfa_50_2_logi_r2_se2(const Series& y, std::span<double> out);

namespace dfa_detail {

// Root mean square residual of least-squares quadratics fitted to the floor(n / tau)
// consecutive windows of length tau of the profile (tau >= 1).
double quadratic_fluctuation(std::span<const double> profile, std::uint64_t tau);

// Standard error of the slope of the bisquare robust line of y on x; NaN when GSL
// fails.
double robust_slope_stderr(std::span<const double> x, std::span<const double> y);

}  // namespace dfa_detail
}  // namespace tessaly
