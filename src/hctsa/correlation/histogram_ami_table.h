// The hctsa entries of the histogram automutual information and of its first-turn
// statistics, as table rows.
#pragma once

#include "parallel/table.h"

namespace tessaly {

// The 60 CO_HistogramAMI entries: methods std1, std2, even, quantiles; 2, 5 and 10
// bins; lags 1 ... 5. One call per method and bin count computes its five lags.
void add_hctsa_histogram_ami(TableBuilder& b);

// The 44 CO_CompareMinAmi entries: methods std1, quantiles, even, std2, each one call
// writing its eleven statistics.
void add_hctsa_compareminami(TableBuilder& b);

}  // namespace tessaly
