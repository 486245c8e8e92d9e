#include "catch22/sc_fluctanal.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "helpers/fluctuation.h"
#include "helpers/internal_error.h"
#include "helpers/linear_fit.h"
#include "helpers/numeric.h"

namespace tessaly {

namespace {

// A failed fit (all abscissae equal) counts as the zero line.
LineFit fit_or_zero(std::span<const double> x, std::span<const double> y) {
  const Expected<LineFit> fit = linear_fit(x, y);
  return fit.ok() ? fit.value() : LineFit{0.0, 0.0};
}

// Fluctuation of the cumulative sum c at window size tau: the residuals of the
// straight line through each whole window, their squares (dfa) or squared ranges
// (rsrangefit) summed window by window. e holds at least tau residuals.
double fluctuation(std::span<const double> c, std::span<const double> x, std::size_t tau, FluctMethod method,
                   std::span<double> e) {
  const std::size_t segments = c.size() / tau;
  const std::span<const double> xs = x.first(tau);
  double f = 0.0;
  for (std::size_t s = 0; s < segments; ++s) {
    const std::span<const double> cs = c.subspan(s * tau, tau);
    const LineFit line = fit_or_zero(xs, cs);
    bool any_nan = false;
    for (std::size_t q = 0; q < tau; ++q) {
      e[q] = cs[q] - (xs[q] * line.slope + line.intercept);
      any_nan = any_nan || std::isnan(e[q]);
    }
    if (method == FluctMethod::Dfa) {
      double ss = -0.0;
      for (std::size_t q = 0; q < tau; ++q) ss += e[q] * e[q];
      f += ss;
    } else {
      double range = kNaN;
      if (!any_nan) {
        double hi_e = e[0];
        double lo_e = e[0];
        for (std::size_t q = 1; q < tau; ++q) {
          if (e[q] > hi_e) hi_e = e[q];
          if (e[q] < lo_e) lo_e = e[q];
        }
        range = hi_e - lo_e;
      }
      f += range * range;
    }
  }
  // No whole segment gives 0/0.
  if (method == FluctMethod::Dfa) return std::sqrt(f / static_cast<double>(segments * tau));
  return std::sqrt(f / static_cast<double>(segments));
}

double break_position(const Series& y, const FluctAnalParams& p) {
  check(p.lag > 0, "sc_fluctanal: lag must be positive");
  const std::span<const double> given = y.given();
  if (!all_finite(given) || given.size() < 2) return kNaN;
  check(p.lag <= given.size(), "sc_fluctanal: lag exceeds series length");
  const std::span<const double> w = y.values();
  const std::size_t n = w.size();

  const std::vector<std::uint64_t> t = fluctuation_window_sizes(n);
  const std::size_t nT = t.size();
  if (nT < kMinWindowSizes) return 0.0;

  // Cumulative sum of every lag-th value.
  const std::size_t lag = static_cast<std::size_t>(p.lag);
  const std::size_t m = n / lag;
  std::vector<double> c(m);
  c[0] = w[0];
  for (std::size_t j = 1; j < m; ++j) c[j] = c[j - 1] + w[j * lag];

  // Abscissae 1 ... max(t).
  std::size_t max_size = 0;
  for (const std::uint64_t tau : t)
    if (tau > max_size) max_size = tau;
  std::vector<double> x(max_size);
  for (std::size_t q = 0; q < max_size; ++q) x[q] = static_cast<double>(q + 1);

  std::vector<double> e(max_size);
  std::vector<double> u(nT);
  std::vector<double> v(nT);
  for (std::size_t k = 0; k < nT; ++k) {
    u[k] = std::log(static_cast<double>(t[k]));
    v[k] = std::log(fluctuation(c, x, t[k], p.method, e));
  }

  // The split point as a position; a NaN fit error leaves it at 1.
  const std::optional<std::size_t> split = best_two_segment_split(u, v);
  const double position = split ? static_cast<double>(*split) : 1.0;
  return position / static_cast<double>(nT);
}

}  // namespace

void sc_fluctanal(const Series& y, const FluctAnalParams& p, std::span<double> out) { out[0] = break_position(y, p); }

}  // namespace tessaly
