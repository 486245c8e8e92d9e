#include "hctsa/distribution/dn_moments.h"

#include <cmath>
#include <cstddef>

#include "helpers/stats.h"

namespace tessaly {
namespace {

// The k-th moment from the mean and standard deviation of y.
double moment(std::span<const double> y, double m, double s, double k) {
  double total = -0.0;
  for (const double x : y) total += std::pow(x - m, k);
  return (total / static_cast<double>(y.size())) / s;
}

}  // namespace

double dn_moments(std::span<const double> y, double k) {
  return moment(y, mean_by_kind(y, "arithmetic"), sample_std(y), k);
}

// The mean and standard deviation are computed once for all orders.
void dn_moments(std::span<const double> y, const MomentsParams& p, std::span<double> out) {
  const double m = mean_by_kind(y, "arithmetic");
  const double s = sample_std(y);
  for (std::uint32_t j = 0; j < p.count; ++j) out[j] = moment(y, m, s, p.first_order + static_cast<double>(j));
}

}  // namespace tessaly
