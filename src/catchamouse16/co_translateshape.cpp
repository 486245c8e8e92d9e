#include "catchamouse16/co_translateshape.h"

#include <cstddef>
#include <vector>

#include "catchamouse16/sy_slidingwindow.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"

namespace tessaly {

namespace {

constexpr std::size_t kHalfWidth = 3;     // window of 7 points around the centre
constexpr double kRadiusSquared = 12.25;  // radius 3.5

// One count per centre c = 3 ... m - 4. Comparisons with NaN are false, so a point
// whose distance is NaN (NaN or infinite values) is not counted.
std::vector<double> shape_counts(std::span<const double> w) {
  std::vector<double> p;
  p.reserve(w.size() - 2 * kHalfWidth);
  for (std::size_t c = kHalfWidth; c + kHalfWidth < w.size(); ++c) {
    int count = 0;
    for (std::size_t j = c - kHalfWidth; j <= c + kHalfWidth; ++j) {
      const double dx = static_cast<double>(j) - static_cast<double>(c);
      const double dy = w[j] - w[c];
      if (dx * dx + dy * dy <= kRadiusSquared) ++count;
    }
    p.push_back(static_cast<double>(count));
  }
  return p;
}

}  // namespace

void co_translateshape_circle_35_pts(const Series& y, std::span<double> out) {
  const std::span<const double> w = y.values();
  if (has_nan(y.given()) || w.size() <= 2 * kHalfWidth) {
    out[0] = out[1] = kNaN;
    return;
  }
  const std::vector<double> p = shape_counts(w);
  out[0] = sliding_window(p, {WindowStat::Mean, AcrossStat::Std, 4, 1});
  // p holds m - 6 values, so the sample divisor is m - 7.
  out[1] = sample_std(p);
}

}  // namespace tessaly
