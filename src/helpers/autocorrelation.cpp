#include "helpers/autocorrelation.h"

#include <algorithm>
#include <cmath>

#include "helpers/fft.h"
#include "helpers/lanes.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

namespace {

constexpr double kSqrtEps = 1.4901161193847656e-08;  // 2^-26

// Smallest power of two >= n by or-ing in the shifted bits of n - 1. The 32-bit
// form covers every supported length; the wider shift keeps larger n sound.
std::size_t next_pow2(std::size_t n) {
  std::uint64_t v = static_cast<std::uint64_t>(n) - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  v |= v >> 32;
  return static_cast<std::size_t>(v + 1);
}

// Steps 1 to 7: the normalised (not inverse-transformed) power spectrum product.
std::vector<Complex> normalised_spectrum_product(std::span<const double> y) {
  const std::size_t n = y.size();
  if (n == 0) return {};
  const double mu = mean(y);
  const std::size_t nfft = 2 * next_pow2(n);
  std::vector<Complex> f(nfft);
  for (std::size_t k = 0; k < n; ++k) f[k] = {y[k] - mu, 0.0};
  std::vector<Complex> storage;
  const std::span<const Complex> tw = shared_fft_twiddles(nfft, storage);
  fft_with_half_table(f, tw);
  const std::vector<Complex> g = f;
  for (std::size_t k = 0; k < nfft; ++k) f[k] = f[k] * conj(g[k]);
  // A second forward transform: the mirror image of the inverse, which the
  // symmetric spectrum makes equal up to scale.
  fft_with_half_table(f, tw);
  const Complex d = f[0];
  for (Complex& c : f) c = c / d;
  return f;
}

}  // namespace

std::vector<double> autocorrelations(std::span<const double> y) {
  const std::vector<Complex> f = normalised_spectrum_product(y);
  std::vector<double> out(f.size());
  for (std::size_t k = 0; k < f.size(); ++k) out[k] = f[k].re;
  return out;
}

double autocorr_lag2_fft(std::span<const double> y) {
  const std::vector<Complex> f = normalised_spectrum_product(y);
  if (f.size() < 3) return kNaN;
  return f[2].re;
}

double lagged_correlation(std::span<const double> y, std::uint64_t lag) {
  const std::size_t n = y.size();
  if (lag >= n) return kNaN;
  const std::size_t len = n - static_cast<std::size_t>(lag);
  const std::span<const double> x = y.subspan(0, len);
  const std::span<const double> z = y.subspan(static_cast<std::size_t>(lag), len);
  if (has_nan(x) || has_nan(z)) return kNaN;
  const double mx = mean(x);
  const double mz = mean(z);
  double cov = -0.0;
  for (std::size_t k = 0; k < len; ++k) cov += (z[k] - mz) * (x[k] - mx);
  cov /= static_cast<double>(len - 1);
  const double prod = sample_std(x) * sample_std(z);
  if (is_finite_bits(prod) && std::fabs(prod) < kSqrtEps) return kNaN;
  return cov / prod;
}

namespace {

// The last steps of lagged_correlation from the summed quantities of a lag with
// len >= 2 values; mean_x and mean_z NaN stand for a NaN mean, which makes the
// standard deviation NaN without its sum.
double correlation_from_sums(std::size_t len, double mean_x, double mean_z, double cov, double sxx, double szz) {
  const double dof = static_cast<double>(len - 1);
  cov /= dof;
  const double sx = std::isnan(mean_x) ? kNaN : std::sqrt(sxx / dof);
  const double sz = std::isnan(mean_z) ? kNaN : std::sqrt(szz / dof);
  const double prod = sx * sz;
  if (is_finite_bits(prod) && std::fabs(prod) < kSqrtEps) return kNaN;
  return cov / prod;
}

}  // namespace

LaggedCorrelations::LaggedCorrelations(std::span<const double> y) : y_(y) {
  if (!all_finite(y)) return;  // every lag then takes the plain route
  prefix_.resize(y.size() + 1);
  double s = -0.0;
  prefix_[0] = s;
  for (std::size_t k = 0; k < y.size(); ++k) prefix_[k + 1] = (s += y[k]);
}

void LaggedCorrelations::evaluate(std::uint64_t first, std::span<double> out) const {
  const std::size_t n = y_.size();
  std::size_t j = 0;
  while (j < out.size()) {
    const std::uint64_t lag = first + j;
    // The plain route for NaN or infinite values and for fewer than two pairs.
    if (prefix_.empty() || lag + 2 > n) {
      out[j] = lagged_correlation(y_, lag);
      ++j;
      continue;
    }
    // Lags lag ... lag + 2 * pairs - 1 all have at least two pairs of values.
    const std::size_t room = std::min<std::size_t>(out.size() - j, n - 1 - static_cast<std::size_t>(lag));
    const std::size_t k = static_cast<std::size_t>(lag);
    switch (std::min<std::size_t>(room / 2, 4)) {
      case 4:
        pairs<4>(k, &out[j]);
        j += 8;
        break;
      case 3:
        pairs<3>(k, &out[j]);
        j += 6;
        break;
      case 2:
        pairs<2>(k, &out[j]);
        j += 4;
        break;
      case 1:
        pairs<1>(k, &out[j]);
        j += 2;
        break;
      default:
        out[j] = one(k);
        ++j;
        break;
    }
  }
}

