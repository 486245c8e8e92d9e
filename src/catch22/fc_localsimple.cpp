/*
 * Computes local-mean forecast residual statistics. fc_localsimple applies a common guard, then
 * the parameter selects one of two helpers that read the series' shared cache or its values.
 */
#include "catch22/fc_localsimple.h"

#include <cstddef>
#include <vector>

#include "helpers/autocorrelation.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {
namespace {

double mean1_tauresrat(const Series& y) {
  const std::size_t n = y.size();
  // One-point mean forecast: the residual is the next step's change.
  const std::size_t a = autocorrelation_zero_crossing(y.shared().differences(), n - 1);
  // The ratio divides the residuals' zero crossing by the series' zero crossing.
  const std::size_t b = y.shared().autocorrelation_zero_crossing();
  return static_cast<double>(a) / static_cast<double>(b);
}

double mean3_stderr(const Series& y) {
  const std::span<const double> w = y.values();
  const std::size_t n = w.size();
  // With three or fewer points there are no three-point residuals, so the spread is taken as 0.
  if (n <= 3) return 0.0;

  std::vector<double> r(n - 3);
  for (std::size_t i = 0; i + 3 < n; ++i) {
    // Example: for w = 1, 2, 3, 5, the residual is r[0] = 5 - (1 + 2 + 3) / 3 = 3.
    r[i] = w[i + 3] - (w[i] + w[i + 1] + w[i + 2]) / 3.0;
  }
  if (has_nan(r)) return kNaN;
  return sample_std(r);
}

}  // namespace

void fc_localsimple(const Series& y, const LocalSimpleParams& p, std::span<double> out) {
  // After this guard, n >= 2, so the residual bound n - 1 used in mean1_tauresrat is at least 1.
  if (!all_finite(y.given()) || y.given().size() < 2) {
    out[0] = kNaN;
    return;
  }
  out[0] = p.statistic == LocalSimple::Mean1TauResRat ? mean1_tauresrat(y) : mean3_stderr(y);
}

}  // namespace tessaly
