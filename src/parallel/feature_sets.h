// Named feature sets for evaluating many series at once. Each set is a family's
// table evaluated exactly as the single-series aggregate of that family evaluates
// it (same normalisation and defaults), so that every value equals the aggregate's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "parallel/plan.h"
#include "parallel/table.h"

namespace tessaly {

// Options of the sets that take them: freq, lags and demean for tsfeatures and
// combined, the families for combined (defaults as in combined_all_f).
struct SetOptions {
  std::optional<std::uint64_t> freq;  // no value: no seasonal period
  std::uint64_t lags = 12;
  bool demean = true;
  bool catch24 = false;
  bool catchamouse16 = true;
  bool hctsa = false;
};

// A set's outputs for some options: the plan of all of them in the set's order,
// and the table it reads (which a plan over a selection of them reads too).
struct SetPlan {
  std::shared_ptr<const Table> table;
  std::shared_ptr<const Plan> plan;
};

struct FeatureSet {
  std::string_view name;
  std::string_view aggregate;                    // the single-series function whose values it gives
  bool normalize_by_default;                     // what that function does when normalize is absent
  std::optional<std::uint64_t> freq_by_default;  // its freq when absent
  bool names_source;                             // whether a list of feature names draws from this set
  SetPlan (*make)(const SetOptions& options);
};

// Every set, in the order in which a list of names looks names up.
std::span<const FeatureSet> feature_sets();
const FeatureSet* find_feature_set(std::string_view name);

}  // namespace tessaly
