// The hctsa feature list: 512 named entries in their fixed order.
#pragma once

#include "parallel/table.h"

namespace tessaly {

// Built once, on first use.
const Table& hctsa_table();

}  // namespace tessaly
