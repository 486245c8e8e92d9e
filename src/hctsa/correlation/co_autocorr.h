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

// Several lags and threshold crossings of one autocorrelation sequence, computed once.
struct AutocorrParams {
  std::vector<std::uint32_t> lags;  // one output each: co_autocorr_at(y, lag)
  std::vector<double> thresholds;   // two outputs each, after the lags: tau and point of bf_point_of_crossing
};

void co_autocorr(std::span<const double> y, const AutocorrParams& p, std::span<double> out);

}  // namespace tessaly
