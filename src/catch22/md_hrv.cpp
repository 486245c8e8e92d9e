/*
 * Computes the share of cached successive differences whose magnitude times 1000 exceeds 40.
 */
#include "catch22/md_hrv.h"

#include <cmath>
#include <cstddef>

#include "helpers/numeric.h"

namespace tessaly {

void md_hrv_classic_pnn40(const Series& y, std::span<double> out) {
  if (!all_finite(y.given())) {
    out[0] = kNaN;
    return;
  }
  const std::span<const double> d = y.shared().differences();
  std::size_t count = 0;
  // Example: a difference of 0.05 gives 50, which is counted, while 0.04 gives exactly 40 and is
  // not.
  for (double v : d)
    if (std::fabs(v) * 1000.0 > 40.0) ++count;
  // No differences gives 0/0.
  out[0] = static_cast<double>(count) / static_cast<double>(d.size());
}

}  // namespace tessaly
