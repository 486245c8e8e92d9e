// The catchaMouse16 family as a table: its 19 outputs in the order of the combined
// list.
#pragma once

#include "parallel/table.h"

namespace tessaly {

// The 19 outputs; every call z-scores its own input when the evaluation normalises.
void add_catchamouse16(TableBuilder& b);

const Table& catchamouse16_table();

}  // namespace tessaly
