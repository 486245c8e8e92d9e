#include "hctsa/correlation/co_compareminami.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "helpers/common/internal_error.h"
#include "helpers/common/numeric.h"
#include "helpers/common/stats.h"

namespace tessaly {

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
  // every lag reads its pairs from those labels.
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t i, std::uint32_t j) { return v[i] < v[j]; });
  std::vector<double> sorted;
  if (binning == HistogramAmiBinning::Quantiles) {
    sorted.reserve(n);
    for (const std::uint32_t i : order) sorted.push_back(v[i]);
  }
  const histogram_ami::EdgeSource source = histogram_ami::edge_source(v, sorted);
  std::vector<std::int32_t> labels(n);
  histogram_ami::JointHistogram joint(kCompareMinAmiMaxBins + 3);  // the most edges b bins get
  for (std::uint32_t b = kCompareMinAmiMinBins; b <= kCompareMinAmiMaxBins; ++b) {
    const std::vector<double> e = histogram_ami::edges(source, binning, b);
    histogram_ami::assign_labels_in_order(v, order, e, labels);
    joint.resize(e.size());
    double before = kNaN;    // A[j - 2]
    double previous = kNaN;  // A[j - 1]
    for (std::uint64_t j = 0; j <= last; ++j) {
      const double current = joint.information(labels, j);
      if (j >= 2 && (previous - before) * (current - previous) < 0.0) {
        turns[b - kCompareMinAmiMinBins] = j - 1;
        break;
      }
      before = previous;
      previous = current;
    }
  }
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
