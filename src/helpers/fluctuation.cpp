#include "helpers/fluctuation.h"

#include <cmath>

#include "helpers/linear_fit.h"
#include "helpers/numeric.h"

namespace tessaly {
namespace {

constexpr std::size_t kCandidates = 50;
constexpr double kLogFive = 1.6094379124341003;
constexpr std::size_t kSegmentPoints = 6;

// Root of the summed squared residuals u * slope + intercept - v.
double root_sse(std::span<const double> u, std::span<const double> v) {
  const Expected<LineFit> fit = linear_fit(u, v);
  const LineFit line = fit.ok() ? fit.value() : LineFit{0.0, 0.0};
  double s = -0.0;
  for (std::size_t j = 0; j < u.size(); ++j) {
    const double d = u[j] * line.slope + line.intercept - v[j];
    s += d * d;
  }
  return std::sqrt(s);
}

}  // namespace

std::vector<std::uint64_t> fluctuation_window_sizes(std::size_t n) {
  const double hi = std::log(static_cast<double>(n / 2));  // ln 0 = -infinity
  const double step = (hi - kLogFive) / 49.0;
  std::vector<std::uint64_t> sizes;
  sizes.reserve(kCandidates);
  for (std::size_t i = 0; i < kCandidates; ++i) {
    const std::uint64_t tau = to_unsigned_saturating(std::round(std::exp(static_cast<double>(i) * step + kLogFive)));
    if (sizes.empty() || sizes.back() != tau) sizes.push_back(tau);
  }
  return sizes;
}

std::optional<std::size_t> best_two_segment_split(std::span<const double> u, std::span<const double> v) {
  const std::size_t count = u.size();
  if (count < 2 * kSegmentPoints) return std::nullopt;
  double best = 0.0;
  std::size_t best_split = kSegmentPoints;
  for (std::size_t s = kSegmentPoints; s + kSegmentPoints <= count; ++s) {
    // The split point belongs to both segments. Each root is +0 or more, so the sum
    // is the same whether or not it starts from +0.
    const double err = root_sse(u.first(s), v.first(s)) + root_sse(u.subspan(s - 1), v.subspan(s - 1));
    if (std::isnan(err)) return std::nullopt;
    if (s == kSegmentPoints || err < best) {  // strict: the earliest split wins ties
      best = err;
      best_split = s;
    }
  }
  return best_split;
}

}  // namespace tessaly
