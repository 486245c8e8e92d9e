#include "hctsa/helpers/max_norm_neighbours.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "helpers/internal_error.h"

namespace tessaly {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The four smallest distances offered so far, ascending, +inf where unfilled;
// plain scalars so that they stay in registers. Distances are never NaN. An offer
// runs a fixed network of minima and maxima: where a distance lands depends on the
// data, and branches on it would be mispredicted half the time.
struct BestFour {
  double d0 = kInf, d1 = kInf, d2 = kInf, d3 = kInf;
  void offer(double v) {
    const double n1 = std::min(d1, std::max(d0, v));
    const double n2 = std::min(d2, std::max(d1, v));
    const double n3 = std::min(d3, std::max(d2, v));
    d0 = std::min(d0, v);
    d1 = n1;
    d2 = n2;
    d3 = n3;
  }
};

// The first position in [begin, end) (not empty) whose z is not below zi, by
// halving without branches on the data: the answer stays in [base, base + len].
std::size_t first_not_below(const double* sz, std::size_t begin, std::size_t end, double zi) {
  std::size_t base = begin;
  std::size_t len = end - begin;
  while (len > 1) {
    const std::size_t half = len / 2;
    base = sz[base + half] < zi ? base + half : base;
    len -= half;
  }
  return base + (sz[base] < zi ? 1 : 0);
}

}  // namespace

void MaxNormNeighbours::build_strips(std::span<const double> x, std::span<const double> z,
                                     std::span<const std::uint32_t> by_x, std::span<const std::uint32_t> by_z) {
  // Strip s holds the points of x ranks [s * strip_, (s + 1) * strip_) at slots
  // [s * stride + 1, ...), between a sentinel below (z = -inf) and one above
  // (z = +inf), whose distance to any point is +inf; filling the strips in z order
  // leaves each one sorted by z.
  const std::size_t m = x.size();
  const std::size_t strips = (m + strip_ - 1) / strip_;
  const std::size_t stride = strip_ + 2;  // a strip and its two sentinels
  strip_of_.resize(m);
  point_.resize(strips * stride);
  sx_.assign(strips * stride, 0.0);
  sz_.resize(strips * stride);
  // fill_ keeps kNearby / 2 unused entries on either side, so that the strips
  // nearby are read without a test.
  constexpr std::size_t pad = kNearby / 2;
  fill_.assign(strips + 2 * pad, 0);
  std::uint32_t* fill = fill_.data() + pad;
  size_.resize(strips);
  x_lo_.resize(strips);
  x_hi_.resize(strips);
  for (std::size_t r = 0; r < m; ++r) strip_of_[by_x[r]] = static_cast<std::uint32_t>(r / strip_);
  for (std::size_t s = 0; s < strips; ++s) {
    const std::size_t count = std::min(m, (s + 1) * strip_) - s * strip_;
    fill[s] = static_cast<std::uint32_t>(s * stride + 1);
    size_[s] = static_cast<std::uint32_t>(count);
    sz_[s * stride] = -kInf;
    sz_[s * stride + count + 1] = kInf;
    x_lo_[s] = x[by_x[s * strip_]];
    x_hi_[s] = x[by_x[s * strip_ + count - 1]];
  }
  // As each point takes its slot in z order, the next free slot of a strip nearby
  // is where that strip's points stop lying below it (or equal to it) in z: a
  // place to start a scan of that strip from, found without a search.
  split_.resize(strips * stride * kNearby);
  for (const std::uint32_t i : by_z) {
    const std::size_t s = strip_of_[i];
    const std::uint32_t slot = fill[s];
    const std::uint32_t* nearby = fill_.data() + s;  // strips s - kNearby / 2 ... s + kNearby / 2
    std::uint32_t* split = split_.data() + slot * kNearby;
    for (std::size_t d = 0; d < kNearby; ++d) split[d] = nearby[d];  // a few moves, not a call
    ++fill[s];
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
  check(m < std::numeric_limits<std::uint32_t>::max() / 2, "neighbour search over too many points");
  if (m == 0) return;
  // About as many points per strip as lie within the 4th-neighbour distance in x
  // of a point of a planar cloud (that distance shrinks like 1 / sqrt(m)): fewer
  // strips to visit, few points of each beyond reach. The result does not depend
  // on the choice.
  strip_ = 32;
  while (strip_ < 256 && strip_ * strip_ < 4 * m) strip_ *= 2;
  build_strips(x, z, by_x, by_z);
  const std::size_t strips = (m + strip_ - 1) / strip_;
  const std::size_t stride = strip_ + 2;
  const double* sx = sx_.data();
  const double* sz = sz_.data();

  for (std::size_t own = 0; own < strips; ++own) {
    const std::size_t first = own * stride + 1;
    for (std::size_t self = first; self < first + size_[own]; ++self) {
      const double xi = sx[self];
      const double zi = sz[self];
      BestFour best;
      // Slots up from `up` and down from `down` in z order, each side while z alone
      // is closer than the 4th best: rounding is monotone, so every slot beyond has
      // a distance at least that large. The nearest two of each side go first,
      // unconditionally, so that the 4th best starts small; a side that reaches
      // its sentinel stays there (distance +inf, offered to no effect).
      auto scan = [&](std::size_t up, std::size_t down, std::size_t bottom, std::size_t top) {
        auto offer = [&](std::size_t q) { best.offer(std::max(std::fabs(xi - sx[q]), std::fabs(zi - sz[q]))); };
        offer(up);
        offer(down);
        up = std::min(up + 1, top);
        down -= down > bottom ? 1 : 0;
        offer(up);
        offer(down);
        for (++up; up < top && std::fabs(zi - sz[up]) < best.d3; ++up) offer(up);
        for (; down > bottom && std::fabs(zi - sz[down - 1]) < best.d3; --down) offer(down - 1);
      };
      // The own strip outward from the point itself, then the strips beside it, the
      // right and the left one in turn, while the x gap alone is closer than the
      // 4th best.
      scan(self + 1, self - 1, first - 1, first + size_[own]);
      std::size_t right = own + 1;  // next strip to the right
      std::size_t left = own;       // the next strip to the left is left - 1
      bool go_right = true;
      bool go_left = true;
      bool right_turn = true;
      for (;;) {
        go_right = go_right && right < strips && x_lo_[right] - xi < best.d3;
        go_left = go_left && left > 0 && xi - x_hi_[left - 1] < best.d3;
        if (!go_right && !go_left) break;
        const std::size_t s = go_right && (right_turn || !go_left) ? right++ : --left;
        right_turn = !right_turn;
        const std::size_t begin = s * stride + 1;
        const std::size_t end = begin + size_[s];
        const std::size_t near = s + kNearby / 2 - own;  // wraps when s is far below own
        const std::size_t split = near < kNearby ? split_[self * kNearby + near] : first_not_below(sz, begin, end, zi);
        scan(split, split - 1, begin - 1, end);
      }
      out[point_[self]] = best.d3;
    }
  }
}

}  // namespace tessaly
