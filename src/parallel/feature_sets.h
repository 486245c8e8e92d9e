// Named feature sets for evaluating many series at once. Each set is a family's
// table evaluated exactly as the single-series aggregate of that family evaluates
// it (same normalisation and defaults), so that every value equals the aggregate's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parallel/plan.h"
#include "parallel/table.h"

namespace tessaly {

// Options of the sets that take them (tsfeatures and combined).
struct SetOptions {
  std::optional<std::uint64_t> freq;  // no value: no seasonal period
  std::uint64_t lags = 12;
  bool demean = true;
};

struct FeatureSet {
  std::string_view name;
  std::string_view aggregate;                    // the single-series function whose values it gives
  bool normalize_by_default;                     // what that function does when normalize is absent
  std::optional<std::uint64_t> freq_by_default;  // its freq when absent
  Normalization mode;
  bool names_source;  // whether a list of feature names draws from this set
  // The set's table for these options; nullptr while the family's table is not part
  // of this build.
  std::shared_ptr<const Table> (*make)(const SetOptions& options);

  bool available() const { return make != nullptr; }
};

// Every set, in the order in which a list of names looks names up.
std::span<const FeatureSet> feature_sets();
const FeatureSet* find_feature_set(std::string_view name);

}  // namespace tessaly
