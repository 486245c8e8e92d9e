// Literal references for the automutual-information sequences: the digamma by its
// recursion, the Kraskov estimator with every point's distances to all others
// sorted, and the Gaussian sequence through lagged_correlation lag by lag. Slow;
// for comparing the fast routines bit for bit on short series.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "helpers/autocorrelation.h"

namespace tessaly::literal {

// Applies the recursion psi(x) = psi(x + 1) - 1/x until x passes 8. It then evaluates an
// asymptotic series in 1/x^2 by Horner's rule. For example, digamma(4) recurses through 5, 6, 7
// and 8 and evaluates the series at 9.
inline double digamma(double x) {
  if (x <= 8.0) return digamma(x + 1.0) - 1.0 / x;
  const double coefficients[] = {-0.4432598039215686,   0.08333333333333333,   -0.021092796092796094,
                                 0.007575757575757576,  -0.004166666666666667, 0.003968253968253968,
                                 -0.008333333333333333, 0.08333333333333333};
  const double a = 1.0 / x;
  const double b = a * a;
  double p = 0.0;
  for (const double c : coefficients) p = p * b + c;
  return (std::log(x) - 0.5 * a) - b * p;
}

// The smaller of max_tau and ceil(n / 2): n = 45 with max_tau = 40 gives 23, and n = 50 gives 25.
inline std::size_t lag_count(std::size_t n, std::uint64_t max_tau) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(max_tau, static_cast<std::uint64_t>(std::ceil(n * 0.5))));
}

inline bool finite(std::span<const double> y) {
  return std::all_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); });
}

// Each lag gives -0.5 * log(1 - r^2) from its own lagged_correlation. Any non-finite input leaves
// all lag_count entries NaN, so the length does not depend on the data.
inline std::vector<double> ami_gaussian(std::span<const double> y, std::uint64_t max_tau) {
  std::vector<double> ami(lag_count(y.size(), max_tau), std::numeric_limits<double>::quiet_NaN());
  if (!finite(y)) return ami;
  for (std::size_t tau = 1; tau <= ami.size(); ++tau) {
    const double r = lagged_correlation(y, tau);
    ami[tau - 1] = -0.5 * std::log(1.0 - r * r);
  }
  return ami;
}

// Kraskov estimate with k = 4 under the max-norm over the pairs (y[i], y[i + tau]).
inline std::vector<double> ami_kraskov(std::span<const double> y, std::uint64_t max_tau) {
  constexpr std::size_t k = 4;
  const std::size_t n = y.size();
  std::vector<double> ami(lag_count(n, max_tau), std::numeric_limits<double>::quiet_NaN());
  if (!finite(y)) return ami;
  for (std::size_t tau = 1; tau <= ami.size(); ++tau) {
    const std::size_t m = n - tau;
    // Fewer than k + 1 pairs leaves no k-th neighbour, so that lag stays NaN.
    if (m < k + 1) continue;
    const std::span<const double> x = y.subspan(0, m);
    const std::span<const double> z = y.subspan(tau, m);
    double s = -0.0;
    for (std::size_t i = 0; i < m; ++i) {
      std::vector<double> distances;
      for (std::size_t j = 0; j < m; ++j)
        if (j != i) distances.push_back(std::max(std::fabs(x[i] - x[j]), std::fabs(z[i] - z[j])));
      std::sort(distances.begin(), distances.end());
      // eps is the distance to the 4th nearest other pair. nx and nz count the points strictly
      // closer than eps in each coordinate alone.
      const double eps = distances[k - 1];
      std::size_t nx = 0;
      std::size_t nz = 0;
      for (std::size_t j = 0; j < m; ++j) {
        if (j == i) continue;
        if (std::fabs(x[j] - x[i]) < eps) ++nx;
        if (std::fabs(z[j] - z[i]) < eps) ++nz;
      }
      s += digamma(static_cast<double>(nx + 1)) + digamma(static_cast<double>(nz + 1));
    }
    // The result is psi(k) - mean(psi(nx + 1) + psi(nz + 1)) + psi(m).
    ami[tau - 1] = digamma(static_cast<double>(k)) - s / static_cast<double>(m) + digamma(static_cast<double>(m));
  }
  return ami;
}

}  // namespace tessaly::literal
