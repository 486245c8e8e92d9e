#include "catch22/dn_outlierinclude.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "helpers/numeric.h"

namespace tessaly {

// Outlier inclusion sweeps thresholds k * 0.01, k = 0 .. K - 1, with K about
// max(v) / 0.01. On raw data K follows the scale of the values (1e8 thresholds for
// values near 1e6, 2^64 - 1 for values near 1e300), so the thresholds are not visited
// one by one. Every per-threshold quantity depends only on the set
// S_k = {j : v[j] >= k * 0.01}, which shrinks as k grows and changes only where k
// passes the cutoff of some value: c(u) = smallest k with k * 0.01 > u (u belongs to
// S_k exactly when k < c(u)). The sweep therefore walks the runs of k between
// consecutive cutoffs, keeps S as a list with a cursor on its median, and takes
// the final median over the runs with their lengths. The results equal those of the
// threshold-by-threshold loop bit for bit.
//
// A threshold above every value (the last one can exceed max(v) by rounding, e.g.
// max 0.35 gives K = 36 and 35 * 0.01 > 0.35) selects no position: there are no gaps,
// the mean gap and the median position are NaN, and m - 1 is -1 (pct < 0).

namespace {

constexpr double kStep = 0.01;
constexpr double kTrimPercent = 2.0;
constexpr double kInf = std::numeric_limits<double>::infinity();

// The 1-based positions of a shrinking set in a linked list, with a cursor on the
// lower median (rank (m - 1) / 2). Each removal moves the cursor by at most one step,
// so a sweep that removes every position costs O(n). The links are read and written
// through local copies of the members: a store through a size_t pointer could
// otherwise alias them and force them to be reloaded.
class ShrinkingPositions {
 public:
  // The positions j + 1 with w[j] * s >= 0, the set of threshold 0.
  ShrinkingPositions(std::span<const double> w, double s)
      : prev_(std::make_unique_for_overwrite<std::size_t[]>(w.size() + 2)),
        next_(std::make_unique_for_overwrite<std::size_t[]>(w.size() + 2)),
        tail_(w.size() + 1) {
    std::size_t* const prev = prev_.get();
    std::size_t* const next = next_.get();
    std::size_t last = 0, count = 0;
    for (std::size_t j = 0; j < w.size(); ++j) {
      if (!(w[j] * s >= 0)) continue;
      next[last] = j + 1;
      prev[j + 1] = last;
      last = j + 1;
      ++count;
    }
    next[last] = tail_;
    prev[tail_] = last;
    count_ = count;
    if (count > 0) {
      rank_ = (count - 1) / 2;
      std::size_t cursor = next[0];
      for (std::size_t r = 0; r < rank_; ++r) cursor = next[cursor];
      cursor_ = cursor;
    }
  }

  std::size_t count() const { return count_; }

  void erase(std::size_t pos) {
    std::size_t* const prev = prev_.get();
    std::size_t* const next = next_.get();
    const std::size_t p = prev[pos], q = next[pos];
    next[p] = q;
    prev[q] = p;
    const std::size_t count = --count_;
    if (count == 0) return;
    std::size_t cursor = cursor_, rank = rank_;
    if (pos < cursor) {
      --rank;
    } else if (pos == cursor) {
      if (q != tail_) {
        cursor = q;  // the successor inherits the rank
      } else {
        cursor = p;
        --rank;
      }
    }
    // The rank was count / 2 and lost at most one; the target is the same or one
    // less, so they differ by at most one.
    const std::size_t target = (count - 1) / 2;
    if (rank > target) {
      cursor = prev[cursor];
      --rank;
    } else if (rank < target) {
      cursor = next[cursor];
      ++rank;
    }
    cursor_ = cursor;
    rank_ = rank;
  }

  // Twice series_median of the positions, a whole number (0 for the empty set):
  // the median is this times 0.5 with the same bits, as the sum of the two middle
  // positions is exact.
  std::uint64_t twice_median() const {
    if (count_ == 0) return 0;
    if (count_ % 2 == 1) return 2 * cursor_;
    return cursor_ + next_[cursor_];
  }

