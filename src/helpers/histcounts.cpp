#include "helpers/histcounts.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "helpers/lanes.h"
#include "helpers/numeric.h"

namespace tessaly {

namespace {

// The least and greatest values. NaN fails both comparisons, so it never replaces a
// number. Out of line: inlined below, GCC kept the least value in memory, and every
// step waited on the previous one's store.
[[gnu::noinline]] std::pair<double, double> range_of(std::span<const double> y) {
  double lo = std::numeric_limits<double>::max();
  double hi = -std::numeric_limits<double>::max();
  for (const double v : y) {
    lo = v < lo ? v : lo;
    hi = v > hi ? v : hi;
  }
  return {lo, hi};
}

}  // namespace

Histogram histcounts(std::span<const double> y, std::uint64_t bins) {
  const auto [lo, hi] = range_of(y);
  const double step = (hi - lo) / static_cast<double>(bins);

  Histogram h;
  h.counts.assign(bins, 0);
  if (bins > 0) {
    // A NaN quotient (NaN element, or a constant series with step 0) saturates to 0.
    auto bin = [&](double quotient) { return std::min(to_unsigned_saturating(quotient), bins - 1); };
    // Two quotients per division instruction, each the IEEE quotient of its lane.
    const Lanes lo2 = both_lanes(lo), step2 = both_lanes(step);
    std::size_t i = 0;
    for (; i + 2 <= y.size(); i += 2) {
      const Lanes q = (load_lanes(y.data() + i) - lo2) / step2;
      ++h.counts[bin(q[0])];
      ++h.counts[bin(q[1])];
    }
    for (; i < y.size(); ++i) ++h.counts[bin((y[i] - lo) / step)];
  }
  h.edges.reserve(bins + 1);
  for (std::uint64_t i = 0; i <= bins; ++i) h.edges.push_back(static_cast<double>(i) * step + lo);
  return h;
}

namespace {

// Labels by counting the E edges at or below each value (see bin_assign).
// Two values a step: a comparison's lane is all ones (-1) where the edge is at or
// below the value.
template <std::size_t E>
void count_labels(std::span<const double> y, const double* edges, std::int32_t* labels) {
  auto label = [](long long below) {
    return below == static_cast<long long>(E) ? 0 : static_cast<std::int32_t>(below);
  };
  std::size_t i = 0;
  for (; i + 2 <= y.size(); i += 2) {
    const Lanes v = load_lanes(y.data() + i);
    LaneMask below = {0, 0};
#pragma GCC unroll 16
    for (std::size_t j = 0; j < E; ++j) below -= both_lanes(edges[j]) <= v;
    labels[i] = label(below[0]);
    labels[i + 1] = label(below[1]);
  }
  for (; i < y.size(); ++i) {
    long long below = 0;
    for (std::size_t j = 0; j < E; ++j) below += edges[j] <= y[i];
    labels[i] = label(below);
  }
}

template <std::size_t... E>
constexpr auto make_counters(std::index_sequence<E...>) {
  return std::array{&count_labels<E>...};
}

}  // namespace

std::vector<std::int32_t> bin_assign(std::span<const double> y, std::span<const double> edges) {
  std::vector<std::int32_t> labels(y.size(), 0);
  // With a few ascending edges (no NaN), the smallest j with y < edges[j] is the
  // number of edges at or below y, counted without a branch per edge; NaN counts
  // none, and a value at or above every edge gets 0 as in the scan.
  static constexpr auto kCounters = make_counters(std::make_index_sequence<17>());
  if (edges.size() < kCounters.size() && !has_nan(edges) && std::is_sorted(edges.begin(), edges.end())) {
    kCounters[edges.size()](y, edges.data(), labels.data());
    return labels;
  }
  for (std::size_t i = 0; i < y.size(); ++i) {
    for (std::size_t j = 0; j < edges.size(); ++j) {
      if (y[i] < edges[j]) {
        labels[i] = static_cast<std::int32_t>(j);
        break;
      }
    }
  }
  return labels;
}

std::vector<std::int32_t> count_by_edges(std::span<const double> y, std::span<const double> edges) {
  std::vector<std::int32_t> counts(edges.size(), 0);
  for (double v : y) {
    for (std::size_t j = 0; j < edges.size(); ++j) {
      if (v <= edges[j]) {
        ++counts[j];
        break;
      }
    }
  }
  return counts;
}

}  // namespace tessaly
