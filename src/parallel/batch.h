// Feature tables for many series: one row per series, one column per requested
// output. The columns resolve to one plan per feature set, over only the outputs
// asked for, so that only the calls they need run.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "parallel/feature_sets.h"
#include "parallel/plan.h"
#include "parallel/series_view.h"

namespace tessaly {

struct BatchOptions {
  std::optional<bool> normalize;      // no value: each set's default
  std::optional<std::uint64_t> freq;  // no value: each set's default
  std::uint64_t lags = 12;
  bool demean = true;
  // The families of the combined set.
  bool catch24 = false;
  bool catchamouse16 = true;
  bool hctsa = false;
};

struct BatchColumns {
  // The outputs taken from one feature set.
  struct Group {
    const FeatureSet* set = nullptr;
    bool normalize = false;
    SetPlan all;                       // every output of the set, for these options
    std::shared_ptr<const Plan> plan;  // the outputs taken: `all.plan` or a selection over `all.table`
    std::vector<std::size_t> columns;  // the column of each of the plan's outputs
  };
  std::vector<std::string> names;
  std::vector<Group> groups;
};

// Why a request names no columns; the binding turns it into an argument error.
struct Unresolved {
  enum class Reason : std::uint8_t { UnknownSet, UnknownFeature } reason;
  std::string name;
  std::size_t position = 0;  // in the list of names
};

using Resolution = std::variant<BatchColumns, Unresolved>;

// Every output of a set, in the set's order.
Resolution resolve_set(std::string_view set, const BatchOptions& options);
// The named outputs in the order given; each name comes from the first set in
// feature_sets() order that has it.
Resolution resolve_names(std::span<const std::string> names, const BatchOptions& options);

// Fills `out` (count rows of columns.names.size() values) with the columns of every
// series: series in parallel, the calls of each nested. `series(i)` gives series i
// and must be safe to call from any thread; `done` counts the finished series.
void evaluate_batch(const BatchColumns& columns, std::size_t count,
                    const std::function<SeriesView(std::size_t)>& series, std::span<double> out,
                    std::atomic<std::size_t>& done);

}  // namespace tessaly
