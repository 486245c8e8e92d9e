#include "hctsa/helpers/sorted_counts.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "helpers/common/internal_error.h"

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

}  // namespace

void SortedCounts::reset(std::span<const double> s) {
  check(s.size() < std::numeric_limits<std::uint32_t>::max(), "sorted counts over too many values");
  s_ = s;
  start_.clear();
  scale_ = 0.0;
  if (s.size() < 2) return;
  lo_ = s.front();
  const double span = s.back() - lo_;
  const auto buckets = static_cast<double>(s.size());
  // Off when every value is equal or the range or the scale overflows.
  if (!(span > 0.0) || !std::isfinite(span) || !std::isfinite(buckets / span)) return;
  scale_ = buckets / span;
  // start_[b] = the first position whose bucket (s[p] - lo) * scale is >= b.
  start_.resize(s.size() + 1);
  std::size_t b = 0;
  for (std::size_t p = 0; p < s.size(); ++p) {
    const double t = (s[p] - lo_) * scale_;
    for (; b < s.size() && static_cast<double>(b) <= t; ++b) start_[b] = static_cast<std::uint32_t>(p);
  }
  for (; b <= s.size(); ++b) start_[b] = static_cast<std::uint32_t>(s.size());
}

// A position near the first value not below u: the start of u's bucket.
inline std::size_t SortedCounts::guess(double u) const {
  const double t = (u - lo_) * scale_;
  if (!(t > 0.0)) return 0;
  if (!(t < static_cast<double>(s_.size()))) return s_.size();
  return start_[static_cast<std::size_t>(t)];
}

std::size_t SortedCounts::count(std::size_t own, double eps) const {
  const double v = s_[own];
  auto near = [&](std::size_t p) { return std::fabs(s_[p] - v) < eps; };
  if (!near(own)) return 0;  // eps == 0: no distance is below it
  const std::size_t size = s_.size();
  const bool guided = scale_ > 0.0;
  const std::size_t right_guess = guided ? guess(v + eps) : own + 1;
  const std::size_t left_guess = guided ? guess(v - eps) : own;
  // Offsets from own: t steps up, and t steps down.
  const std::size_t up = first_outside([&](std::size_t t) { return near(own + t); }, size - own,
                                       right_guess > own ? right_guess - own : 1);
  const std::size_t down =
      first_outside([&](std::size_t t) { return near(own - t); }, own + 1, left_guess < own ? own - left_guess + 1 : 1);
  return (up - 1) + (down - 1);
}

}  // namespace tessaly
