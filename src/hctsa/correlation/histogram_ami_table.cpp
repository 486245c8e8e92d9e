#include "hctsa/correlation/histogram_ami_table.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "hctsa/correlation/co_compareminami.h"
#include "hctsa/correlation/co_histogramami.h"

namespace tessaly {
namespace {

struct Method {
  std::string_view name;
  HistogramAmiBinning binning;
};

constexpr Method kStd1{"std1", HistogramAmiBinning::Std1};
constexpr Method kStd2{"std2", HistogramAmiBinning::Std2};
constexpr Method kEven{"even", HistogramAmiBinning::Even};
constexpr Method kQuantiles{"quantiles", HistogramAmiBinning::Quantiles};

constexpr Method kHistogramAmiMethods[] = {kStd1, kStd2, kEven, kQuantiles};
constexpr std::uint32_t kHistogramAmiBins[] = {2, 5, 10};
constexpr std::uint32_t kHistogramAmiLags = 5;  // lags 1 ... 5

constexpr Method kCompareMinAmiMethods[] = {kStd1, kQuantiles, kEven, kStd2};

// Cost hints on the scale of the automutual-information blocks: a CompareMinAmi
// method (79 labellings, a count of pairs for every lag up to each first turn)
// takes about a third as long as a 40-lag Kraskov block at n = 1000; a histogram
// call (one labelling, five joint histograms) about 100 times less than a method.
constexpr std::uint32_t kHistogramAmiCost = 40;
constexpr std::uint32_t kCompareMinAmiCost = 3000;

}  // namespace

void add_hctsa_histogram_ami(TableBuilder& b) {
  for (const Method& method : kHistogramAmiMethods) {
    for (const std::uint32_t bins : kHistogramAmiBins) {
      const HistogramAmiParams params{method.binning, bins, 1, kHistogramAmiLags};
      const std::uint32_t call =
          b.add(make_call(&co_histogramami, params, kHistogramAmiLags, Input::AsGiven, kHistogramAmiCost));
      const std::string stem = "CO_HistogramAMI_" + std::string(method.name) + "_" + std::to_string(bins) + "bin_ami";
      for (std::uint32_t k = 0; k < kHistogramAmiLags; ++k) b.output(stem + std::to_string(params.lag + k), call, k);
    }
  }
}

void add_hctsa_compareminami(TableBuilder& b) {
  const std::string bins =
      "_" + std::to_string(kCompareMinAmiMinBins) + "_" + std::to_string(kCompareMinAmiMaxBins) + "_";
  for (const Method& method : kCompareMinAmiMethods) {
    const std::uint32_t call = b.add(make_call(&co_compareminami, CompareMinAmiParams{method.binning},
                                               kCompareMinAmiStatistics.size(), Input::AsGiven, kCompareMinAmiCost));
    for (std::uint32_t k = 0; k < kCompareMinAmiStatistics.size(); ++k) {
      b.output("CO_CompareMinAmi_" + std::string(method.name) + bins + std::string(kCompareMinAmiStatistics[k]), call,
               k);
    }
  }
}

}  // namespace tessaly
