// Automutual information of a series with itself shifted by 1, 2, ... lags, by a
// Gaussian or a Kraskov (k = 4) estimator, and fifteen statistics of that sequence.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tessaly {

enum class AmiEstimator : std::uint8_t { Gaussian, Kraskov };

struct AmiParams {
  AmiEstimator estimator = AmiEstimator::Gaussian;
  std::uint32_t max_tau = 40;
};

// The statistics, in the order they follow "ami1" ... "ami<max_tau>" in a block.
inline constexpr std::array<std::string_view, 15> kAmiStatistics = {
    "mami",          "stdami",         "pextrema",  "fmmi",          "pmaxima",
    "modeperiodmax", "pmodeperiodmax", "pminima",   "modeperiodmin", "pmodeperiodmin",
    "pcrossmean",    "pcrossmedian",   "pcrossq10", "pcrossq90",     "amiac1",
};

// Outputs of a block: the sequence at lags 1 ... max_tau, then the statistics.
constexpr std::uint32_t ami_block_width(std::uint32_t max_tau) {
  return max_tau + static_cast<std::uint32_t>(kAmiStatistics.size());
}

// Number of lags: min(max_tau, ceil(n / 2)).
std::uint64_t ami_lag_count(std::size_t n, std::uint64_t max_tau);

// The sequences at lags 1 ... ami_lag_count(n, max_tau); element j belongs to lag
// j + 1. A series holding NaN or an infinity gives NaN at every lag.
std::vector<double> ami_gaussian(std::span<const double> y, std::uint64_t max_tau);
std::vector<double> ami_kraskov(std::span<const double> y, std::uint64_t max_tau);

// The fifteen statistics of a sequence, in kAmiStatistics order; max_tau is the
// value of "fmmi" when the sequence has no interior minimum.
void ami_statistics(std::span<const double> ami, std::uint64_t max_tau, std::span<double> out);

// Every output of a block: out.size() == ami_block_width(p.max_tau). NaN throughout
// for a series shorter than 2 or holding NaN or an infinity.
void in_automutualinfostats(std::span<const double> y, const AmiParams& p, std::span<double> out);

// One output named by its text: a statistic of kAmiStatistics, or "ami" followed by
// an optional "+" and decimal digits (the lag); anything else gives NaN. method
// "kraskov1" selects the Kraskov estimator, every other text the Gaussian one.
double in_automutualinfostats(std::span<const double> y, std::uint64_t max_tau, std::string_view method,
                              std::string_view output);

}  // namespace tessaly
