#include "catchamouse16/dn_removepoints.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

#include "helpers/autocorrelation.h"
#include "helpers/numeric.h"

namespace tessaly {

namespace {

double ac2_ratio(const Series& y) {
  constexpr double kKeepFraction = 0.5;
  if (has_nan(y.given())) return kNaN;
  const std::size_t n = y.given().size();
  if (n < 3) return kNaN;
  const std::span<const double> w = y.values();
  // Z-scoring can still yield NaN (constant or overflowing series). The lag-2
  // autocorrelation of w is then NaN and so is the ratio; returning early also keeps
  // NaN out of the sort, whose comparison needs a strict weak order.
  if (has_nan(w)) return kNaN;
  const std::size_t m = w.size();

  const std::size_t keep = static_cast<std::size_t>(std::round(static_cast<double>(n) * kKeepFraction));

  // Largest absolute value first; the stable sort keeps ties in ascending position.
  std::vector<std::size_t> order(m);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&w](std::size_t a, std::size_t b) { return std::fabs(w[a]) > std::fabs(w[b]); });
  order.resize(keep);
  std::sort(order.begin(), order.end());

  std::vector<double> u(keep);
  for (std::size_t i = 0; i < keep; ++i) u[i] = w[order[i]];
  // Entry 2 of the shared sequence is autocorr_lag2_fft(w).
  return autocorr_lag2_fft(u) / y.shared().autocorrelations()[2];
}

}  // namespace

void dn_removepoints_absclose_05_ac2rat(const Series& y, std::span<double> out) { out[0] = ac2_ratio(y); }

}  // namespace tessaly