 private:
  // Only the links of members, the head 0 and the tail are ever read.
  std::unique_ptr<std::size_t[]> prev_, next_;
  std::size_t tail_;
  std::size_t count_ = 0;
  std::size_t cursor_ = 0;
  std::size_t rank_ = 0;
};

double threshold(std::uint64_t k) { return static_cast<double>(k) * kStep; }

// Smallest k in [lo, hi) with k * 0.01 > u, hi when there is none. The threshold is
// monotone in k, so bisection on the exact predicate finds it.
std::uint64_t bisect(double u, std::uint64_t lo, std::uint64_t hi) {
  while (lo < hi) {
    const std::uint64_t mid = lo + (hi - lo) / 2;
    if (threshold(mid) > u)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// Smallest k in [0, k_total] with k * 0.01 > u, k_total standing for "never". The
// quotient u / 0.01 lands within a step or two of it; when the predicate shows that
// a small bracket around it holds the answer, bisection there finds the same k as
// over the whole range.
std::uint64_t cutoff(double u, std::uint64_t k_total) {
  const std::uint64_t guess = std::min(to_unsigned_saturating(u / kStep), k_total);
  const std::uint64_t lo = guess >= 2 ? guess - 2 : 0;
  const std::uint64_t hi = k_total - guess >= 2 ? guess + 2 : k_total;
  const bool from_lo = lo == 0 || !(threshold(lo - 1) > u);
  const bool to_hi = hi == k_total || threshold(hi) > u;
  return from_lo && to_hi ? bisect(u, lo, hi) : bisect(u, 0, k_total);
}

// Thresholds that share a member set: how many, and twice the median position of
// the set (0 when it is empty, where the median is NaN).
struct Run {
  std::uint64_t twice_median;
  std::uint64_t length;
};

constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();

// The values at ranks r and r + 1 (from 0, r + 1 < total) of the multiset that
// holds each run's twice_median `length` times; reorders the runs. A three-way
// partition around a pivot keeps the side that holds rank r, so the cost is linear
// on average where sorting the runs was not. Rank r + 1 is then in the same run,
// the least of the greater side, or the least value discarded above the range,
// which is the pivot that last lowered its top.
std::pair<std::uint64_t, std::uint64_t> values_at_ranks(std::span<Run> runs, std::uint64_t r) {
  std::size_t lo = 0, hi = runs.size();
  std::uint64_t above = kNone;
  while (hi - lo > 1) {
    const std::uint64_t a = runs[lo].twice_median, b = runs[lo + (hi - lo) / 2].twice_median,
                        c = runs[hi - 1].twice_median;
    const std::uint64_t pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));  // median of three
    std::size_t lt = lo, i = lo, gt = hi;
    std::uint64_t below = 0, equal = 0;
    while (i < gt) {
      if (runs[i].twice_median < pivot) {
        below += runs[i].length;
        std::swap(runs[lt++], runs[i++]);
      } else if (runs[i].twice_median > pivot) {
        std::swap(runs[i], runs[--gt]);
      } else {
        equal += runs[i++].length;
      }
    }
    if (r < below) {
      hi = lt;
      above = pivot;
    } else if (r - below < equal) {
      if (r + 1 - below < equal) return {pivot, pivot};
      std::uint64_t next = above;
      for (std::size_t g = gt; g < hi; ++g) next = std::min(next, runs[g].twice_median);
      return {pivot, next};
    } else {
      r -= below + equal;
      lo = gt;
    }
  }
  return {runs[lo].twice_median, r + 1 < runs[lo].length ? runs[lo].twice_median : above};
}

// Median, with series_median's arithmetic, of medPos over the sequence made of the
// runs in order, medPos = median / (n * 0.5) - 1. medPos never decreases as the
// median grows (each step rounds monotonically), so the values at the middle ranks
// are medPos of the middle ranks of the medians, and only those two are computed.
double median_of_runs(std::span<Run> runs, std::uint64_t total, double half_n) {
  if (total == 0) return kNaN;
  for (const Run& r : runs)
    if (r.twice_median == 0) return kNaN;
  auto med_pos = [half_n](std::uint64_t twice) { return static_cast<double>(twice) * 0.5 / half_n - 1; };
  if (total % 2 == 1) return med_pos(values_at_ranks(runs, total / 2).first);
  const auto [lower, upper] = values_at_ranks(runs, total / 2 - 1);
  return (med_pos(lower) + med_pos(upper)) * 0.5;
}

// The least member count m in [0, tot] whose pct = (m - 1) * 100 / tot exceeds the
// limit, tot + 1 when none does. pct never decreases as m grows (each step rounds
// monotonically), so bisection on the exact expression finds it, and the sweep
// compares counts instead of dividing for every run.
std::size_t least_count_above_limit(std::size_t tot) {
  const double tot_r = static_cast<double>(tot);
  std::size_t lo = 0, hi = tot + 1;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const double pct = (static_cast<double>(static_cast<std::int64_t>(mid) - 1) * 100) / tot_r;
    if (pct > kTrimPercent)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

double outlier_include(const Series& y, OutlierSign sign) {
  if (!all_finite(y.given())) return kNaN;
  const std::size_t n = y.given().size();
  if (n < 2) return kNaN;

  const std::span<const double> w = y.values();
  const double s = static_cast<double>(static_cast<int>(sign));
  bool constant = true;
  for (double x : w)
    if (!(x == w[0])) {
      constant = false;
      break;
    }
  if (constant) return 0.0;
  // The shared ascending order of w gives what v = w * s needs: NaN comes last, the
  // extremes of w are its ends, and v >= 0 holds for the values from the first
  // w >= 0 on (s = +1) or up to the last w <= 0 (s = -1; -0 and +0 count both ways).
  const std::span<const std::size_t> by_w = y.shared().order();
  if (std::isnan(w[by_w[n - 1]])) return kNaN;
  const double max_v = (sign == OutlierSign::Positive ? w[by_w[n - 1]] : w[by_w[0]]) * s;
  if (max_v < kStep) return 0.0;
  const std::uint64_t k_total = to_unsigned_saturating(max_v / kStep + 1);
  if (k_total == 0) return kNaN;
  auto leading = [&](auto pred) {
    return static_cast<std::size_t>(std::partition_point(by_w.begin(), by_w.end(), pred) - by_w.begin());
  };
  const std::size_t tot = sign == OutlierSign::Positive ? n - leading([&](std::size_t j) { return w[j] < 0; })
                                                        : leading([&](std::size_t j) { return w[j] <= 0; });

  // Positions by ascending v: the order of w, read backwards for the negative sign.
  // Equal values then come in either position order; only the sets of positions
  // that share a cutoff matter below, not the order within them. The tot values
  // with v >= 0 come last; the others (cutoff 0) are in no set.
  auto position = [&](std::size_t i) { return sign == OutlierSign::Positive ? by_w[i] : by_w[n - 1 - i]; };

  ShrinkingPositions members(w, s);
  const double half_n = static_cast<double>(n) * 0.5;
  const std::size_t m_above_limit = least_count_above_limit(tot);
  std::vector<Run> runs;
  runs.reserve(tot + 1);  // one run per distinct cutoff and one past the last
  std::uint64_t mj = 0;
  bool have_fbi = false;
  std::uint64_t fbi = k_total - 1;

  // Evaluates thresholds [begin, end), which share the current member set, and
  // says whether pct is still above the limit there.
  auto emit = [&](std::uint64_t begin, std::uint64_t end) {
    const std::size_t m = members.count();
    // The mean gap is NaN exactly when there is no gap (m <= 1); the gaps are whole
    // numbers, so their mean is never NaN otherwise.
    if (m <= 1 && !have_fbi) {
      have_fbi = true;
      fbi = begin;
    }
    runs.push_back({members.twice_median(), end - begin});
    if (m < m_above_limit) return false;  // pct at or below the limit
    mj = end - 1;
    return true;
  };

  // The sets shrink as k grows, so pct never rises: past the first run with pct at
  // or below the limit, mj is final, any fbi still to come exceeds it, and the
  // median stops at L = min(mj, fbi) + 1 before those runs. The sweep ends there.
  //
  // The cutoff is monotone in the value, so each one is found by stepping up from
  // the previous (the same predicate, tried in increasing k) when it lies a few
  // thresholds on, and by bisection otherwise; only when the value reaches the
  // previous cutoff's threshold, below which the cutoff stays the same.
  constexpr std::size_t kSteps = 8;
  std::uint64_t k = 0, cut = 0;
  double cut_threshold = threshold(0);  // infinite for k_total, which no value reaches
  // Past the last value the cutoff is k_total, which closes the last run (a single
  // call of emit lets it be inlined).
  for (std::size_t i = n - tot;; ++i) {
    const std::size_t j = i < n ? position(i) : 0;
    if (i == n) {
      cut = k_total;
    } else if (const double u = w[j] * s; !(cut_threshold > u)) {
      std::uint64_t c = cut;
      for (std::size_t step = 0; step < kSteps && c < k_total && !(threshold(c) > u); ++step) ++c;
      cut = (c == k_total || threshold(c) > u) ? c : cutoff(u, k_total);
      cut_threshold = cut == k_total ? kInf : threshold(cut);
    }
    if (cut > k) {
      if (!emit(k, cut)) break;
      k = cut;
    }
    if (i == n) break;
    members.erase(j + 1);
  }

  const std::uint64_t len = std::min(mj, fbi) + 1;
  if (len > k_total) return kNaN;
  std::uint64_t taken = 0;
  std::size_t used = 0;
  while (used < runs.size() && taken < len) {
    runs[used].length = std::min(runs[used].length, len - taken);
    taken += runs[used++].length;
  }
  return median_of_runs(std::span<Run>(runs).first(used), len, half_n);
}

}  // namespace

void dn_outlierinclude(const Series& y, const OutlierParams& p, std::span<double> out) {
  out[0] = outlier_include(y, p.sign);
}

}  // namespace tessaly
