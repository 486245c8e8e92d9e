#include "catch22/sb_binarystats.h"

#include <algorithm>
#include <cstddef>

#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

namespace {

// Longest gap between consecutive trigger positions of the n - 1 binary values;
// the final position always triggers and the first gap is measured from 0.
template <class Trigger>
double longest_stretch(std::size_t count, Trigger triggers) {
  std::size_t best = 0;
  std::size_t last = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (triggers(k) || k + 1 == count) {
      best = std::max(best, k - last);
      last = k;
    }
  }
  return static_cast<double>(best);
}

}  // namespace

void sb_binarystats(const Series& y, const BinaryStatsParams& p, std::span<double> out) {
  const std::size_t n = y.given().size();
  if (!all_finite(y.given()) || n <= 1) {
    out[0] = kNaN;
    return;
  }
  const std::span<const double> w = y.values();
  if (p.statistic == BinaryStat::DiffLongstretch0) {
    // Binary value 1 unless the series falls; a NaN comparison counts as 1.
    out[0] = longest_stretch(n - 1, [w](std::size_t k) { return !(w[k] > w[k + 1]); });
  } else {
    const double mu = y.shared().mean();
    // Binary value 0 when at or below the mean; a NaN difference counts as 1.
    out[0] = longest_stretch(n - 1, [w, mu](std::size_t k) { return w[k] - mu <= 0.0; });
  }
}

}  // namespace tessaly
