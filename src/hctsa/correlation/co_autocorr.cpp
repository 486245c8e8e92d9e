#include "hctsa/correlation/co_autocorr.h"

#include <bit>
#include <complex>
#include <cstddef>

#include "hctsa/helpers/bf_point_of_crossing.h"
#include "helpers/general_fft.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

std::vector<double> co_autocorr(std::span<const double> y) {
  if (has_nan(y)) return {kNaN};
  const std::size_t n = y.size();
  const double m = sum(y) / static_cast<double>(n);
  const std::size_t length = n <= 1 ? 2 : 2 * std::bit_ceil(n);

  std::vector<std::complex<double>> f(length, std::complex<double>(0.0, 0.0));
  for (std::size_t i = 0; i < n; ++i) f[i] = std::complex<double>(y[i] - m, 0.0);
  DftPlan(length, /*inverse=*/false).execute(f, f);
  for (auto& x : f) {
    const double re = x.real();
    const double im = x.imag();
    // The imaginary part is written as the product difference, which is 0 for
    // finite parts and NaN for infinite ones.
    x = std::complex<double>(re * re + im * im, re * im - re * im);
  }
  DftPlan(length, /*inverse=*/true).execute(f, f);
  const double scale = 1.0 / static_cast<double>(length);

  std::vector<double> acf(n);
  const double r0 = f[0].real() * scale;
  for (std::size_t k = 0; k < n; ++k) acf[k] = (f[k].real() * scale) / r0;
  return acf;
}

double co_autocorr_at(std::span<const double> y, std::uint64_t lag) {
  if (has_nan(y)) return kNaN;
  if (lag >= y.size()) return kNaN;
  return co_autocorr(y)[lag];
}

void co_autocorr(std::span<const double> y, const AutocorrParams& p, std::span<double> out) {
  // The sequence is [NaN] for a series holding a NaN, so indexing it gives exactly
  // the single-lag values.
  const std::vector<double> acf = co_autocorr(y);
  std::size_t slot = 0;
  for (const std::uint32_t lag : p.lags) out[slot++] = lag < acf.size() ? acf[lag] : kNaN;
  for (const double threshold : p.thresholds) {
    const Crossing c = point_of_crossing(acf, threshold);
    out[slot++] = static_cast<double>(c.tau);
    out[slot++] = c.point;
  }
}

}  // namespace tessaly
