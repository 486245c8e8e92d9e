// The hctsa autocorrelation entries: AC_1 ... AC_52, the AC_nl entries and the
// autocorrelation crossings, in list order.
#pragma once

#include "parallel/table.h"

namespace tessaly {

void add_hctsa_autocorrelation(TableBuilder& b);

}  // namespace tessaly
