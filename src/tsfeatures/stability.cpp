/*
 * Measures how much the level of a series drifts. Full windows of width w are averaged, skipping
 * NaN, and the sample variance of those means is returned.
 */
#include "tsfeatures/stability.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

namespace {

double variance_of_means(std::span<const double> y, std::optional<std::uint64_t> freq) {
  // With no freq, each window is a single value. The result is then the sample variance of the
  // series itself, or NaN if any value is NaN.
  const std::uint64_t w = !freq ? 1 : (*freq == 1 ? 10 : *freq);
  if (w == 0) return kNaN;
  const std::size_t n = y.size();
  // n < 2w, written so that 2w cannot overflow.
  if (n / 2 < w) return 0.0;

  const std::size_t q = n / w;
  std::vector<double> means(q);
  for (std::size_t i = 0; i < q; ++i) {
    double s = -0.0;
    std::size_t c = 0;
    for (std::size_t j = i * w; j < i * w + w; ++j) {
      if (std::isnan(y[j])) continue;
      s += y[j];
      ++c;
    }
    if (c == 0) return kNaN;
    means[i] = s / static_cast<double>(c);
  }

  return sample_variance(means);  // q >= 2
}

}  // namespace

void stability(std::span<const double> y, const FrequencyParams& p, std::span<double> out) {
  out[0] = variance_of_means(y, p.freq);
}

}  // namespace tessaly
