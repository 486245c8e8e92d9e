/*
 * Maps statistic names to SlidingWindowParams and evaluates the measure. Windows of length floor(m
 * / num_seg) are stepped across the values and each is reduced to its mean or sample standard
 * deviation. The sample standard deviation of those statistics is then divided by that of all the
 * values. sy_slidingwindow applies this to a series after a NaN check.
 */
#include "catchamouse16/sy_slidingwindow.h"

#include <cmath>
#include <vector>

#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

std::optional<SlidingWindowParams> sliding_window_params(std::string_view window_stat, std::string_view across_win_stat,
                                                         std::uint64_t num_seg, std::uint64_t inc_move) {
  if (across_win_stat != "std") return std::nullopt;
  if (window_stat == "mean") return SlidingWindowParams{WindowStat::Mean, AcrossStat::Std, num_seg, inc_move};
  if (window_stat == "std") return SlidingWindowParams{WindowStat::Std, AcrossStat::Std, num_seg, inc_move};
  return std::nullopt;
}

double sliding_window(std::span<const double> w, const SlidingWindowParams& p) {
  // Both would divide by zero when forming the window length or the step.
  if (p.num_seg == 0 || p.inc_move == 0) return kNaN;

  const std::uint64_t m = w.size();
  const std::uint64_t len = m / p.num_seg;
  const std::uint64_t step = len < p.inc_move ? 1 : len / p.inc_move;
  // E.g. m = 10, num_seg = 4 and inc_move = 1 give len = 2, step = 2 and count = (10 - 2) / 2 + 1
  // = 5 windows, starting at 0, 2, 4, 6 and 8.
  const std::uint64_t count = (m - len) / step + 1;

  std::vector<double> stats;
  stats.reserve(count);
  for (std::uint64_t k = 0; k < count; ++k) {
    const auto window = w.subspan(k * step, len);
    double v;
    if (p.window_stat == WindowStat::Std) {
      v = (len < 2 || has_nan(window)) ? kNaN : sample_std(window);
    } else {
      v = mean(window);  // NaN for an empty window
    }
    if (std::isnan(v)) return kNaN;
    stats.push_back(v);
  }
  // Only the standard deviation across windows is defined (AcrossStat::Std).
  return sample_std(stats) / sample_std(w);
}

void sy_slidingwindow(const Series& y, const SlidingWindowParams& p, std::span<double> out) {
  out[0] = has_nan(y.given()) ? kNaN : sliding_window(y.values(), p);
}

}  // namespace tessaly
