/*
 * Reads the interquartile range from the evaluation's shared sorted copy.
 */
#include "hctsa/distribution/interquartile_range.h"

#include <cstddef>

#include "hctsa/distribution/order_stats.h"
#include "helpers/numeric.h"

namespace tessaly {

double interquartile_range(const Series& y) {
  const std::size_t n = y.size();
  if (n == 0) return kNaN;  // no quartile to read
  return of_sorted(y, [n](std::span<const double> s) {
    // For n = 5 this is s[3] - s[1]; for n = 8 it averages s[5] with s[6] and s[1] with s[2].
    if (n % 4 != 0) return s[3 * n / 4] - s[n / 4];
    return (s[3 * n / 4 - 1] + s[3 * n / 4]) * 0.5 - (s[n / 4 - 1] + s[n / 4]) * 0.5;
  });
}

void interquartile_range(const Series& y, const NoParams&, std::span<double> out) { out[0] = interquartile_range(y); }

}  // namespace tessaly
