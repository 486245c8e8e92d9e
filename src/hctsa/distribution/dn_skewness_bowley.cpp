/*
 * Computes Bowley skewness from three quartiles read off the shared sorted copy; the params
 * overload writes out[0].
 */
#include "hctsa/distribution/dn_skewness_bowley.h"

#include "hctsa/distribution/order_stats.h"

namespace tessaly {

double dn_skewness_bowley(const Series& y) {
  return of_sorted(y, [](std::span<const double> s) {
    const double q1 = quantile_of_sorted(s, 0.25);
    const double q2 = quantile_of_sorted(s, 0.5);
    const double q3 = quantile_of_sorted(s, 0.75);
    // For example, q1 = 1, q2 = 2 and q3 = 5 give (1 + 5 - 4) / 4 = 0.5.
    return (q1 + q3 - (q2 + q2)) / (q3 - q1);
  });
}

void dn_skewness_bowley(const Series& y, const NoParams&, std::span<double> out) { out[0] = dn_skewness_bowley(y); }

}  // namespace tessaly
