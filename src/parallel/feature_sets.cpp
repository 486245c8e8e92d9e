#include "parallel/feature_sets.h"

#include <utility>

#include "parallel/common/feature_list.h"

namespace tessaly {

// The families' lists, until they become tables (defined with the lists).
FeatureList build_catch22_list(bool catch24);
FeatureList tsfeatures_list(std::optional<std::uint64_t> freq, std::uint64_t lags, bool demean);

namespace {

// A feature list as a table of one-output calls, each computing as the list's
// evaluator does with the flag it passes.
std::unique_ptr<const Table> table_of(const FeatureList& list, bool normalize) {
  TableBuilder b;
  for (const FeatureObject& f : list) {
    b.single(f.name, Call{[compute = f.compute, normalize](const Series& y, std::span<double> out) {
               out[0] = compute(y.values(), normalize);
             }});
  }
  return std::make_unique<const Table>(std::move(b).build());
}

std::unique_ptr<const Table> catch22(const SetOptions&, bool normalize) {
  return table_of(build_catch22_list(false), normalize);
}

std::unique_ptr<const Table> catch24(const SetOptions&, bool normalize) {
  return table_of(build_catch22_list(true), normalize);
}

std::unique_ptr<const Table> tsfeatures(const SetOptions& options, bool normalize) {
  return table_of(tsfeatures_list(options.freq, options.lags, options.demean), normalize);
}

constexpr std::optional<std::uint64_t> kNoFreq;

const FeatureSet kSets[] = {
    {"catch22", "catch22_all_f", true, kNoFreq, Normalization::PerFeature, true, catch22},
    {"catch24", "catch22_all_f(catch24=True)", true, kNoFreq, Normalization::PerFeature, true, catch24},
    {"catchamouse16", "combined_all_f", true, kNoFreq, Normalization::WholeSeries, true, nullptr},
    {"tsfeatures", "tsfeatures_all_f", false, 1, Normalization::WholeSeries, true, tsfeatures},
    {"hctsa", "compute_hctsa_parallel_f", false, kNoFreq, Normalization::WholeSeries, true, nullptr},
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
