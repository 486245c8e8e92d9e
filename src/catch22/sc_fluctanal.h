// Scaling of the fluctuations of the cumulative sum with window size, summarised by
// the position of the best two-segment break in the log-log fluctuation curve.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "helpers/series.h"

namespace tessaly {

enum class FluctMethod : unsigned char {
  Dfa,         // root mean squared residual of the linear detrending
  RsRangeFit,  // root mean squared range of those residuals
};

struct FluctAnalParams {
  std::uint64_t lag;  // the cumulative sum takes every lag-th value; at least 1
  FluctMethod method;
};

// Position of the best break as a share of the number of window sizes: 0 when fewer
// than 12 sizes exist (n < 32), 1 / nT when a fit error is NaN. NaN for a
// non-finite or shorter-than-2 series.
void sc_fluctanal(const Series& y, const FluctAnalParams& p, std::span<double> out);

namespace fluct_detail {

// Fluctuation of the cumulative series c at each window size tau >= 1: the
// residuals of the least-squares line through each whole window of tau values
// (abscissae 1 ... tau, a failed fit counting as the zero line), their squares (Dfa)
// or squared ranges (RsRangeFit, NaN for a window with a NaN residual) summed
// window by window from 0; then the root of that sum over all residuals (Dfa) or
// over the windows.
std::vector<double> fluctuations(std::span<const double> c, std::span<const std::uint64_t> sizes, FluctMethod method);

}  // namespace fluct_detail

}  // namespace tessaly
