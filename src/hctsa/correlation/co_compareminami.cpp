#include "hctsa/correlation/co_compareminami.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "hctsa/helpers/counted_information.h"
#include "helpers/internal_error.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"
#include "parallel/worker_pool.h"

namespace tessaly {
namespace {

// An information value, or an estimate of it within a bound.
struct Value {
  double value = kNaN;
  double bound = 0.0;
  bool known = true;  // value is the information itself
  std::uint64_t lag = 0;

  static Value exact(double v) { return {v, 0.0, true, 0}; }
};

// Differences this small are left to the exact values: their product could round
// to zero, which the turn test reads as no turn.
constexpr double kSmallest = 1e-150;

// The sign of b - a when the bounds settle it and the difference is not tiny; 0
// otherwise. NaN settles nothing. The rounded difference of the two values has the
// sign of the true one and is within a factor 1 -/+ 2^-53 of it.
int sure_sign(const Value& a, const Value& b) {
  const double d = b.value - a.value;
  const double margin = a.bound + b.bound + kSmallest;
  if (d * (1 - 0x1p-50) > margin) return 1;
  if (-d * (1 - 0x1p-50) > margin) return -1;
  return 0;
}

}  // namespace

std::vector<std::uint64_t> compareminami_turns(const Series& y, HistogramAmiBinning binning) {
  const std::span<const double> v = y.values();
  const std::size_t n = v.size();
  const std::uint64_t last = n / 2;
  std::vector<std::uint64_t> turns(kCompareMinAmiMaxBins - kCompareMinAmiMinBins + 1, last);
  // Otherwise every information value is NaN, and NaN never turns.
  if (n < 2 || !all_finite(v)) return turns;
  check(n <= std::numeric_limits<std::uint32_t>::max(), "series too long to index");

  // The edges and labels of the whole series depend on the bin count alone: each
  // bin count labels the series once (one merge along its ascending order) and
  // every lag reads its pairs from those labels. The series is finite, so its
  // shared ascending order and sorted copy hold no NaN.
  const std::span<const std::size_t> by_value = y.shared().order();
  std::vector<std::uint32_t> order(n);
  std::transform(by_value.begin(), by_value.end(), order.begin(),
                 [](std::size_t i) { return static_cast<std::uint32_t>(i); });
  const std::span<const double> sorted = y.shared().sorted();
  const histogram_ami::EdgeSource source = histogram_ami::edge_source(v, sorted);
  const CountedInformation::Table table(n);
  auto turn_of = [&](std::size_t slot, std::vector<std::int32_t>& labels, CountedInformation& counted) {
    const auto b = static_cast<std::uint32_t>(kCompareMinAmiMinBins + slot);
    const std::vector<double> e = histogram_ami::edges(source, binning, b);
    const bool inside = histogram_ami::assign_labels_in_order(v, order, sorted, e, labels);
    // The joint histogram of the exact values, made when a value is first needed.
    std::optional<histogram_ami::JointHistogram> joint;
    auto information = [&](std::uint64_t j) {
      if (!joint) joint.emplace(e.size());
      return joint->information(labels, j);
    };
    // Only the signs of differences of the information matter here. Where the
    // labels suit integer counts, each lag starts as an estimate within a proven
    // bound of its floating-point value; that value itself is computed only where
    // the bounds leave a sign open (near-ties, flat stretches).
    const bool estimated = inside && e.size() <= CountedInformation::kMaxEdges;
    if (estimated) counted.reset(labels, e.size());
    auto value_at = [&](std::uint64_t j) {
      if (!estimated) return Value::exact(information(j));
      const CountedInformation::Estimate a = counted.at(j);
      return Value{a.value, a.bound, false, j};
    };
    auto settle = [&](Value& a) {
      if (!a.known) a = Value::exact(information(a.lag));
      return a.value;
    };
    Value before{};    // A[j - 2]
    Value previous{};  // A[j - 1]
    for (std::uint64_t j = 0; j <= last; ++j) {
      Value current = value_at(j);
      if (j >= 2) {
        const int rise = sure_sign(before, previous);
        const int next = sure_sign(previous, current);
        const bool turn = rise != 0 && next != 0
                              ? rise != next
                              : (settle(previous) - settle(before)) * (settle(current) - settle(previous)) < 0.0;
        if (turn) {
          turns[slot] = j - 1;
          break;
        }
      }
      before = previous;
      previous = current;
    }
  };
  // Bin counts are independent: each writes its own lag, whatever runs it. The
  // work of one grows with the lag of its turn; a task keeps its buffers from one
  // bin count to the next.
  struct Buffers {
    std::vector<std::int32_t> labels;
    CountedInformation counted;
  };
  parallel_for_interleaved(
      turns.size(),
      [&] {
        return Buffers{std::vector<std::int32_t>(n), CountedInformation(table)};
      },
      [&](std::size_t slot, Buffers& w) { turn_of(slot, w.labels, w.counted); });
  return turns;
}

void compareminami_statistics(std::span<const std::uint64_t> turns, std::span<double> out) {
  const std::size_t count = turns.size();
  check(count >= 4 && out.size() >= kCompareMinAmiStatistics.size(), "compareminami statistics of too few lags");
  std::vector<double> t(turns.begin(), turns.end());
  std::vector<std::uint64_t> sorted(turns.begin(), turns.end());
  std::sort(sorted.begin(), sorted.end());

  // Runs of equal values in ascending order: the first longest run is the mode, so
  // ties go to the smallest value.
  std::size_t distinct = 0;
  std::uint64_t mode = sorted[0];
  std::size_t mode_count = 0;
  for (std::size_t i = 0; i < count;) {
    std::size_t j = i;
    while (j < count && sorted[j] == sorted[i]) ++j;
    ++distinct;
    if (j - i > mode_count) {
      mode = sorted[i];
      mode_count = j - i;
    }
    i = j;
  }

  const double mean_t = mean(t);
  const double std_t = sample_std(t);
  // Lags are unsigned; their steps are compared as signed numbers.
  std::size_t local_maxima = 0;
  for (std::size_t j = 1; j + 1 < count; ++j) {
    const std::int64_t rise = static_cast<std::int64_t>(turns[j]) - static_cast<std::int64_t>(turns[j - 1]);
    const std::int64_t fall = static_cast<std::int64_t>(turns[j + 1]) - static_cast<std::int64_t>(turns[j]);
    if (rise > 0 && fall < 0 && t[j] > mean_t + std_t) ++local_maxima;
  }

  out[0] = static_cast<double>(sorted.front());
  out[1] = static_cast<double>(sorted.back());
  out[2] = static_cast<double>(sorted.back() - sorted.front());
  out[3] = series_median(t);
  out[4] = mean_t;
  out[5] = std_t;
  out[6] = static_cast<double>(distinct);
  out[7] = static_cast<double>(mode);
  out[8] = static_cast<double>(mode_count) / static_cast<double>(count);
  out[9] = mean(std::span<const double>(t).last(4));
  out[10] = static_cast<double>(local_maxima);
}

void co_compareminami(const Series& y, const CompareMinAmiParams& p, std::span<double> out) {
  compareminami_statistics(compareminami_turns(y, p.binning), out);
}

}  // namespace tessaly
