// The combined list: several families evaluated as one table, the series z-scored
// once for all of them.
#pragma once

#include <memory>

#include "parallel/plan.h"
#include "parallel/table.h"
#include "tsfeatures/tsfeatures_table.h"

namespace tessaly {

struct CombinedOptions {
  bool catch24 = false;
  bool catchamouse16 = true;
  bool hctsa = false;
  TSFeaturesOptions tsfeatures{};  // freq without a value: no seasonal period

  bool operator==(const CombinedOptions&) const = default;
};

// The requested families' tables appended in list order, and the plan of the
// combined list: the 512 hctsa outputs (hctsa), the 20 catch22 outputs,
// DN_Spread_Std (catch24), the 19 catchaMouse16 outputs (catchamouse16), the
// tsfeatures outputs without seas_pacf, then seas_pacf when freq >= 2. Names the
// hctsa list shares with catch22 and catchaMouse16 occur twice, each with its own
// call. The series is z-scored once (WholeSeries): catch22 and catchaMouse16 calls
// z-score it again, the others measure it as it is.
struct CombinedPlan {
  explicit CombinedPlan(const CombinedOptions& options);
  CombinedPlan(const CombinedPlan&) = delete;  // the plan points into the table
  CombinedPlan& operator=(const CombinedPlan&) = delete;

  CombinedOptions options;
  Table table;
  Plan plan;
};

// The plan for these options, kept for the few options used last; a cumulative
// extraction uses one plan for every window.
std::shared_ptr<const CombinedPlan> combined_plan(const CombinedOptions& options);

}  // namespace tessaly
