#include "hctsa/distribution/dn_maximum.h"

#include <limits>

namespace tessaly {

double dn_maximum(std::span<const double> y) {
  // Only a strictly greater element replaces the running value, so NaN never does
  // and the first of -0.0 and +0.0 is kept.
  double best = -std::numeric_limits<double>::infinity();
  for (const double x : y)
    if (x > best) best = x;
  return best;
}

void dn_maximum(std::span<const double> y, const NoParams&, std::span<double> out) { out[0] = dn_maximum(y); }

}  // namespace tessaly
