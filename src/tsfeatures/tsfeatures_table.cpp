/*
 * Registers the tsfeatures statistics with a table builder and builds plans for one option set.
 * add_tsfeatures fixes the output order: single-output calls are added by name, while
 * pacf_features is added once and its four slots are named separately. TSFeaturesPlans builds the
 * table, one plan over all outputs and one plan per output index. tsfeatures_plans obtains that
 * bundle through recently_built.
 */
#include "tsfeatures/tsfeatures_table.h"

#include "parallel/recently_built.h"
#include "tsfeatures/arch_stat.h"
#include "tsfeatures/crossing_points.h"
#include "tsfeatures/entropy.h"
#include "tsfeatures/flat_spots.h"
#include "tsfeatures/hurst.h"
#include "tsfeatures/lumpiness.h"
#include "tsfeatures/nonlinearity.h"
#include "tsfeatures/pacf_features.h"
#include "tsfeatures/stability.h"
#include "tsfeatures/unitroot_kpss.h"
#include "tsfeatures/unitroot_pp.h"

namespace tessaly {

// The last argument of each call is its relative cost (about microseconds at
// n = 1000), so that the plan starts the slow calls first.
void add_tsfeatures(TableBuilder& b, const TSFeaturesOptions& options) {
  constexpr Input kGiven = Input::AsGiven;
  const FrequencyParams freq{options.freq};
  // The count just before kGiven matches the number of slots the function writes: 1 here, and 4
  // for pacf_features below.
  b.single("crossing_points", make_call(&crossing_points, 1, kGiven, 2));
  b.single("flat_spots", make_call(&flat_spots, 1, kGiven, 1));
  b.single("lumpiness", make_call(&lumpiness, freq, 1, kGiven, 1));
  b.single("stability", make_call(&stability, freq, 1, kGiven, 1));
  // The handle from b.add lets the next four lines name slots 0 to 3, the same order pacf_features
  // writes out[0..3].
  const auto pacf = b.add(make_call(&pacf_features, freq, 4, kGiven, 3));
  b.output("x_pacf5", pacf, 0);
  b.output("diff1x_pacf5", pacf, 1);
  b.output("diff2x_pacf5", pacf, 2);
  b.output("seas_pacf", pacf, 3);
  b.single("hurst", make_call(&hurst, 1, kGiven, 55));
  b.single("unitroot_pp", make_call(&unitroot_pp, 1, kGiven, 2));
  b.single("unitroot_kpss", make_call(&unitroot_kpss, 1, kGiven, 2));
  b.single("nonlinearity", make_call(&nonlinearity, 1, kGiven, 4));
  b.single("arch_lm", make_call(&arch_stat, ArchParams{options.lags, options.demean}, 1, kGiven, 13));
  b.single("entropy", make_call(&entropy, 1, kGiven, 4));
}

Table tsfeatures_table(const TSFeaturesOptions& options) {
  TableBuilder b;
  add_tsfeatures(b, options);
  return std::move(b).build();
}

TSFeaturesPlans::TSFeaturesPlans(const TSFeaturesOptions& o)
    : options(o), table(tsfeatures_table(o)), all(table, Normalization::WholeSeries) {
  each.reserve(table.outputs.size());
  // Plan i selects output i alone, so each[i] lines up with table.outputs[i].
  for (std::uint32_t i = 0; i < table.outputs.size(); ++i)
    each.emplace_back(table, Normalization::WholeSeries, std::vector<std::uint32_t>{i});
}

std::shared_ptr<const TSFeaturesPlans> tsfeatures_plans(const TSFeaturesOptions& options) {
  return recently_built<TSFeaturesPlans>(options);
}

}  // namespace tessaly
