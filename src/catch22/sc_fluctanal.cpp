#include "catch22/sc_fluctanal.h"

#include <algorithm>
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

namespace {

// The sums of x and x^2 over the abscissae 1 ... tau, running left to right from -0.0
// as linear_fit forms them, for every tau at once.
struct AbscissaSums {
  explicit AbscissaSums(std::size_t largest) : x(largest), sx(largest + 1), sxx(largest + 1) {
    double a = -0.0, b = -0.0;
    sx[0] = a;
    sxx[0] = b;
    for (std::size_t q = 0; q < largest; ++q) {
      x[q] = static_cast<double>(q + 1);
      sx[q + 1] = (a += x[q]);
      sxx[q + 1] = (b += x[q] * x[q]);
    }
  }
  std::vector<double> x;
  std::vector<double> sx;   // sx[tau] = 1 + 2 + ... + tau
  std::vector<double> sxx;  // sxx[tau] = 1 + 4 + ... + tau^2
};

bool all_lanes_finite(Lanes v) { return is_finite_bits(v[0]) && is_finite_bits(v[1]); }

// Sum of squared residuals (Dfa) or their range (RsRangeFit) of two windows, one per
// lane, in the scalar order of each. Without NaN tracking when no residual can be
// NaN: finite values minus a finite line or an overflowed product never are.
template <FluctMethod Method, bool TrackNaN>
Lanes window_part(const double* c0, const double* c1, const double* x, std::size_t tau, Lanes slope, Lanes intercept) {
  if constexpr (Method == FluctMethod::Dfa) {
    Lanes ss = both_lanes(-0.0);
    Lanes xq = both_lanes(1.0);  // x[q] = q + 1, counted exactly
#pragma GCC unroll 2
    for (std::size_t q = 0; q < tau; ++q, xq += 1.0) {
      const Lanes e = Lanes{c0[q], c1[q]} - (xq * slope + intercept);
      ss += e * e;
    }
    return ss;
  } else {
    Lanes hi = Lanes{c0[0], c1[0]} - (both_lanes(x[0]) * slope + intercept);
    Lanes lo = hi;
    LaneMask nan = hi != hi;
    Lanes xq = both_lanes(2.0);
#pragma GCC unroll 2
    for (std::size_t q = 1; q < tau; ++q, xq += 1.0) {
      const Lanes e = Lanes{c0[q], c1[q]} - (xq * slope + intercept);
      hi = e > hi ? e : hi;
      lo = e < lo ? e : lo;
      if constexpr (TrackNaN) nan |= e != e;
    }
    const Lanes range = nan ? both_lanes(kNaN) : hi - lo;
    return range * range;
  }
}

// Each window is fitted as linear_fit fits it; the sums of x and x^2 are the same for
// every window. The sums of x * c and c, then the residuals and their sum or
// extremes, follow the scalar order of each window, two windows to a vector (an odd
// last window fills both lanes and keeps one).
template <FluctMethod Method>
double fluctuation_at(std::span<const double> c, bool c_finite, const AbscissaSums& sums, std::size_t tau) {
  const std::size_t segments = c.size() / tau;
  const double* x = sums.x.data();
  const double count = static_cast<double>(tau);
  const double sx = sums.sx[tau];
  const double sxx = sums.sxx[tau];
  const double det = sxx * count - sx * sx;  // 0 only when the fit fails: then the zero line

  double f = 0.0;
  for (std::size_t s = 0; s < segments; s += 2) {
    const double* c0 = c.data() + s * tau;
    const double* c1 = s + 1 < segments ? c0 + tau : c0;
    Lanes sxy = both_lanes(-0.0), sy = both_lanes(-0.0);
    Lanes xq = both_lanes(1.0);  // x[q] = q + 1, counted exactly
#pragma GCC unroll 2
    for (std::size_t q = 0; q < tau; ++q, xq += 1.0) {
      const Lanes v{c0[q], c1[q]};
      sxy += xq * v;
      sy += v;
    }
    Lanes slope = both_lanes(0.0), intercept = both_lanes(0.0);
    if (det != 0.0) {
      slope = (both_lanes(count) * sxy - both_lanes(sx) * sy) / both_lanes(det);
      intercept = (both_lanes(sxx) * sy - both_lanes(sx) * sxy) / both_lanes(det);
    }
    const bool exact = c_finite && all_lanes_finite(slope) && all_lanes_finite(intercept);
    const Lanes part = exact ? window_part<Method, false>(c0, c1, x, tau, slope, intercept)
                             : window_part<Method, true>(c0, c1, x, tau, slope, intercept);
    f += part[0];
    if (s + 1 < segments) f += part[1];
  }
  // No whole segment gives 0/0.
  if constexpr (Method == FluctMethod::Dfa) return std::sqrt(f / static_cast<double>(segments * tau));
  return std::sqrt(f / static_cast<double>(segments));
}

}  // namespace

std::vector<double> fluctuations(std::span<const double> c, std::span<const std::uint64_t> sizes, FluctMethod method) {
  std::size_t largest = 0;
  for (const std::uint64_t tau : sizes) largest = std::max(largest, static_cast<std::size_t>(tau));
  const AbscissaSums sums(largest);
  const bool c_finite = all_finite(c);
  std::vector<double> f(sizes.size());
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const auto tau = static_cast<std::size_t>(sizes[k]);
    f[k] = method == FluctMethod::Dfa ? fluctuation_at<FluctMethod::Dfa>(c, c_finite, sums, tau)
                                      : fluctuation_at<FluctMethod::RsRangeFit>(c, c_finite, sums, tau);
  }
  return f;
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
  std::vector<double> v = fluct_detail::fluctuations(c, t, p.method);
  for (std::size_t k = 0; k < nT; ++k) {
    u[k] = std::log(static_cast<double>(t[k]));
    v[k] = std::log(v[k]);
  }

  // The split point as a position; a NaN fit error leaves it at 1.
  const std::optional<std::size_t> split = best_two_segment_split(u, v);
  const double position = split ? static_cast<double>(*split) : 1.0;
  return position / static_cast<double>(nT);
}

}  // namespace

void sc_fluctanal(const Series& y, const FluctAnalParams& p, std::span<double> out) { out[0] = break_position(y, p); }

}  // namespace tessaly
