// The tsfeatures family as a table for one set of options.
#pragma once

#include <cstdint>
#include <optional>

#include "parallel/table.h"

namespace tessaly {

struct TSFeaturesOptions {
  std::optional<std::uint64_t> freq;  // no value: no seasonal period given
  std::uint64_t lags;                 // of the ARCH statistic
  bool demean;                        // of the ARCH statistic
};

// The 14 tsfeatures outputs in aggregate order; the four pacf outputs come from one
// call (seas_pacf in position 8, NaN unless freq >= 2). Every call measures the
// series as handed over.
void add_tsfeatures(TableBuilder& b, const TSFeaturesOptions& options);

Table tsfeatures_table(const TSFeaturesOptions& options);

}  // namespace tessaly
