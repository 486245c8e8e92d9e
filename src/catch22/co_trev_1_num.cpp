#include "catch22/co_trev_1_num.h"

#include <vector>

#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

void co_trev_1_num(const Series& y, std::span<double> out) {
  // The empty series has no difference sequence at all.
  if (y.given().empty() || has_nan(y.given())) {
    out[0] = kNaN;
    return;
  }
  const std::span<const double> d = y.shared().differences();
  std::vector<double> cubes;
  cubes.reserve(d.size());
  for (const double diff : d) cubes.push_back(diff * diff * diff);
  out[0] = mean(cubes);  // NaN for the empty list (n = 1)
}

}  // namespace tessaly
