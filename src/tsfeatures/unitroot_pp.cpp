/*
 * Computes the Phillips-Perron Z-alpha statistic. It fits each value on the one before it by
 * ordinary least squares, then corrects the scaled slope with a Bartlett-weighted sum of residual
 * autocovariances. pp_test returns an error for fewer than two values, for any NaN, or when the
 * lagged values are all equal. unitroot_pp writes the statistic, or NaN in place of an error, to
 * out[0], so out must hold at least one element.
 */
#include "tsfeatures/unitroot_pp.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "helpers/numeric.h"
#include "helpers/stats.h"
#include "tsfeatures/unitroot_lags.h"

namespace tessaly {

Expected<double> pp_test(std::span<const double> y) {
  const std::size_t n = y.size();
  if (n <= 1) return Error{"Time series too short"};
  if (has_nan(y)) return Error{"Time series contains NaN values"};

  // Regress the current value b[k] = y[k + 1] on the lagged value a[k] = y[k].
  const std::size_t np = n - 1;
  const std::span<const double> a = y.first(np);
  const std::span<const double> b = y.subspan(1);
  const double abar = mean(a);
  const double bbar = mean(b);
  double sxy = -0.0;
  double sxx = -0.0;
  for (std::size_t k = 0; k < np; ++k) {
    sxy += (a[k] - abar) * (b[k] - bbar);
    sxx += (a[k] - abar) * (a[k] - abar);
  }
  // This is zero when every lagged value a[k] is the same, as in a constant series, where the
  // slope would divide by zero.
  if (sxx == 0.0) return Error{"Singular matrix in OLS"};

  const double rho = sxy / sxx;
  const double alpha = bbar - abar * rho;
  std::vector<double> r(np);
  double ssr = -0.0;
  for (std::size_t k = 0; k < np; ++k) {
    r[k] = b[k] - (alpha + rho * a[k]);
    ssr += r[k] * r[k];
  }
  double c = -0.0;
  for (std::size_t k = 0; k < np; ++k) c += (b[k] - bbar) * (b[k] - bbar);

  // Bartlett weights use L + 1 even when fewer than L autocovariances exist.
  const std::uint64_t lags = unitroot_lag_count(n);
  // The largest lag with at least one residual product is n' - 1 = n - 2. For example, n = 3 gives
  // lags = floor(4 * 0.03^0.25) = floor(1.66) = 1, and used = 1.
  const std::uint64_t used = std::min<std::uint64_t>(lags, n - 2);
  const double l1 = static_cast<double>(lags + 1);
  double w = -0.0;
  for (std::size_t j = 1; j <= used; ++j) {
    double gamma = -0.0;
    for (std::size_t t = 0; t + j < np; ++t) gamma += r[t] * r[t + j];
    w += (1.0 - static_cast<double>(j) / l1) * gamma;
  }

  const double npd = static_cast<double>(np);
  const double s = ssr / npd;
  const double sigma2 = s + (2.0 / npd) * w;
  // This equals w / n', the long-run correction that is subtracted from the scaled slope.
  const double lambda = (sigma2 - s) / 2.0;
  // n'^2 is an integer product converted once; it fits 64 bits for any n' < 2^32.
  const double np2 =
      np < (std::uint64_t{1} << 32) ? static_cast<double>(static_cast<std::uint64_t>(np) * np) : npd * npd;
  return npd * (rho - 1.0) - lambda / (c / np2);
}

void unitroot_pp(std::span<const double> y, std::span<double> out) {
  const Expected<double> r = pp_test(y);
  out[0] = r ? *r : kNaN;
}

}  // namespace tessaly
