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
