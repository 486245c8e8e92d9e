#include "catch22/pd_periodicitywang.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "helpers/autocorrelation.h"
#include "helpers/numeric.h"
#include "helpers/splinefit.h"

namespace tessaly {

namespace {

constexpr double kThreshold = 0.01;

// acov[d - 1] for d = 1 ... len, filled on demand a block at a time.
class LaggedMeans {
 public:
  LaggedMeans(std::span<const double> z, std::uint64_t len) : z_(z), len_(len) {}

  double operator[](std::size_t index) {
    while (values_.size() <= index) {
      const std::size_t done = values_.size();
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, len_ - done));
      values_.resize(done + count);
      lagged_product_means(z_, done + 1, std::span<double>(values_).subspan(done, count));
    }
    return values_[index];
  }

 private:
  static constexpr std::size_t kBlock = 8;

  std::span<const double> z_;
  std::uint64_t len_;
  std::vector<double> values_;
};

double first_period(const Series& y) {
  if (!all_finite(y.given())) return 0.0;
  const std::span<const double> w = y.values();
  const std::size_t n = w.size();

  const std::vector<double> trend = spline_fit(w);
  std::vector<double> z(n);
  for (std::size_t i = 0; i < n; ++i) z[i] = w[i] - trend[i];

  // Lagged product means of the residual up to a third of the length, no mean removal.
  const std::uint64_t len = to_unsigned_saturating(std::ceil(static_cast<double>(n) / 3.0));
  LaggedMeans acov(z, len);

  // Troughs and peaks in increasing position; the first peak that rises enough
  // above the last trough before it is the answer, so the lagged means are only
  // computed as far as the search reaches.
  std::size_t last_trough = 0;
  bool have_trough = false;
  for (std::size_t i = 1; i + 2 <= len; ++i) {
    const double in = acov[i] - acov[i - 1];
    const double out = acov[i + 1] - acov[i];
    if (in < 0 && out > 0) {
      last_trough = i;
      have_trough = true;
    } else if (in > 0 && out < 0) {
      if (!have_trough) continue;
      if (acov[i] < 0 || acov[i] - acov[last_trough] < kThreshold) continue;
      return static_cast<double>(i);
    }
  }
  return 0.0;
}

}  // namespace

void pd_periodicitywang_th0_01(const Series& y, std::span<double> out) { out[0] = first_period(y); }

}  // namespace tessaly
