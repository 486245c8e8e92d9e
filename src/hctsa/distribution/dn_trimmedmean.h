// The mean of the values left after dropping the same number from each end of the
// sorted series.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

struct TrimmedMeanParams {
  double percent = 0.0;  // share of all values dropped, half from each end
};

// NaN-safe: sorting puts NaN after every number, so NaN elements are among the
// largest dropped and the result is a number when all of them are dropped, NaN
// when one is kept. Percent <= 0 is the plain mean (no sort); >= 100 is NaN.
double dn_trimmedmean(const Series& y, double percent);
void dn_trimmedmean(const Series& y, const TrimmedMeanParams& p, std::span<double> out);

}  // namespace tessaly
