#include "helpers/histcounts.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "helpers/lanes.h"
#include "helpers/numeric.h"

namespace tessaly {

Histogram histcounts(std::span<const double> y, std::uint64_t bins) {
  // NaN fails both comparisons, so it never replaces a number.
  double lo = std::numeric_limits<double>::max();
  double hi = -std::numeric_limits<double>::max();
  for (double v : y) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  const double step = (hi - lo) / static_cast<double>(bins);

  Histogram h;
  h.counts.assign(bins, 0);
  if (bins > 0) {
    for (double v : y) {
      // A NaN quotient (NaN element, or a constant series with step 0) saturates to 0.
      std::uint64_t idx = to_unsigned_saturating((v - lo) / step);
      if (idx >= bins - 1) idx = bins - 1;
      ++h.counts[idx];
    }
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
