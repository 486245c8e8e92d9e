// Expanding-window extraction: a plan evaluated on every prefix of a series.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "parallel/plan.h"

namespace tessaly {

struct CumulativeTable {
  std::vector<std::string> feature_names;
  std::vector<std::vector<double>> rows;
};

// Row k describes series[0..k]: the plan's outputs on that prefix (normalised, when
// asked, as the plan's family does it, on the prefix alone) next to series[k] under
// value_column. Columns are the names sorted bytewise; a name that occurs more than
// once keeps its last value, so a value column named like a feature holds the
// feature. Every call of every window is one index of a single loop on the worker
// pool.
CumulativeTable cumulative_extract(const Plan& plan, std::span<const double> series, bool normalize,
                                   const std::string& value_column);

}  // namespace tessaly
