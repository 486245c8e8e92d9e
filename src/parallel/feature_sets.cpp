#include "parallel/feature_sets.h"

#include <utility>

#include "catch22/catch22_table.h"
#include "catchamouse16/catchamouse16_table.h"
#include "hctsa/hctsa_table.h"
#include "parallel/combined_table.h"
#include "tsfeatures/tsfeatures_table.h"

namespace tessaly {
namespace {

// A plan over every output of `table`, owning the table with it.
SetPlan planned(std::shared_ptr<const Table> table, Normalization mode) {
  struct Both {
    std::shared_ptr<const Table> table;
    Plan plan;
  };
  const auto both = std::make_shared<const Both>(Both{table, Plan(*table, mode)});
  return {std::move(table), std::shared_ptr<const Plan>(both, &both->plan)};
}

// A family table that lives for the process, shared without ownership.
std::shared_ptr<const Table> lasting(const Table& table) { return {std::shared_ptr<const Table>(), &table}; }

SetPlan catch22(const SetOptions&) {
  TableBuilder b;
  add_catch22(b);
  return planned(std::make_shared<const Table>(std::move(b).build()), Normalization::PerFeature);
}

SetPlan catch24(const SetOptions&) { return planned(lasting(catch22_table()), Normalization::PerFeature); }

SetPlan catchamouse16(const SetOptions&) { return planned(lasting(catchamouse16_table()), Normalization::WholeSeries); }

SetPlan tsfeatures(const SetOptions& o) {
  return planned(std::make_shared<const Table>(tsfeatures_table({o.freq, o.lags, o.demean})),
                 Normalization::WholeSeries);
}

SetPlan hctsa(const SetOptions&) { return planned(lasting(hctsa_table()), Normalization::WholeSeries); }

// The very plan combined_all_f runs, so that its outputs (the two names the hctsa
// list shares with the others included, each with its own call) come in its order.
SetPlan combined(const SetOptions& o) {
  const auto c = combined_plan({o.catch24, o.catchamouse16, o.hctsa, {o.freq, o.lags, o.demean}});
  return {std::shared_ptr<const Table>(c, &c->table), std::shared_ptr<const Plan>(c, &c->plan)};
}

constexpr std::optional<std::uint64_t> kNoFreq;

// catchamouse16 is evaluated as combined_all_f evaluates its part; hctsa, whose
// aggregate has no default for normalize, keeps the series raw unless asked.
const FeatureSet kSets[] = {
    {"catch22", "catch22_all_f", true, kNoFreq, true, catch22},
    {"catch24", "catch22_all_f(catch24=True)", true, kNoFreq, true, catch24},
    {"catchamouse16", "combined_all_f", true, kNoFreq, true, catchamouse16},
    {"tsfeatures", "tsfeatures_all_f", false, 1, true, tsfeatures},
    {"hctsa", "compute_hctsa_parallel_f", false, kNoFreq, true, hctsa},
    {"combined", "combined_all_f", true, kNoFreq, false, combined},
};

}  // namespace

std::span<const FeatureSet> feature_sets() { return kSets; }

const FeatureSet* find_feature_set(std::string_view name) {
  for (const FeatureSet& s : kSets)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace tessaly
