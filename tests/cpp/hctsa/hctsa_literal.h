// The hctsa list evaluated entry by entry: each entry alone, the automutual-information
// and histogram families by their literal steps. The reference for the whole list,
// and the literal side of the timing ratio.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hctsa/correlation/co_compareminami.h"
#include "hctsa/correlation/in_automutualinfostats.h"
#include "helpers/numeric.h"
#include "helpers/stats.h"
#include "histogram_ami_literal.h"
#include "literal_ami.h"
#include "parallel/plan.h"

namespace tessaly::hctsa_literal {

inline HistogramAmiBinning binning_named(std::string_view name) {
  if (name == "std1") return HistogramAmiBinning::Std1;
  if (name == "std2") return HistogramAmiBinning::Std2;
  if (name == "even") return HistogramAmiBinning::Even;
  return HistogramAmiBinning::Quantiles;
}

// Entry i of the list alone on y, normalised: z is zscore(y). The histogram and
// automutual-information entries run their literal steps, the others their own
// call alone. `turns`, when given, keeps the literal first-turn lags of each
// CompareMinAmi method for the method's other entries (the slowest literal step).
inline double entry(const Table& t, std::uint32_t i, std::span<const double> y, std::span<const double> z,
                    std::map<std::string, std::vector<std::uint64_t>, std::less<>>* turns = nullptr) {
  const std::string_view name = t.outputs[i].name;
  constexpr std::string_view kHist = "CO_HistogramAMI_";
  constexpr std::string_view kCompare = "CO_CompareMinAmi_";
  constexpr std::string_view kAmi = "IN_AutoMutualInfoStats_";
  if (name.starts_with(kHist)) {  // CO_HistogramAMI_<method>_<b>bin_ami<lag>
    const std::string_view rest = name.substr(kHist.size());
    const std::size_t bar = rest.find('_');
    const std::size_t bin = rest.find("bin_ami");
    const std::uint64_t b = std::stoull(std::string(rest.substr(bar + 1, bin - bar - 1)));
    const std::size_t lag = std::stoull(std::string(rest.substr(bin + 7)));
    return histogram_literal::co_histogramami(z, lag, binning_named(rest.substr(0, bar)), b);
  }
  if (name.starts_with(kCompare)) {  // CO_CompareMinAmi_<method>_2_80_<statistic>
    const std::string_view rest = name.substr(kCompare.size());
    const std::string_view method = rest.substr(0, rest.find('_'));
    const std::string_view statistic = rest.substr(rest.rfind('_') + 1);
    std::vector<double> out(kCompareMinAmiStatistics.size());
    if (turns == nullptr) {
      compareminami_statistics(histogram_literal::compareminami_turns(z, binning_named(method)), out);
    } else {
      auto [at, fresh] = turns->try_emplace(std::string(method));
      if (fresh) at->second = histogram_literal::compareminami_turns(z, binning_named(method));
      compareminami_statistics(at->second, out);
    }
    const auto k = std::find(kCompareMinAmiStatistics.begin(), kCompareMinAmiStatistics.end(), statistic);
    return out[static_cast<std::size_t>(k - kCompareMinAmiStatistics.begin())];
  }
  if (name.starts_with(kAmi)) {  // IN_AutoMutualInfoStats_[diff_]<tau>_<method>_<output>
    std::string_view rest = name.substr(kAmi.size());
    const bool diff = rest.starts_with("diff_");
    if (diff) rest.remove_prefix(5);
    const std::uint64_t tau = std::stoull(std::string(rest.substr(0, rest.find('_'))));
    rest.remove_prefix(rest.find('_') + 1);
    const bool kraskov = rest.starts_with("kraskov1");
    const std::string_view output = rest.substr(rest.find('_') + 1);
    const std::vector<double> s = diff ? first_differences(z) : std::vector<double>(z.begin(), z.end());
    if (s.size() < 2 || !literal::finite(s)) return kNaN;
    const std::vector<double> ami = kraskov ? literal::ami_kraskov(s, tau) : literal::ami_gaussian(s, tau);
    std::vector<double> stats(kAmiStatistics.size());
    ami_statistics(ami, tau, stats);
    const auto k = std::find(kAmiStatistics.begin(), kAmiStatistics.end(), output);
    if (k != kAmiStatistics.end()) return stats[static_cast<std::size_t>(k - kAmiStatistics.begin())];
    const std::size_t lag = std::stoull(std::string(output.substr(3)));
    return lag <= ami.size() ? ami[lag - 1] : kNaN;
  }
  double alone = 0.0;
  Plan(t, Normalization::WholeSeries, {i}).evaluate_serial(y, true, std::span<double>(&alone, 1));
  return alone;
}

}  // namespace tessaly::hctsa_literal
