/*
 * Returns the autocorrelation's first local minimum, taken from the series' shared cache, as a
 * double.
 */
#include "catch22/co_firstmin_ac.h"

#include <cstddef>

#include "helpers/autocorrelation.h"
#include "helpers/numeric.h"

namespace tessaly {

void co_firstmin_ac(const Series& y, std::span<double> out) {
  const std::size_t n = y.given().size();
  if (!all_finite(y.given()) || n < 2) {
    out[0] = 0.0;
    return;
  }
  out[0] = static_cast<double>(y.shared().autocorrelation_first_minimum());
}

}  // namespace tessaly
