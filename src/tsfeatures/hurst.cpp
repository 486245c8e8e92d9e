#include "tsfeatures/hurst.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "helpers/lanes.h"
#include "helpers/linear_fit.h"
#include "helpers/numeric.h"
#include "parallel/worker_pool.h"

namespace tessaly {

namespace {

// The range of dev[k] = s[k] - (k + 1) * mean over a prefix is the largest minus the
// smallest of those values, whichever k they come from, so blocks of k that cannot
// hold a new extreme may be skipped. Each block of kBlock values keeps its chord
// slope r and the extremes of s[k] - (k + 1) * r; since
//   s[k] - (k + 1) * mean = (s[k] - (k + 1) * r) + (k + 1) * (r - mean),
// the block's deviations lie within those extremes plus the smaller and larger of
// (k + 1) * (r - mean) at its two ends. The bounds are widened by a margin far above
// the rounding of every term (the values are finite whenever the prefix variance is,
// every element being below 1e154 in magnitude), and only the blocks whose widened
// bounds reach beyond the extremes found so far are scanned, with the arithmetic of
// the plain scan. The extremes, and so the range, are those of the plain scan; the
// previous prefix's extremes are a good first guess, so few blocks are scanned.
constexpr std::size_t kBlock = 32;
constexpr double kMarginScale = 1e-14;   // about 90 units in the last place
constexpr double kMarginFloor = 1e-300;  // beyond the absolute rounding of subnormals
constexpr double kHullLimit = 1e300;     // chords of smaller values never overflow

struct Extremes {
  double hi;
  double lo;
  std::size_t at_hi;
  std::size_t at_lo;
};

class DeviationRange {
 public:
  explicit DeviationRange(std::span<const double> s) : s_(s) { blocks_.reserve(s.size() / kBlock); }

  // max(dev) - min(dev) over k < g.
  double range(std::size_t g, double mean) {
    while ((blocks_.size() + 1) * kBlock <= g) add_block();
    const std::size_t full = g / kBlock;
    Extremes e{dev(last_.at_hi, mean), dev(last_.at_lo, mean), last_.at_hi, last_.at_lo};
    scan(e, full * kBlock, g, mean);
    const double abs_mean = std::fabs(mean);
    const double margin =
        kMarginScale * (3.0 * static_cast<double>(g) * (max_abs_r_ + abs_mean) + 2.0 * max_abs_s_) + kMarginFloor;
    for (std::size_t j = 0; j < full; ++j) {
      const Block& b = blocks_[j];
      const double gap = b.r - mean;
      const double first = static_cast<double>(j * kBlock + 1) * gap;
      const double last = static_cast<double>(j * kBlock + kBlock) * gap;
      if (b.hi + std::max(first, last) + margin > e.hi || b.lo + std::min(first, last) - margin < e.lo)
        scan(e, j * kBlock, j * kBlock + kBlock, mean);
    }
    last_ = e;
    return e.hi - e.lo;
  }

 private:
  struct Block {
    double r;   // chord slope
    double hi;  // extremes of s[k] - (k + 1) * r
    double lo;
  };

  double dev(std::size_t k, double mean) const { return s_[k] - static_cast<double>(k + 1) * mean; }

  void scan(Extremes& e, std::size_t begin, std::size_t end, double mean) const {
    for (std::size_t k = begin; k < end; ++k) {
      const double d = dev(k, mean);
      if (d > e.hi) {
        e.hi = d;
        e.at_hi = k;
      }
      if (d < e.lo) {
        e.lo = d;
        e.at_lo = k;
      }
    }
  }

  void add_block() {
    const std::size_t a = blocks_.size() * kBlock;
    Block b{(s_[a + kBlock - 1] - s_[a]) / static_cast<double>(kBlock - 1), 0.0, 0.0};
    b.hi = b.lo = dev(a, b.r);
    for (std::size_t k = a; k < a + kBlock; ++k) {
      const double d = dev(k, b.r);
      b.hi = std::max(b.hi, d);
      b.lo = std::min(b.lo, d);
      max_abs_s_ = std::max(max_abs_s_, std::fabs(s_[k]));
    }
    max_abs_r_ = std::max(max_abs_r_, std::fabs(b.r));
    blocks_.push_back(b);
  }

  std::span<const double> s_;
  std::vector<Block> blocks_;
  double max_abs_s_ = 0.0;
  double max_abs_r_ = 0.0;
  Extremes last_{0.0, 0.0, 0, 0};
};

// Exact extremes of the deviations from hull vertices. Each point (k + 1, s[k])
// that leaves the upper hull does so lying on or below the chord between its left
// neighbour a and a newer point b, by a depth d. Along that chord the deviation
// s - x * mean is linear in x, so the point's deviation is at most the larger of
// those of a and b, less d: at most the largest deviation less d, for every later
// mean as well. A point whose depth exceeds the margin can therefore never round
// to the largest deviation (the margin exceeds twice the rounding of a deviation
// plus that of the depth), and the largest deviation is the largest over the hull
// vertices and the few points that left it within the margin. The lower hull
// does the same for the smallest deviation. The points are taken in order of x,
// so each hull is kept by popping from its end.
class HullExtremes {
 public:
  HullExtremes(std::span<const double> s, double margin) : s_(s), margin_(margin) {}

  void add(std::size_t k) {
    push(upper_, near_upper_, k, 1.0);
    push(lower_, near_lower_, k, -1.0);
  }

