#include "hctsa/distribution/distribution_singles.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "hctsa/distribution/distribution_table.h"
#include "hctsa/distribution/dn_mean.h"
#include "helpers/common/internal_error.h"
#include "parallel/plan.h"

namespace tessaly {
namespace {

// The table output behind each function, in enum order.
constexpr std::string_view kOutputs[] = {
    "mean",
    "median",
    "harmonic_mean",
    "geometric_mean",
    "rms",
    "iqm_mean",
    "midhinge",
    "DN_HistogramMode_5",
    "DN_HistogramMode_10",
    "DN_HistogramMode_12",
    "DN_HistogramMode_21",
    "DN_HistogramMode_52",
    "trimmed_mean_1",
    "trimmed_mean_5",
    "trimmed_mean_10",
    "trimmed_mean_25",
    "trimmed_mean_50",
};
static_assert(std::size(kOutputs) == static_cast<std::size_t>(DistributionSingle::TrimmedMean50) + 1);

const Table& singles_table() {
  static const Table table = [] {
    TableBuilder b;
    add_hctsa_distribution(b);
    b.single("geometric_mean", make_call(&dn_mean, MeanParams{MeanKind::Geometric}));
    b.single("iqm_mean", make_call(&dn_mean, MeanParams{MeanKind::Iqm}));
    return std::move(b).build();
  }();
  return table;
}

// One single-output plan per function, built on first use.
const std::vector<Plan>& plans() {
  static const std::vector<Plan> all = [] {
    const Table& table = singles_table();
    std::vector<Plan> v;
    v.reserve(std::size(kOutputs));
    for (const std::string_view name : kOutputs) {
      const auto it =
          std::find_if(table.outputs.begin(), table.outputs.end(), [&](const Output& o) { return o.name == name; });
      check(it != table.outputs.end(), "single function without its table output");
      const auto position = static_cast<std::uint32_t>(it - table.outputs.begin());
      v.emplace_back(table, Normalization::PerFeature, std::vector<std::uint32_t>{position});
    }
    return v;
  }();
  return all;
}

}  // namespace

double distribution_single(DistributionSingle f, std::span<const double> y) {
  double value = 0.0;
  plans().at(static_cast<std::size_t>(f)).evaluate_serial(y, false, std::span<double>(&value, 1));
  return value;
}

}  // namespace tessaly
