#include "hctsa/distribution/dn_highlowmu.h"

#include <cstddef>

#include "helpers/stats.h"

namespace tessaly {

double dn_highlowmu(std::span<const double> y) {
  const double m = mean_by_kind(y, "arithmetic");
  // The two selections are summed in series order, as their arithmetic means would
  // be; an empty one gives 0 / 0. A NaN mean selects nothing.
  double high = -0.0;
  double low = -0.0;
  std::size_t n_high = 0;
  std::size_t n_low = 0;
  for (const double x : y) {
    if (x > m) {
      high += x;
      ++n_high;
    } else if (x < m) {
      low += x;
      ++n_low;
    }
  }
  const double mean_high = high / static_cast<double>(n_high);
  const double mean_low = low / static_cast<double>(n_low);
  return (mean_high - m) / (m - mean_low);
}

void dn_highlowmu(std::span<const double> y, const NoParams&, std::span<double> out) { out[0] = dn_highlowmu(y); }

}  // namespace tessaly