  std::size_t candidates() const { return upper_.size() + lower_.size() + near_upper_.size() + near_lower_.size(); }

  // max(dev) - min(dev) over the points added, with the arithmetic of the scan. The
  // extremes are the same numbers in any order of reading (the values are finite,
  // and a zero of either sign leaves the range, or its failing the test rs > 0,
  // unchanged), so two points are read at a time.
  double range(double mean) const {
    const double hi = std::max(extreme<true>(upper_, mean), extreme<true>(near_upper_, mean));
    const double lo = std::min(extreme<false>(lower_, mean), extreme<false>(near_lower_, mean));
    return hi - lo;
  }

 private:
  struct Points {
    std::vector<double> x;  // k + 1
    std::vector<double> s;  // s[k]
    std::size_t size() const { return x.size(); }
  };

  // The largest (Max) or smallest deviation s - x * mean over the points; -inf or
  // +inf for none.
  template <bool Max>
  static double extreme(const Points& p, double mean) {
    const double none = Max ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    const std::size_t count = p.size();
    Lanes best = both_lanes(none);
    const Lanes m = both_lanes(mean);
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) {
      const Lanes d = load_lanes(p.s.data() + i) - load_lanes(p.x.data() + i) * m;
      best = Max ? (d > best ? d : best) : (d < best ? d : best);
    }
    double e = Max ? std::max(best[0], best[1]) : std::min(best[0], best[1]);
    if (i < count) {
      const double d = p.s[i] - p.x[i] * mean;
      e = Max ? std::max(e, d) : std::min(e, d);
    }
    return e;
  }

  // side = 1 for the upper hull, -1 for the lower one (depths measured away from it).
  void push(Points& hull, Points& near, std::size_t k, double side) {
    const double bx = static_cast<double>(k + 1), bs = s_[k];
    while (hull.size() >= 2) {
      const std::size_t last = hull.size() - 1;
      const double px = hull.x[last], ps = hull.s[last];
      const double ax = hull.x[last - 1], as = hull.s[last - 1];
      const double t = (px - ax) / (bx - ax);  // whole numbers below 2^53: exact differences
      const double chord = as + (bs - as) * t;
      const double depth = side * (chord - ps);
      if (!(depth >= 0.0)) break;
      if (!(depth > margin_)) {
        near.x.push_back(px);
        near.s.push_back(ps);
      }
      hull.x.pop_back();
      hull.s.pop_back();
    }
    hull.x.push_back(bx);
    hull.s.push_back(bs);
  }

  std::span<const double> s_;
  double margin_;
  Points upper_, lower_;
  Points near_upper_, near_lower_;
};

double rescaled_range_exponent(std::span<const double> y) {
  const std::size_t n = y.size();
  if (n < 2) return 0.0;
  if (!all_finite(y)) return kNaN;

  std::vector<double> s(n);
  double run = -0.0;
  for (std::size_t k = 0; k < n; ++k) {
    run += y[k];
    s[k] = run;
  }
  DeviationRange deviations(s);

  // The hull candidates need a margin above every rounding of a deviation and of a
  // depth (about 90 units in the last place of the largest term, as for the blocks);
  // with magnitudes near overflow the blocks alone are used.
  double max_abs_s = 0.0, max_abs_mean = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    max_abs_s = std::max(max_abs_s, std::fabs(s[k]));
    max_abs_mean = std::max(max_abs_mean, std::fabs(s[k] / static_cast<double>(k + 1)));
  }
  const double margin = kMarginScale * (3.0 * static_cast<double>(n) * max_abs_mean + 2.0 * max_abs_s) + kMarginFloor;
  const bool use_hull = max_abs_s < kHullLimit && max_abs_mean < kHullLimit;
  HullExtremes hull(s, margin);
  hull.add(0);

  std::vector<double> log_g;
  std::vector<double> log_rs;
  log_g.reserve(n - 1);
  log_rs.reserve(n - 1);
  // Sum of squares and sum of the prefix, extended by one element per prefix; the
  // left-to-right order is the same as summing each prefix afresh.
  double sq = -0.0;
  double lin = -0.0;
  sq += y[0] * y[0];
  lin += y[0];
  for (std::size_t g = 2; g <= n; ++g) {
    // The scans add up to O(n^2): a long series takes seconds.
    if (g % 64 == 0) cancellation_point();
    if (use_hull) hull.add(g - 1);
    const double yl = y[g - 1];
    sq += yl * yl;
    lin += yl;
    const double gd = static_cast<double>(g);
    const double mean_of_prefix = lin / gd;
    const double var = sq / gd - mean_of_prefix * mean_of_prefix;
    // A NaN or infinite variance makes R/S NaN or 0, which is never kept.
    if (!(var > 0.0 && var < std::numeric_limits<double>::infinity())) continue;

    // Whichever search reads fewer values; both give the extremes of the scan.
    const double mean = s[g - 1] / gd;
    const bool few = use_hull && hull.candidates() <= g / 8 + 100;
    const double rs = (few ? hull.range(mean) : deviations.range(g, mean)) / std::sqrt(var);
    if (rs > 0.0) {
      log_g.push_back(std::log(gd));
      log_rs.push_back(std::log(rs));
    }
  }
  if (log_g.empty()) return kNaN;
  const auto fit = linear_fit(log_g, log_rs);
  if (!fit) return kNaN;
  return fit->slope;
}

}  // namespace

void hurst(std::span<const double> y, std::span<double> out) { out[0] = rescaled_range_exponent(y); }

}  // namespace tessaly
