#include "hctsa/helpers/sorted_counts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "helpers/internal_error.h"

namespace tessaly {
namespace {

// The first t in [1, limit) with !near(t), or limit, for a predicate that holds at
// t = 0 and, once false, stays false; gallops from the guess, then halves.
template <class Near>
std::size_t first_outside(Near near, std::size_t limit, std::size_t guess) {
  guess = std::clamp<std::size_t>(guess, 1, limit);
  std::size_t in = 0;       // near(in) holds
  std::size_t out = limit;  // out == limit or !near(out)
  if (guess < limit && near(guess)) {
    in = guess;
    for (std::size_t step = 1; in + step < limit; step *= 2) {
      if (!near(in + step)) {
        out = in + step;
        break;
      }
      in += step;
    }
  } else {
    out = guess;
    for (std::size_t step = 1; step < out; step *= 2) {
      if (near(out - step)) {
        in = out - step;
        break;
      }
      out -= step;
    }
  }
  while (out - in > 1) {
    const std::size_t mid = in + (out - in) / 2;
    (near(mid) ? in : out) = mid;
  }
  return out;
}

// The first t in [0, len) with !near(t), or len, for a predicate that, once false,
// stays false; by halving without branches on the data.
template <class Near>
std::size_t first_outside_within(Near near, std::size_t len) {
  if (len == 0) return 0;
  std::size_t base = 0;
  while (len > 1) {
    const std::size_t half = len / 2;
    base = near(base + half) ? base + half : base;
    len -= half;
  }
  return base + (near(base) ? 1 : 0);
}

// Runs are usually short: each end is first sought among this many positions, then
// eight times as many, and only beyond them by galloping.
constexpr std::size_t kWindow = 64;

}  // namespace

void SortedCounts::reset(std::span<const double> s) {
  check(s.size() < std::numeric_limits<std::uint32_t>::max(), "sorted counts over too many values");
  s_ = s;
}

std::size_t SortedCounts::count(std::size_t own, double eps) const {
  const double* s = s_.data();
  const std::size_t size = s_.size();
  const double v = s[own];
  auto near = [s, v, eps](std::size_t p) { return std::fabs(s[p] - v) < eps; };
  if (!near(own)) return 0;  // eps == 0: no distance is below it
  // When both ends lie within w positions, the run reaches up and down by the
  // largest c < w with near(own +/- c), built bit by bit from the top, the two
  // sides interleaved.
  auto within = [&](std::size_t w) { return own >= w && size - own > w && !near(own + w) && !near(own - w); };
  auto lift = [&](std::size_t w) {
    std::size_t up = 0;
    std::size_t down = 0;
    for (std::size_t step = w / 2; step > 0; step /= 2) {
      up += near(own + up + step) ? step : 0;
      down += near(own - down - step) ? step : 0;
    }
    return up + down;
  };
  if (within(kWindow)) return lift(kWindow);
  if (within(8 * kWindow)) return lift(8 * kWindow);
  // Offsets from own: t steps up, and t steps down; near at t = 0. Each side's end,
  // t < limit, is sought within the window by halving, beyond it by galloping.
  auto end_of = [](auto near_side, std::size_t limit) {
    if (limit > kWindow && near_side(kWindow)) return first_outside(near_side, limit, kWindow + 1);
    const std::size_t len = std::min(limit, kWindow) - 1;
    return 1 + first_outside_within([&](std::size_t t) { return near_side(t + 1); }, len);
  };
  const std::size_t up = end_of([&](std::size_t t) { return near(own + t); }, size - own);
  const std::size_t down = end_of([&](std::size_t t) { return near(own - t); }, own + 1);
  return (up - 1) + (down - 1);
}

}  // namespace tessaly
