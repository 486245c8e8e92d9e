// The parts of a fluctuation analysis that the catch22 and catchaMouse16 features
// share: the ladder of window sizes and the best split of the log-log fluctuation
// curve into two straight segments. How each window size's fluctuation is measured
// (detrending order, how the squared residuals are summed) differs between them and
// stays with each feature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessaly {

// 50 sizes round(exp(ln 5 + i (ln floor(n / 2) - ln 5) / 49)), i = 0 ... 49,
// saturated to unsigned integers, with consecutive repeats removed.
std::vector<std::uint64_t> fluctuation_window_sizes(std::size_t n);

// Fewer distinct window sizes than this leave no split to fit.
inline constexpr std::size_t kMinWindowSizes = 12;

// The split point s (6 <= s <= v - 6, v = u.size() >= 12) whose two least-squares
// lines, through points 0 ... s - 1 and s - 1 ... v - 1, have the smallest sum of
// root summed squared residuals; the earliest on ties. No value when any of those
// errors is NaN. A line that cannot be fitted counts as the zero line.
std::optional<std::size_t> best_two_segment_split(std::span<const double> u, std::span<const double> v);

}  // namespace tessaly
