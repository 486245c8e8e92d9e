// Linear autocorrelation through the general-purpose FFT, on a zero-padded
// transform at least twice the series length (so the correlation is linear, not
// circular).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tessaly {

// Autocorrelations at lags 0 ... n - 1 (empty for n = 0); [NaN] when y holds a NaN.
std::vector<double> co_autocorr(std::span<const double> y);

// The autocorrelation at one lag: NaN when y holds a NaN or lag >= n.
double co_autocorr_at(std::span<const double> y, std::uint64_t lag);

}  // namespace tessaly
