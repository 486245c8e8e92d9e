/*
 * Registers four automutual-information blocks on a TableBuilder, one call per block. In each
 * block, outputs ami1 ... amiN read slots 0 ... N - 1, and the named statistics follow from slot N
 * onward. Difference blocks go through of_differences, so the series' shared first differences are
 * measured instead of the values.
 */
#include "hctsa/correlation/automutualinfo_table.h"

#include <string>
#include <string_view>

#include "hctsa/correlation/in_automutualinfostats.h"

namespace tessaly {
namespace {

struct Block {
  std::string_view prefix;
  bool differences;  // measure first_differences(y) instead of y
  AmiParams params;
  std::uint32_t cost;  // about the work relative to one Gaussian lag
};

// The Kraskov blocks are weighted 200 times the Gaussian cost per lag.
constexpr Block kBlocks[] = {
    {"IN_AutoMutualInfoStats_40_gaussian_", false, {AmiEstimator::Gaussian, 40}, 40},
    {"IN_AutoMutualInfoStats_40_kraskov1_", false, {AmiEstimator::Kraskov, 40}, 40 * 200},
    {"IN_AutoMutualInfoStats_diff_20_gaussian_", true, {AmiEstimator::Gaussian, 20}, 20},
    {"IN_AutoMutualInfoStats_diff_20_kraskov1_", true, {AmiEstimator::Kraskov, 20}, 20 * 200},
};

void of_differences(const Series& y, const AmiParams& p, std::span<double> out) {
  in_automutualinfostats(y.shared().differences(), p, out);
}

}  // namespace

void add_hctsa_automutualinfo(TableBuilder& b) {
  // The explicit pointer type fixes which in_automutualinfostats signature make_call receives.
  void (*of_series)(std::span<const double>, const AmiParams&, std::span<double>) = &in_automutualinfostats;
  for (const Block& block : kBlocks) {
    const std::uint32_t width = ami_block_width(block.params.max_tau);
    const std::uint32_t call = block.differences
                                   ? b.add(make_call(&of_differences, block.params, width, Input::AsGiven, block.cost))
                                   : b.add(make_call(of_series, block.params, width, Input::AsGiven, block.cost));
    const std::string prefix(block.prefix);
    for (std::uint32_t lag = 1; lag <= block.params.max_tau; ++lag)
      b.output(prefix + "ami" + std::to_string(lag), call, lag - 1);
    // For the 40-lag blocks, statistic s sits at slot 40 + s; for the 20-lag blocks it sits at 20
    // + s.
    for (std::uint32_t s = 0; s < kAmiStatistics.size(); ++s)
      b.output(prefix + std::string(kAmiStatistics[s]), call, block.params.max_tau + s);
  }
}

}  // namespace tessaly
