#include "hctsa/helpers/max_norm_neighbours.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "helpers/common/internal_error.h"

namespace tessaly {
namespace {

constexpr std::size_t kStrip = 32;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr auto kNoOwner = std::numeric_limits<std::uint32_t>::max();

// The four smallest distances offered so far, ascending, +inf where unfilled;
// plain scalars so that they stay in registers. Distances are never NaN.
struct BestFour {
  double d0 = kInf, d1 = kInf, d2 = kInf, d3 = kInf;
  void offer(double v) {
    if (!(v < d3)) return;
    if (!(v < d2)) {
      d3 = v;
      return;
    }
    d3 = d2;
    if (!(v < d1)) {
      d2 = v;
      return;
    }
    d2 = d1;
    if (!(v < d0)) {
      d1 = v;
      return;
    }
    d1 = d0;
    d0 = v;
  }
};

}  // namespace

void MaxNormNeighbours::build_strips(std::span<const double> x, std::span<const double> z,
                                     std::span<const std::uint32_t> by_x, std::span<const std::uint32_t> by_z) {
  // Strip s holds the points of x ranks [s * kStrip, (s + 1) * kStrip); filling the
  // strips in z order leaves each one sorted by z.
  const std::size_t m = x.size();
  const std::size_t strips = (m + kStrip - 1) / kStrip;
  strip_of_.resize(m);
  point_.resize(m);
  sx_.resize(m);
  sz_.resize(m);
  fill_.resize(strips);
  x_lo_.resize(strips);
  x_hi_.resize(strips);
  hint_.resize(strips);
  hint_owner_.assign(strips, kNoOwner);
  for (std::size_t r = 0; r < m; ++r) strip_of_[by_x[r]] = static_cast<std::uint32_t>(r / kStrip);
  for (std::size_t s = 0; s < strips; ++s) {
    fill_[s] = static_cast<std::uint32_t>(s * kStrip);
    x_lo_[s] = x[by_x[s * kStrip]];
    x_hi_[s] = x[by_x[std::min(m, (s + 1) * kStrip) - 1]];
  }
  for (const std::uint32_t i : by_z) {
    const std::uint32_t slot = fill_[strip_of_[i]]++;
    point_[slot] = i;
    sx_[slot] = x[i];
    sz_[slot] = z[i];
  }
}

void MaxNormNeighbours::fourth_distances(std::span<const double> x, std::span<const double> z,
                                         std::span<const std::uint32_t> by_x, std::span<const std::uint32_t> by_z,
                                         std::span<double> out) {
  const std::size_t m = x.size();
  check(z.size() == m && by_x.size() == m && by_z.size() == m && out.size() == m,
        "neighbour search with mismatched sizes");
  check(m < std::numeric_limits<std::uint32_t>::max(), "neighbour search over too many points");
  if (m == 0) return;
  build_strips(x, z, by_x, by_z);
  const std::size_t strips = (m + kStrip - 1) / kStrip;
  const double* sx = sx_.data();
  const double* sz = sz_.data();

  // Queries strip by strip in z order, so that where a query's z splits another
  // strip only moves up while one strip's queries run.
  for (std::size_t self = 0; self < m; ++self) {
    const double xi = sx[self];
    const double zi = sz[self];
    const std::size_t own = self / kStrip;
    BestFour best;
    // The own strip first, outward from the point itself (z at or above it after
    // it, at or below it before it); then the strips beside it, the right and the
    // left one in turn, while the x gap alone is closer than the 4th best.
    std::size_t begin = own * kStrip;
    std::size_t end = std::min(m, begin + kStrip);
    std::size_t up = self + 1;
    std::size_t down = self;
    std::size_t right = own + 1;  // next strip to the right
    std::size_t left = own;       // the next strip to the left is left - 1
    bool go_right = true;
    bool go_left = true;
    bool right_turn = true;
    for (;;) {
      // Slots [up, end) upward and [begin, down) downward, each while z alone is
      // closer than the 4th best.
      for (std::size_t q = up; q < end; ++q) {
        const double dz = std::fabs(zi - sz[q]);
        if (!(dz < best.d3)) break;
        best.offer(std::max(std::fabs(xi - sx[q]), dz));
      }
      for (std::size_t q = down; q > begin; --q) {
        const double dz = std::fabs(zi - sz[q - 1]);
        if (!(dz < best.d3)) break;
        best.offer(std::max(std::fabs(xi - sx[q - 1]), dz));
      }
      go_right = go_right && right < strips && x_lo_[right] - xi < best.d3;
      go_left = go_left && left > 0 && xi - x_hi_[left - 1] < best.d3;
      if (!go_right && !go_left) break;
      const std::size_t s = go_right && (right_turn || !go_left) ? right++ : --left;
      right_turn = !right_turn;
      begin = s * kStrip;
      end = std::min(m, begin + kStrip);
      // The first slot of strip s whose z is not below zi.
      std::size_t split = hint_owner_[s] == own ? hint_[s] : begin;
      while (split < end && sz[split] < zi) ++split;
      hint_[s] = static_cast<std::uint32_t>(split);
      hint_owner_[s] = static_cast<std::uint32_t>(own);
      up = down = split;
    }
    out[point_[self]] = best.d3;
  }
}

}  // namespace tessaly
