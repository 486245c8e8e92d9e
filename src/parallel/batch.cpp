/*
 * Turns a request into BatchColumns and fills a table of many series from it. resolve_set takes
 * every output of one named set; resolve_names looks each name up in the sets that lists draw
 * from, in feature_sets() order. Either way each group pairs one set's plan with the column each
 * plan output goes to. The group's SetPlan keeps the table that a selection plan points into
 * alive. evaluate_batch then runs the series in parallel, and each group's plan writes its values
 * into that series' row.
 */
#include "parallel/batch.h"

#include <utility>

#include "helpers/internal_error.h"
#include "parallel/worker_pool.h"

namespace tessaly {
namespace {

SetOptions options_for(const FeatureSet& set, const BatchOptions& o) {
  // A freq that holds any value, 0 included, overrides the set's; only an absent one falls back to
  // freq_by_default.
  return {o.freq ? o.freq : set.freq_by_default, o.lags, o.demean, o.catch24, o.catchamouse16, o.hctsa};
}

BatchColumns::Group group_for(const FeatureSet& set, const BatchOptions& options) {
  BatchColumns::Group g;
  g.set = &set;
  g.normalize = options.normalize.value_or(set.normalize_by_default);
  g.all = set.make(options_for(set, options));
  return g;
}

}  // namespace

Resolution resolve_set(std::string_view name, const BatchOptions& options) {
  const FeatureSet* set = find_feature_set(name);
  if (set == nullptr) return Unresolved{Unresolved::Reason::UnknownSet, std::string(name)};
  BatchColumns columns;
  BatchColumns::Group g = group_for(*set, options);
  // The full plan is reused as it is, so column o is simply plan output o.
  g.plan = g.all.plan;
  columns.names = g.plan->names();
  for (std::size_t o = 0; o < columns.names.size(); ++o) g.columns.push_back(o);
  columns.groups.push_back(std::move(g));
  return columns;
}

Resolution resolve_names(std::span<const std::string> names, const BatchOptions& options) {
  // One candidate group per set that lists may draw from, its outputs picked as
  // names ask for them (as table positions).
  std::vector<BatchColumns::Group> candidates;
  for (const FeatureSet& set : feature_sets())
    if (set.names_source) candidates.push_back(group_for(set, options));
  std::vector<std::vector<std::uint32_t>> picked(candidates.size());

  for (std::size_t column = 0; column < names.size(); ++column) {
    bool found = false;
    for (std::size_t c = 0; c < candidates.size() && !found; ++c) {
      const Plan& all = *candidates[c].all.plan;
      for (std::size_t o = 0; o < all.size(); ++o) {
        if (all.name(o) != names[column]) continue;
        // A selection plan indexes table outputs, so the table position is stored rather than o. A
        // name asked for twice is picked twice and fills both columns.
        picked[c].push_back(all.position(o));
        candidates[c].columns.push_back(column);
        found = true;
        break;
      }
    }
    // Resolution stops at the first unknown name and reports its index in the list.
    if (!found) return Unresolved{Unresolved::Reason::UnknownFeature, names[column], column};
  }

  BatchColumns columns;
  columns.names.assign(names.begin(), names.end());
  for (std::size_t c = 0; c < candidates.size(); ++c) {
    // Sets that no name drew from are dropped, so their calls never run.
    if (picked[c].empty()) continue;
    BatchColumns::Group& g = candidates[c];
    // The selection keeps the set's normalisation mode and reads the table the group keeps alive.
    g.plan = std::make_shared<const Plan>(*g.all.table, g.all.plan->mode(), std::move(picked[c]));
    columns.groups.push_back(std::move(g));
  }
  return columns;
}

void evaluate_batch(const BatchColumns& columns, std::size_t count,
                    const std::function<SeriesView(std::size_t)>& series, std::span<double> out,
                    std::atomic<std::size_t>& done) {
  const std::size_t width = columns.names.size();
  check(out.size() == count * width, "batch output of the wrong size");
  parallel_for(count, [&](std::size_t i) {
    std::vector<double> copy;  // a series that is not contiguous in place
    // copy stays empty unless the view must gather a series that is not contiguous; y may point
    // into it.
    const std::span<const double> y = series(i).read(copy);
    const std::span<double> row = out.subspan(i * width, width);
    std::vector<double> values;
    for (const BatchColumns::Group& g : columns.groups) {
      values.resize(g.plan->size());
      g.plan->evaluate(y, g.normalize, values);
      // Example: names {"x","y","z"} with y from set A and x, z from set B give A columns {1} and
      // B columns {0,2}.
      for (std::size_t j = 0; j < values.size(); ++j) row[g.columns[j]] = values[j];
    }
    // Relaxed ordering is enough here, since the counter only reports progress.
    done.fetch_add(1, std::memory_order_relaxed);
  });
}

}  // namespace tessaly
