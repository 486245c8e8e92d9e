#include "parallel/combined_table.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "catch22/catch22_table.h"
#include "catchamouse16/catchamouse16_table.h"
#include "hctsa/hctsa_table.h"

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

bool same(const CombinedOptions& a, const CombinedOptions& b) {
  return a.catch24 == b.catch24 && a.catchamouse16 == b.catchamouse16 && a.hctsa == b.hctsa &&
         a.tsfeatures.freq == b.tsfeatures.freq && a.tsfeatures.lags == b.tsfeatures.lags &&
         a.tsfeatures.demean == b.tsfeatures.demean;
}

}  // namespace

CombinedPlan::CombinedPlan(const CombinedOptions& o)
    : options(o), table(combined_table(o)), plan(table, Normalization::WholeSeries, combined_outputs(table, o)) {}

std::shared_ptr<const CombinedPlan> combined_plan(const CombinedOptions& options) {
  constexpr std::size_t kKept = 8;
  static std::mutex mutex;
  static std::vector<std::shared_ptr<const CombinedPlan>> recent;  // most recent last
  const auto matches = [&](const std::shared_ptr<const CombinedPlan>& p) { return same(p->options, options); };
  {
    const std::lock_guard<std::mutex> lock(mutex);
    const auto it = std::find_if(recent.begin(), recent.end(), matches);
    if (it != recent.end()) {
      std::rotate(it, it + 1, recent.end());
      return recent.back();
    }
  }
  // Built outside the lock, so that other options are served meanwhile.
  auto plan = std::make_shared<const CombinedPlan>(options);
  const std::lock_guard<std::mutex> lock(mutex);
  const auto it = std::find_if(recent.begin(), recent.end(), matches);
  if (it != recent.end()) return *it;  // built by another caller in the meantime
  if (recent.size() == kKept) recent.erase(recent.begin());
  recent.push_back(plan);
  return plan;
}

}  // namespace tessaly
