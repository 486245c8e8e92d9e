// Order statistics read from a series already sorted ascending (the shared sorted
// copy of an evaluation), so that the many entries that need one sort the series
// once. Each returns the bits its namesake in helpers/stats.h returns for
// the unsorted series: the same elements, combined by the same arithmetic in the
// same order. The input must hold no NaN; an empty input gives NaN.
#pragma once

#include <cmath>
#include <span>

#include "helpers/numeric.h"
#include "helpers/series.h"
#include "helpers/stats.h"

namespace tessaly {

// The shared sorted copy orders NaN after every number, so a series holds a NaN
// exactly when the last of its sorted values is NaN.
inline bool sorted_has_nan(std::span<const double> s) { return !s.empty() && std::isnan(s.back()); }

// f of the evaluation's sorted copy of y; NaN when y holds a NaN.
template <class F>
double of_sorted(const Series& y, F f) {
  const std::span<const double> s = y.shared().sorted();
  return sorted_has_nan(s) ? kNaN : f(s);
}

// quantile(x, p) is quantile_of_sorted in helpers/stats.h.
// series_median(x).
double median_of_sorted(std::span<const double> s);
// mean_by_kind(x, "midhinge").
double midhinge_of_sorted(std::span<const double> s);
// mean_by_kind(x, "iqm").
double interquartile_mean_of_sorted(std::span<const double> s);

}  // namespace tessaly