// Lags first ... first + 2 * Pairs - 1, two to a vector; each lane runs the scalar
// loop of its lag over the range every lag covers, then finishes its own tail alone.
template <std::size_t Pairs>
void LaggedCorrelations::pairs(std::size_t first, double* out) const {
  constexpr std::size_t kLags = 2 * Pairs;
  const std::size_t n = y_.size();
  const double* y = y_.data();
  const std::size_t common = n - (first + kLags - 1);  // length of the longest lag

  double mean_x[kLags];
  double mean_z[kLags];
  {
    Lanes tail[Pairs];
    for (Lanes& t : tail) t = both_lanes(-0.0);
    for (std::size_t i = 0; i < common; ++i) {
#pragma GCC unroll 4
      for (std::size_t p = 0; p < Pairs; ++p) tail[p] += load_lanes(y + first + 2 * p + i);
    }
    for (std::size_t b = 0; b < kLags; ++b) {
      const std::size_t lag = first + b;
      const std::size_t len = n - lag;
      double t = tail[b / 2][b % 2];
      for (std::size_t i = common; i < len; ++i) t += y[lag + i];
      const double count = static_cast<double>(len);
      mean_x[b] = prefix_[len] / count;
      mean_z[b] = t / count;
    }
  }

  Lanes mx[Pairs], mz[Pairs], cov[Pairs], sxx[Pairs], szz[Pairs];
  for (std::size_t p = 0; p < Pairs; ++p) {
    mx[p] = Lanes{mean_x[2 * p], mean_x[2 * p + 1]};
    mz[p] = Lanes{mean_z[2 * p], mean_z[2 * p + 1]};
    cov[p] = sxx[p] = szz[p] = both_lanes(-0.0);
  }
  for (std::size_t i = 0; i < common; ++i) {
    const Lanes x = both_lanes(y[i]);
#pragma GCC unroll 4
    for (std::size_t p = 0; p < Pairs; ++p) {
      const Lanes dx = x - mx[p];
      const Lanes dz = load_lanes(y + first + 2 * p + i) - mz[p];
      cov[p] += dz * dx;
      sxx[p] += dx * dx;
      szz[p] += dz * dz;
    }
  }
  for (std::size_t b = 0; b < kLags; ++b) {
    const std::size_t lag = first + b;
    const std::size_t len = n - lag;
    double c = cov[b / 2][b % 2];
    double ssx = sxx[b / 2][b % 2];
    double ssz = szz[b / 2][b % 2];
    for (std::size_t i = common; i < len; ++i) {
      const double dx = y[i] - mean_x[b];
      const double dz = y[lag + i] - mean_z[b];
      c += dz * dx;
      ssx += dx * dx;
      ssz += dz * dz;
    }
    out[b] = correlation_from_sums(len, mean_x[b], mean_z[b], c, ssx, ssz);
  }
}

double LaggedCorrelations::one(std::size_t lag) const {
  const std::size_t n = y_.size();
  const std::size_t len = n - lag;
  const double count = static_cast<double>(len);
  double t = -0.0;
  for (std::size_t i = lag; i < n; ++i) t += y_[i];
  const double mx = prefix_[len] / count;
  const double mz = t / count;
  double c = -0.0, ssx = -0.0, ssz = -0.0;
  for (std::size_t i = 0; i < len; ++i) {
    const double dx = y_[i] - mx;
    const double dz = y_[lag + i] - mz;
    c += dz * dx;
    ssx += dx * dx;
    ssz += dz * dz;
  }
  return correlation_from_sums(len, mx, mz, c, ssx, ssz);
}

std::size_t first_zero_crossing(std::span<const double> c, std::size_t m) {
  const std::size_t bound = std::min(m, c.size());
  std::size_t k = 0;
  while (k < bound && c[k] > 0) ++k;
  return k;
}

std::size_t first_interior_minimum(std::span<const double> v, std::size_t m) {
  // Never look past the sequence, whatever bound the caller passes.
  const std::size_t limit = std::min(m, v.size());
  for (std::size_t i = 1; i + 1 < limit; ++i)
    if (v[i] < v[i - 1] && v[i] < v[i + 1]) return i;
  return m;
}

}  // namespace tessaly
