#include "catch22/sc_fluctanal.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "helpers/fluctuation.h"
#include "helpers/internal_error.h"
#include "helpers/lanes.h"
#include "helpers/numeric.h"

namespace tessaly {
namespace fluct_detail {

// Each window is fitted as linear_fit fits it: the sums of x and x^2 are the same
// for every window and are formed once; the sums of x * c and c, then the residuals
// and their sum or extremes, follow the scalar order of each window, two windows to
// a vector (an odd last window fills both lanes and keeps one).
double fluctuation(std::span<const double> c, std::size_t tau, FluctMethod method) {
  const std::size_t segments = c.size() / tau;
  std::vector<double> xs(tau);
  for (std::size_t q = 0; q < tau; ++q) xs[q] = static_cast<double>(q + 1);
  const double count = static_cast<double>(tau);
  double sx = -0.0, sxx = -0.0;
  for (const double v : xs) sx += v;
  for (const double v : xs) sxx += v * v;
  const double det = sxx * count - sx * sx;  // 0 only when the fit fails: then the zero line

  double f = 0.0;
  for (std::size_t s = 0; s < segments; s += 2) {
    const double* c0 = c.data() + s * tau;
    const double* c1 = s + 1 < segments ? c0 + tau : c0;
    Lanes sxy = both_lanes(-0.0), sy = both_lanes(-0.0);
    for (std::size_t q = 0; q < tau; ++q) {
      const Lanes v{c0[q], c1[q]};
      sxy += both_lanes(xs[q]) * v;
      sy += v;
    }
    Lanes slope = both_lanes(0.0), intercept = both_lanes(0.0);
    if (det != 0.0) {
      slope = (both_lanes(count) * sxy - both_lanes(sx) * sy) / both_lanes(det);
      intercept = (both_lanes(sxx) * sy - both_lanes(sx) * sxy) / both_lanes(det);
    }
    Lanes part;
    if (method == FluctMethod::Dfa) {
      Lanes ss = both_lanes(-0.0);
      for (std::size_t q = 0; q < tau; ++q) {
        const Lanes e = Lanes{c0[q], c1[q]} - (both_lanes(xs[q]) * slope + intercept);
        ss += e * e;
      }
      part = ss;
    } else {
      Lanes hi = Lanes{c0[0], c1[0]} - (both_lanes(xs[0]) * slope + intercept);
      Lanes lo = hi;
      LaneMask nan = hi != hi;
      for (std::size_t q = 1; q < tau; ++q) {
        const Lanes e = Lanes{c0[q], c1[q]} - (both_lanes(xs[q]) * slope + intercept);
        hi = e > hi ? e : hi;
        lo = e < lo ? e : lo;
        nan |= e != e;
      }
      const Lanes range = nan ? both_lanes(kNaN) : hi - lo;
      part = range * range;
    }
    f += part[0];
    if (s + 1 < segments) f += part[1];
  }
  // No whole segment gives 0/0.
  if (method == FluctMethod::Dfa) return std::sqrt(f / static_cast<double>(segments * tau));
  return std::sqrt(f / static_cast<double>(segments));
}

}  // namespace fluct_detail

namespace {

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

  std::vector<double> u(nT);
  std::vector<double> v(nT);
  for (std::size_t k = 0; k < nT; ++k) {
    u[k] = std::log(static_cast<double>(t[k]));
    v[k] = std::log(fluct_detail::fluctuation(c, t[k], p.method));
  }

  // The split point as a position; a NaN fit error leaves it at 1.
  const std::optional<std::size_t> split = best_two_segment_split(u, v);
  const double position = split ? static_cast<double>(*split) : 1.0;
  return position / static_cast<double>(nT);
}

}  // namespace

void sc_fluctanal(const Series& y, const FluctAnalParams& p, std::span<double> out) { out[0] = break_position(y, p); }

}  // namespace tessaly
