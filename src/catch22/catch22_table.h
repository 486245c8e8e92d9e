// The catch22 family as a table: the 20 catch22 outputs in aggregate order, then
// DN_Spread_Std, which catch24 adds.
#pragma once

#include "parallel/plan.h"
#include "parallel/table.h"

namespace tessaly {

// The 20 catch22 outputs; every call z-scores its own input when the evaluation
// normalises.
void add_catch22(TableBuilder& b);
// DN_Spread_Std, which always measures the series as handed over.
void add_dn_spread_std(TableBuilder& b);

// add_catch22, then add_dn_spread_std.
const Table& catch22_table();
// The 20 catch22 outputs, or all 21 with catch24, evaluated per feature (each call
// z-scores its own input; DN_Spread_Std sees the series as given).
const Plan& catch22_plan(bool catch24);

}  // namespace tessaly
