/*
 * Splits the series into whole windows of 50 values and takes each window's mean and sample
 * variance. It returns the lowest mean divided by the mean of the variances, or NaN for a series
 * holding a NaN or shorter than 50 values.
 */
#include "catchamouse16/sy_driftingmean.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {
namespace {

double min_mean_over_variance(const Series& y) {
  constexpr std::size_t kWindow = 50;
  if (has_nan(y.given())) return kNaN;
  const std::span<const double> w = y.values();
  const std::size_t m = w.size();
  if (m < kWindow) return kNaN;

  // E.g. m = 120 gives q = 2, and values 100 to 119 are unused.
  const std::size_t q = m / kWindow;  // the shorter tail is dropped
  std::vector<double> means(q);
  std::vector<double> variances(q);
  for (std::size_t i = 0; i < q; ++i) {
    const std::span<const double> win = w.subspan(i * kWindow, kWindow);
    means[i] = mean(win);
    variances[i] = sample_variance(win);
  }

  const double v = mean(variances);
  double lowest = means[0];
  for (double mu : means) {
    if (std::isnan(mu)) return kNaN;
    if (mu < lowest) lowest = mu;
  }
  return lowest / v;
}

}  // namespace

void sy_driftingmean50_min(const Series& y, std::span<double> out) { out[0] = min_mean_over_variance(y); }

}  // namespace tessaly
