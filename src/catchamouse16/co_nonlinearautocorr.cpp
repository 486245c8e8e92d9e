#include "catchamouse16/co_nonlinearautocorr.h"

#include <vector>

#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

namespace {

double product_mean(const Series& y, const NonlinearLags& lags) {
  if (has_nan(y.given())) return kNaN;
  const std::span<const double> w = y.values();
  const std::uint64_t m = w.size();
  if (lags.tau1 > lags.tau3 || lags.tau2 > lags.tau3) return kNaN;  // tau3 must be the largest
  if (lags.tau3 >= m) return kNaN;
  std::vector<double> q;
  q.reserve(m - lags.tau3);
  for (std::uint64_t t = lags.tau3; t < m; ++t) {
    // The unlagged factor w[t] comes first, then the three lagged ones in order.
    q.push_back(w[t] * w[t - lags.tau1] * w[t - lags.tau2] * w[t - lags.tau3]);
  }
  return mean(q);
}

}  // namespace

void co_nonlinearautocorr(const Series& y, const NonlinearLags& lags, std::span<double> out) {
  out[0] = product_mean(y, lags);
}

}  // namespace tessaly
