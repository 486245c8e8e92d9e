#include "catch22/sp_summaries.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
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
  const double mu = y.shared().mean();

  // Rectangular window of the full width: a single segment. Every window value is
  // 1.0, so window[j] * w[j] is w[j] and the sum of the n squares, added one by one
  // from -0.0, is n exactly; neither is stored.
  const std::size_t width = n;
  const double n_real = static_cast<double>(n);
  const std::uint64_t segments = to_unsigned_saturating(std::floor(n_real / (0.5 * static_cast<double>(width))) - 1.0);

  const double window_power = static_cast<double>(width);
  const double root = std::sqrt(window_power);
  const double scale = root * root * static_cast<double>(segments);

  const std::size_t nfft = next_pow2(width);
  // Only the one-sided spectrum, entries 0 ... nfft / 2, is read below, so only
  // those entries of each transform and of the power are made.
  const std::size_t k_len = nfft / 2 + 1;
  std::vector<double> power(k_len, 0.0);
  std::vector<Complex> storage;
  const std::span<const Complex> tw = shared_fft_twiddles(nfft, storage);
  // Every entry is written before the transform reads it.
  const auto parts = std::make_unique_for_overwrite<double[]>(2 * nfft);
  const std::span<double> re(parts.get(), nfft), im(parts.get() + nfft, nfft);
  for (std::uint64_t i = 0; i < segments; ++i) {
    const std::size_t offset = static_cast<std::size_t>(
        to_unsigned_saturating(std::floor(static_cast<double>(i) * static_cast<double>(width) * 0.5)));
    if (offset + width > n) break;  // only reachable with more than one segment
    for (std::size_t j = 0; j < width; ++j) re[j] = w[j + offset] - mu;
    std::fill(re.begin() + static_cast<std::ptrdiff_t>(width), re.end(), 0.0);
    std::fill(im.begin(), im.end(), 0.0);
    fft_split(re, im, tw, k_len);
    for (std::size_t l = 0; l < k_len; ++l) {
      const double h = std::hypot(re[l], im[l]);
      power[l] += h * h;
    }
  }

  // One-sided spectrum; the zero and Nyquist entries are not doubled. In one pass:
  // the angular spectrum, the sum of its lowest fifth and its cumulative sum, kept
  // in place of the power. A NaN makes the total NaN, so no entry passes the
  // threshold below, as with a cumulative sum made all NaN.
  const double df = 1.0 / static_cast<double>(next_pow2(width));
  auto ang = [&](std::size_t i) { return static_cast<double>(i) * df * kTwoPi; };
  std::span<double> cum = power;
  double area = -0.0;
  double running = 0.0;
  for (std::size_t i = 0; i < k_len; ++i) {
    double s = power[i] / scale;
    if (i > 0 && i + 1 < k_len) s = s * 2.0;
    const double spectrum = s / kTwoPi;
    if (std::isinf(spectrum)) return {0.0, 0.0};
    if (i < k_len / 5) area += spectrum;
    running = i == 0 ? spectrum : running + spectrum;
    cum[i] = running;
  }

  Summaries out{0.0, 0.0};
  const double threshold = cum[k_len - 1] * 0.5;
  for (std::size_t i = 0; i < k_len; ++i) {
    if (cum[i] > threshold) {
      out.centroid = ang(i);
      break;
    }
  }

  const double da = ang(1) - ang(0);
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
