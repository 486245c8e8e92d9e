// Statistics of the values strictly between the p-th and (100 - p)-th percentiles:
// their mean, and their sample standard deviation relative to that of the series.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

struct OutlierTestParams {
  double percent = 2.0;  // cut from each tail
};

// out[0] the mean, out[1] the relative standard deviation of the kept values. Both
// are NaN when y is empty or holds a NaN, or when no value is kept; the second also
// when y has one value or zero variance, or one value is kept.
void dn_outliertest(const Series& y, const OutlierTestParams& p, std::span<double> out);

}  // namespace tessaly
