#include "helpers/fluctuation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "helpers/lanes.h"
#include "helpers/linear_fit.h"
#include "helpers/numeric.h"

namespace tessaly {
namespace {

constexpr std::size_t kCandidates = 50;
constexpr double kLogFive = 1.6094379124341003;
constexpr std::size_t kSegmentPoints = 6;

// The line linear_fit gives for these sums of `points` points; a line that cannot be
// fitted counts as the zero line.
LineFit line_of(const LineSums& s, std::size_t points) {
  const Expected<LineFit> fit = line_from_sums(s, points);
  return fit.ok() ? fit.value() : LineFit{0.0, 0.0};
}

// Fit sums over two runs of points, one run per lane, each in its own order: the
// common length together, then the rest of the longer run alone.
std::array<LineSums, 2> run_sums(const double* x0, const double* y0, std::size_t n0, const double* x1, const double* y1,
                                 std::size_t n1) {
  Lanes sx = both_lanes(-0.0), sxx = sx, sxy = sx, sy = sx;
  const std::size_t common = std::min(n0, n1);
  for (std::size_t j = 0; j < common; ++j) {
    const Lanes x{x0[j], x1[j]}, y{y0[j], y1[j]};
    sx += x;
    sxx += x * x;
    sxy += x * y;
    sy += y;
  }
  std::array<LineSums, 2> out{LineSums{sx[0], sxx[0], sxy[0], sy[0]}, LineSums{sx[1], sxx[1], sxy[1], sy[1]}};
  const auto rest = [common](LineSums& s, const double* x, const double* y, std::size_t n) {
    for (std::size_t j = common; j < n; ++j) {
      s.sx += x[j];
      s.sxx += x[j] * x[j];
      s.sxy += x[j] * y[j];
      s.sy += y[j];
    }
  };
  rest(out[0], x0, y0, n0);
  rest(out[1], x1, y1, n1);
  return out;
}

// Summed squared residuals x * slope + intercept - y of two lines over two runs, one
// per lane, in the same way.
std::array<double, 2> run_sse(const double* x0, const double* y0, std::size_t n0, LineFit l0, const double* x1,
                              const double* y1, std::size_t n1, LineFit l1) {
  const Lanes slope{l0.slope, l1.slope}, intercept{l0.intercept, l1.intercept};
  Lanes s = both_lanes(-0.0);
  const std::size_t common = std::min(n0, n1);
  for (std::size_t j = 0; j < common; ++j) {
    const Lanes d = Lanes{x0[j], x1[j]} * slope + intercept - Lanes{y0[j], y1[j]};
    s += d * d;
  }
  std::array<double, 2> out{s[0], s[1]};
  const auto rest = [common](double& sum, const double* x, const double* y, std::size_t n, LineFit l) {
    for (std::size_t j = common; j < n; ++j) {
      const double d = x[j] * l.slope + l.intercept - y[j];
      sum += d * d;
    }
  };
  rest(out[0], x0, y0, n0, l0);
  rest(out[1], x1, y1, n1, l1);
  return out;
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

// Each split's error is linear_fit and root_sse of both segments, computed without
// changing a bit: the first segment's sums are the running sums of the first s
// points, shared by every split; the second segments' sums and all residual sums
// go two splits at a time, one per lane, each in its own order.
std::optional<std::size_t> best_two_segment_split(std::span<const double> u, std::span<const double> v) {
  const std::size_t count = u.size();
  if (count < 2 * kSegmentPoints) return std::nullopt;
  std::vector<LineSums> prefix(count + 1);
  for (std::size_t j = 0; j < count; ++j) {
    LineSums s = prefix[j];
    s.sx += u[j];
    s.sxx += u[j] * u[j];
    s.sxy += u[j] * v[j];
    s.sy += v[j];
    prefix[j + 1] = s;
  }

  double best = 0.0;
  std::size_t best_split = kSegmentPoints;
  const std::size_t last = count - kSegmentPoints;
  for (std::size_t s = kSegmentPoints; s <= last; s += 2) {
    // The split point belongs to both segments; a lone last split fills both lanes.
    const std::array<std::size_t, 2> split{s, std::min(s + 1, last)};
    const double* tail[2] = {u.data() + split[0] - 1, u.data() + split[1] - 1};
    const double* tail_v[2] = {v.data() + split[0] - 1, v.data() + split[1] - 1};
    const std::size_t tail_n[2] = {count - split[0] + 1, count - split[1] + 1};
    const std::array<LineSums, 2> second = run_sums(tail[0], tail_v[0], tail_n[0], tail[1], tail_v[1], tail_n[1]);
    const LineFit l1[2] = {line_of(prefix[split[0]], split[0]), line_of(prefix[split[1]], split[1])};
    const LineFit l2[2] = {line_of(second[0], tail_n[0]), line_of(second[1], tail_n[1])};
    const std::array<double, 2> e1 = run_sse(u.data(), v.data(), split[0], l1[0], u.data(), v.data(), split[1], l1[1]);
    const std::array<double, 2> e2 =
        run_sse(tail[0], tail_v[0], tail_n[0], l2[0], tail[1], tail_v[1], tail_n[1], l2[1]);
    for (std::size_t i = 0; i < (split[1] > split[0] ? 2u : 1u); ++i) {
      // Each root is +0 or more, so the sum is the same whether or not it starts from +0.
      const double err = std::sqrt(e1[i]) + std::sqrt(e2[i]);
      if (std::isnan(err)) return std::nullopt;
      if (split[i] == kSegmentPoints || err < best) {  // strict: the earliest split wins ties
        best = err;
        best_split = split[i];
      }
    }
  }
  return best_split;
}

}  // namespace tessaly
