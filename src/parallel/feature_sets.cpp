#include "parallel/feature_sets.h"

#include <utility>

#include "catch22/catch22_table.h"
#include "catchamouse16/catchamouse16_table.h"
#include "hctsa/hctsa_table.h"
#include "tsfeatures/tsfeatures_table.h"

namespace tessaly {
namespace {

// A family table that lives for the process, shared without ownership.
std::shared_ptr<const Table> lasting(const Table& table) { return {std::shared_ptr<const Table>(), &table}; }

std::shared_ptr<const Table> built(TableBuilder&& b) { return std::make_shared<const Table>(std::move(b).build()); }

std::shared_ptr<const Table> catch22(const SetOptions&) {
  TableBuilder b;
  add_catch22(b);
  return built(std::move(b));
}

std::shared_ptr<const Table> catch24(const SetOptions&) { return lasting(catch22_table()); }

std::shared_ptr<const Table> catchamouse16(const SetOptions&) { return lasting(catchamouse16_table()); }

std::shared_ptr<const Table> tsfeatures(const SetOptions& options) {
  return std::make_shared<const Table>(tsfeatures_table({options.freq, options.lags, options.demean}));
}

std::shared_ptr<const Table> hctsa(const SetOptions&) { return lasting(hctsa_table()); }

constexpr std::optional<std::uint64_t> kNoFreq;

// catchamouse16 is evaluated as combined_all_f evaluates its part; hctsa, whose
// aggregate has no default for normalize, keeps the series raw unless asked.
const FeatureSet kSets[] = {
    {"catch22", "catch22_all_f", true, kNoFreq, Normalization::PerFeature, true, catch22},
    {"catch24", "catch22_all_f(catch24=True)", true, kNoFreq, Normalization::PerFeature, true, catch24},
    {"catchamouse16", "combined_all_f", true, kNoFreq, Normalization::WholeSeries, true, catchamouse16},
    {"tsfeatures", "tsfeatures_all_f", false, 1, Normalization::WholeSeries, true, tsfeatures},
    {"hctsa", "compute_hctsa_parallel_f", false, kNoFreq, Normalization::WholeSeries, true, hctsa},
    {"combined", "combined_all_f", true, kNoFreq, Normalization::WholeSeries, false, nullptr},
};

}  // namespace

std::span<const FeatureSet> feature_sets() { return kSets; }

const FeatureSet* find_feature_set(std::string_view name) {
  for (const FeatureSet& s : kSets)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace tessaly
