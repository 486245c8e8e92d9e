// The hctsa distribution entries: list positions 1 to 114 (location, spread and
// shape, band, outlier and histogram-asymmetry measures), in list order.
#pragma once

#include "parallel/table.h"

namespace tessaly {

// Appends the 114 entries. They measure the series they are handed (AsGiven).
void add_hctsa_distribution(TableBuilder& b);

}  // namespace tessaly
