#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

enum class OutlierSign : signed char { Positive = 1, Negative = -1 };

struct OutlierParams {
  OutlierSign sign;  // which tail: p (values above the median) or n (below)
};

// Median position, relative to the middle of the series, of the values beyond a
// threshold swept in steps of 0.01, up to where fewer than 2 % of them remain.
void dn_outlierinclude(const Series& y, const OutlierParams& p, std::span<double> out);

}  // namespace tessaly
