// The table behind the hctsa single-feature functions: the distribution entries of
// the hctsa list plus the geometric and interquartile means, which the list lacks.
#pragma once

#include "parallel/table.h"

namespace tessaly {

// Built once, on first use. Its extra outputs are "geometric_mean" and "iqm_mean".
const Table& hctsa_singles_table();

}  // namespace tessaly
