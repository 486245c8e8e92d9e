#include "hctsa/correlation/co_nonlinearautocorr.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "helpers/common/internal_error.h"
#include "helpers/common/numeric.h"

namespace tessaly::hctsa {
namespace {

// The plain and absolute means of one lag list's products (NaN when its largest
// lag reaches the end of the series). y holds no NaN.
void lagged_product_means(std::span<const double> y, const NonlinearLags& lags, std::vector<double>& p, double& plain,
                          double& absolute) {
  const std::size_t n = y.size();
  const std::span<const std::uint8_t> taus = lags.lags();
  const std::size_t t = taus.empty() ? 0 : *std::max_element(taus.begin(), taus.end());
  if (t >= n) {
    plain = absolute = kNaN;
    return;
  }
  // Products formed a factor at a time over the whole range: the same left-to-right
  // order per element as multiplying each product out in turn.
  const std::size_t count = n - t;
  p.assign(y.begin() + static_cast<std::ptrdiff_t>(t), y.end());
  for (const std::uint8_t tau : taus) {
    const double* lagged = y.data() + (t - tau);
    for (std::size_t j = 0; j < count; ++j) p[j] *= lagged[j];
  }
  double sum = -0.0;
  double sum_abs = -0.0;
  for (std::size_t j = 0; j < count; ++j) {
    sum += p[j];
    sum_abs += std::fabs(p[j]);
  }
  plain = sum / static_cast<double>(count);
  absolute = sum_abs / static_cast<double>(count);
}

}  // namespace

double co_nonlinearautocorr(std::span<const double> y, const NonlinearLags& lags, bool abs) {
  if (has_nan(y)) return kNaN;
  std::vector<double> p;
  double plain = kNaN, absolute = kNaN;
  lagged_product_means(y, lags, p, plain, absolute);
  return abs ? absolute : plain;
}

std::uint32_t NonlinearAutocorrParams::add(const NonlinearLags& lags, bool abs) {
  auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.lags == lags; });
  if (it == groups.end()) it = groups.insert(groups.end(), Group{lags});
  std::int32_t& slot = abs ? it->abs_slot : it->plain_slot;
  check(slot < 0, "nonlinear autocorrelation output added twice");
  slot = static_cast<std::int32_t>(width);
  return width++;
}

void co_nonlinearautocorr(std::span<const double> y, const NonlinearAutocorrParams& params, std::span<double> out) {
  if (has_nan(y)) {
    std::fill(out.begin(), out.end(), kNaN);
    return;
  }
  std::vector<double> p;
  p.reserve(y.size());
  for (const auto& g : params.groups) {
    double plain = kNaN, absolute = kNaN;
    lagged_product_means(y, g.lags, p, plain, absolute);
    if (g.plain_slot >= 0) out[static_cast<std::size_t>(g.plain_slot)] = plain;
    if (g.abs_slot >= 0) out[static_cast<std::size_t>(g.abs_slot)] = absolute;
  }
}

}  // namespace tessaly::hctsa
