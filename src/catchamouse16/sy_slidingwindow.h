// Stationarity measure: a statistic of each sliding window, summarised across the
// windows and scaled by the spread of the whole series.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "helpers/series.h"

namespace tessaly {

enum class WindowStat : unsigned char { Mean, Std };
enum class AcrossStat : unsigned char { Std };

struct SlidingWindowParams {
  WindowStat window_stat;
  AcrossStat across_stat;
  std::uint64_t num_seg;   // windows of length floor(n / num_seg)
  std::uint64_t inc_move;  // stepped by floor(length / inc_move), 1 when shorter
};

// The statistics named "mean" or "std" and "std" (case-sensitive); no value for any
// other name, for which the measure is undefined.
std::optional<SlidingWindowParams> sliding_window_params(std::string_view window_stat, std::string_view across_win_stat,
                                                         std::uint64_t num_seg, std::uint64_t inc_move);

// The measure of w as it stands; NaN for num_seg == 0 or inc_move == 0.
double sliding_window(std::span<const double> w, const SlidingWindowParams& p);

// sliding_window of the series; NaN when it holds a NaN.
void sy_slidingwindow(const Series& y, const SlidingWindowParams& p, std::span<double> out);

}  // namespace tessaly
