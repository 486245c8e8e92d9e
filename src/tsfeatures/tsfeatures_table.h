// The tsfeatures family as a table for one set of options.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "parallel/plan.h"
#include "parallel/table.h"

namespace tessaly {

struct TSFeaturesOptions {
  std::optional<std::uint64_t> freq;  // no value: no seasonal period given
  std::uint64_t lags;                 // of the ARCH statistic
  bool demean;                        // of the ARCH statistic

  bool operator==(const TSFeaturesOptions&) const = default;
};

// The 14 tsfeatures outputs in aggregate order; the four pacf outputs come from one
// call (seas_pacf in position 8, NaN unless freq >= 2). Every call measures the
// series as handed over.
void add_tsfeatures(TableBuilder& b, const TSFeaturesOptions& options);

Table tsfeatures_table(const TSFeaturesOptions& options);

// The table for one set of options with its plans: all outputs, and each output
// alone. Every call measures the series it is handed, so one normalisation mode
// serves both the aggregate (the series z-scored once) and the single features.
struct TSFeaturesPlans {
  explicit TSFeaturesPlans(const TSFeaturesOptions& options);
  TSFeaturesPlans(const TSFeaturesPlans&) = delete;  // the plans point into the table
  TSFeaturesPlans& operator=(const TSFeaturesPlans&) = delete;

  TSFeaturesOptions options;
  Table table;
  Plan all;
  std::vector<Plan> each;
};

// The plans for these options, kept for the few options used last: a program
// usually asks for one or two, and building them costs more than a short series.
std::shared_ptr<const TSFeaturesPlans> tsfeatures_plans(const TSFeaturesOptions& options);

}  // namespace tessaly
