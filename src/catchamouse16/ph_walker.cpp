/*
 * Computes one of two walker statistics, chosen by WalkerParams. ph_walker returns NaN for a
 * series holding a NaN; otherwise it passes the values to either the momentum walker's
 * zero-crossing rate or the biased walker's mean absolute gap. Each helper builds its walker path
 * in a vector of its own and reduces it to one number.
 */
#include "catchamouse16/ph_walker.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "helpers/numeric.h"

namespace tessaly {
namespace {

double momentum_zero_crossings(std::span<const double> w) {
  constexpr double kMass = 5.0;
  const std::size_t m = w.size();
  // p[1] is seeded from w[1], so at least two values are needed.
  if (m <= 1) return kNaN;

  std::vector<double> p(m);
  p[0] = w[0];
  p[1] = w[1];
  for (std::size_t j = 2; j < m; ++j) {
    // The walker keeps its last velocity and then moves a fifth of the way from that extrapolated
    // point toward w[j]; e.g. p = 0, 1 and w[2] = 6 give inert = 2 and p[2] = 4 / 5 + 2 = 2.8.
    const double inert = p[j - 1] + (p[j - 1] - p[j - 2]);
    p[j] = (w[j] - inert) / kMass + inert;
  }

  std::size_t crossings = 0;
  for (std::size_t j = 0; j + 1 < m; ++j)
    if (p[j] * p[j + 1] < 0.0) ++crossings;  // a zero product is no crossing
  // There are m - 1 adjacent pairs, so the rate lies in [0, 1].
  return static_cast<double>(crossings) / static_cast<double>(m - 1);
}

double biased_walker_mean_abs_diff(std::span<const double> w) {
  constexpr double kStepUp = 0.5;
  constexpr double kStepDown = 0.1;
  const std::size_t m = w.size();
  if (m == 0) return kNaN;  // the walker has no first value to compare

  // The walker moves toward the previous value w[j], not toward w[j + 1].
  std::vector<double> p(m);
  p[0] = 0.0;
  for (std::size_t j = 0; j + 1 < m; ++j) {
    const double r = w[j] < w[j + 1] ? kStepUp : kStepDown;
    p[j + 1] = (w[j] - p[j]) * r + p[j];
  }

  double total = -0.0;
  for (std::size_t j = 0; j < m; ++j) total += std::fabs(w[j] - p[j]);
  return total / static_cast<double>(m);
}

}  // namespace

void ph_walker(const Series& y, const WalkerParams& p, std::span<double> out) {
  if (has_nan(y.given())) {
    out[0] = kNaN;
    return;
  }
  out[0] = p.walker == Walker::Momentum5ZeroCrossings ? momentum_zero_crossings(y.values())
                                                      : biased_walker_mean_abs_diff(y.values());
}

}  // namespace tessaly
