#include "parallel/combined_table.h"

#include <optional>
#include <vector>

#include "catch22/catch22_table.h"
#include "catchamouse16/catchamouse16_table.h"
#include "hctsa/hctsa_table.h"
#include "parallel/recently_built.h"

namespace tessaly {
namespace {

Table combined_table(const CombinedOptions& o) {
  Table t;
  if (o.hctsa) t.append(hctsa_table());
  t.append(catch22_table());  // DN_Spread_Std is its last output
  if (o.catchamouse16) t.append(catchamouse16_table());
  t.append(tsfeatures_table(o.tsfeatures));
  return t;
}

// Table order, without DN_Spread_Std unless catch24, and with seas_pacf moved to
// the end when there is a seasonal period of at least 2, else left out.
std::vector<std::uint32_t> combined_outputs(const Table& t, const CombinedOptions& o) {
  std::vector<std::uint32_t> selected;
  std::optional<std::uint32_t> seasonal;
  for (std::uint32_t i = 0; i < t.outputs.size(); ++i) {
    const std::string& name = t.outputs[i].name;
    if (name == "DN_Spread_Std" && !o.catch24) continue;
    if (name == "seas_pacf") {
      seasonal = i;
      continue;
    }
    selected.push_back(i);
  }
  const auto& freq = o.tsfeatures.freq;
  if (seasonal && freq && *freq >= 2) selected.push_back(*seasonal);
  return selected;
}

}  // namespace

CombinedPlan::CombinedPlan(const CombinedOptions& o)
    : options(o), table(combined_table(o)), plan(table, Normalization::WholeSeries, combined_outputs(table, o)) {}

std::shared_ptr<const CombinedPlan> combined_plan(const CombinedOptions& options) {
  return recently_built<CombinedPlan>(options);
}

}  // namespace tessaly
