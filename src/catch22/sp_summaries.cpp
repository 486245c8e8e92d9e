#include "catch22/sp_summaries.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "helpers/fft.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Smallest power of two >= n. The reference rule ORs n - 1 with its right shifts in
// 32-bit arithmetic and adds one; bit_ceil agrees wherever that rule is defined and
// does not overflow for longer series.
std::size_t next_pow2(std::size_t n) { return std::bit_ceil(n); }

struct Summaries {
  double area_5_1;
  double centroid;
};

Summaries summarise(const Series& y) {
  if (!all_finite(y.given()) || y.given().size() < 2) return {kNaN, kNaN};
  const std::span<const double> w = y.values();
  const std::size_t n = w.size();
  const double mu = mean(w);

  // Rectangular window of the full width: a single segment.
  const std::vector<double> window(n, 1.0);
  const std::size_t width = n;
  const double n_real = static_cast<double>(n);
  const std::uint64_t segments = to_unsigned_saturating(std::floor(n_real / (0.5 * static_cast<double>(width))) - 1.0);

  double window_power = -0.0;
  for (double v : window) window_power += v * v;
  const double root = std::sqrt(window_power);
  const double scale = root * root * static_cast<double>(segments);

  const std::size_t nfft = next_pow2(width);
  // Only the one-sided spectrum, entries 0 ... nfft / 2, is read below, so only
  // those entries of each transform and of the power are made.
  const std::size_t k_len = nfft / 2 + 1;
  std::vector<double> power(k_len, 0.0);
  std::vector<Complex> storage;
  const std::span<const Complex> tw = shared_fft_twiddles(nfft, storage);
  std::vector<double> re(nfft), im(nfft);
  for (std::uint64_t i = 0; i < segments; ++i) {
    const std::size_t offset = static_cast<std::size_t>(
        to_unsigned_saturating(std::floor(static_cast<double>(i) * static_cast<double>(width) * 0.5)));
    if (offset + width > n) break;  // only reachable with more than one segment
    for (std::size_t j = 0; j < nfft; ++j) {
      re[j] = j < width ? window[j] * w[j + offset] - mu : 0.0;
      im[j] = 0.0;
    }
    fft_split(re, im, tw, k_len);
    for (std::size_t l = 0; l < k_len; ++l) {
      const double h = std::hypot(re[l], im[l]);
      power[l] += h * h;
    }
  }

  // One-sided spectrum; the zero and Nyquist entries are not doubled.
  const double df = 1.0 / static_cast<double>(next_pow2(width));
  std::vector<double> ang(k_len);
  std::vector<double> spectrum(k_len);
  for (std::size_t i = 0; i < k_len; ++i) {
    double s = power[i] / scale;
    if (i > 0 && i + 1 < k_len) s = s * 2.0;
    ang[i] = static_cast<double>(i) * df * kTwoPi;
    spectrum[i] = s / kTwoPi;
    if (std::isinf(spectrum[i])) return {0.0, 0.0};
  }

  const double da = ang[1] - ang[0];
  const std::vector<double> cum = cumulative_sum(spectrum);

  Summaries out{0.0, 0.0};
  const double threshold = cum[k_len - 1] * 0.5;
  for (std::size_t i = 0; i < k_len; ++i) {
    if (cum[i] > threshold) {
      out.centroid = ang[i];
      break;
    }
  }

  double area = -0.0;
  for (std::size_t i = 0; i < k_len / 5; ++i) area += spectrum[i];
  out.area_5_1 = da * area;
  return out;
}

}  // namespace

void sp_summaries_welch_rect(const Series& y, std::span<double> out) {
  const Summaries s = summarise(y);
  out[0] = s.area_5_1;
  out[1] = s.centroid;
}

}  // namespace tessaly
