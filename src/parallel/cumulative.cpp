#include "parallel/cumulative.h"

#include <algorithm>
#include <limits>
#include <map>

#include "parallel/worker_pool.h"

namespace tessaly {
namespace {

constexpr std::size_t kValueSlot = std::numeric_limits<std::size_t>::max();  // the window's raw value

}  // namespace

CumulativeTable cumulative_extract(const Plan& plan, std::span<const double> series, bool normalize,
                                   const std::string& value_column) {
  const std::size_t n = series.size();
  CumulativeTable table;
  if (n == 0) return table;

  // Every window has the plan's names, so one layout serves all rows: for each
  // column (sorted bytewise on UTF-8), the plan output that holds its last value.
  std::map<std::string, std::size_t> layout{{value_column, kValueSlot}};
  for (std::size_t i = 0; i < plan.size(); ++i) layout[plan.name(i)] = i;
  std::vector<std::size_t> source;
  source.reserve(layout.size());
  for (const auto& [name, slot] : layout) {
    table.feature_names.push_back(name);
    source.push_back(slot);
  }

  table.rows.resize(n);
  // A span over the prefix reads the same values a copy would.
  parallel_for(n, [&](std::size_t k) {
    std::vector<double> values(plan.size());
    plan.evaluate(series.first(k + 1), normalize, values);
    std::vector<double>& row = table.rows[k];
    row.reserve(source.size());
    for (const std::size_t slot : source) row.push_back(slot == kValueSlot ? series[k] : values[slot]);
  });
  return table;
}

}  // namespace tessaly
