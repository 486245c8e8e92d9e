// The automutual-information entries of the hctsa list: four blocks (the series and
// its first differences, each by the Gaussian and the Kraskov estimator), one call
// per block and one output per statistic.
#pragma once

#include "parallel/table.h"

namespace tessaly {

// Appends the 180 entries, in list order.
void add_hctsa_automutualinfo(TableBuilder& b);

}  // namespace tessaly
