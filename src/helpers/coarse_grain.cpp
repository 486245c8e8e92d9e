#include "helpers/coarse_grain.h"

#include <array>
#include <cstddef>

#include "helpers/internal_error.h"
#include "helpers/stats.h"

namespace tessaly {

void sb_coarse_grain(std::span<const double> x, std::span<const double> sorted, std::span<std::uint64_t> labels) {
  check(labels.size() == x.size() && sorted.size() == x.size(), "sb_coarse_grain: arrays of different lengths");
  constexpr std::size_t kGroups = 3;
  std::array<double, kGroups + 1> th{};
  for (std::size_t k = 0; k <= kGroups; ++k) {
    th[k] = quantile_of_sorted(sorted, static_cast<double>(k) / 3.0);
  }
  th[0] = th[0] - 1.0;

  // With thresholds in order (no NaN), the groups' ranges (th[g-1], th[g]] follow
  // one another, so a value inside (th[0], th[3]] lies in group 1 + the number of
  // th[1], th[2] below it: counted without a branch. A value outside every range
  // keeps its label, as below.
  if (th[0] <= th[1] && th[1] <= th[2] && th[2] <= th[3]) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double v = x[i];
      const std::uint64_t group = 1 + static_cast<std::uint64_t>(th[1] < v) + static_cast<std::uint64_t>(th[2] < v);
      labels[i] = th[0] < v && v <= th[3] ? group : labels[i];
    }
    return;
  }
  for (std::size_t i = 0; i < x.size(); ++i) {
    for (std::size_t g = 1; g <= kGroups; ++g) {
      if (th[g - 1] < x[i] && x[i] <= th[g]) {
        labels[i] = g;
        break;
      }
    }
  }
}

}  // namespace tessaly
