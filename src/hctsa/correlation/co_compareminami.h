// For every bin count from 2 to 80, the lag at which the histogram automutual
// information of a series first turns (stops falling or stops rising), and eleven
// statistics of those 79 lags.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "hctsa/correlation/co_histogramami.h"
#include "helpers/series.h"

namespace tessaly {

inline constexpr std::uint32_t kCompareMinAmiMinBins = 2;
inline constexpr std::uint32_t kCompareMinAmiMaxBins = 80;

// The outputs of co_compareminami, in slot order.
inline constexpr std::array<std::string_view, 11> kCompareMinAmiStatistics = {
    "min", "max", "range", "median", "mean", "std", "nunique", "mode", "modef", "conv4", "nlocmax"};

struct CompareMinAmiParams {
  HistogramAmiBinning binning = HistogramAmiBinning::Std1;
};

// Writes the eleven statistics of compareminami_turns(y, p.binning).
void co_compareminami(const Series& y, const CompareMinAmiParams& p, std::span<double> out);

// For b = 2 ... 80, the lag j - 1 of the first j >= 2 at which
// (A[j-1] - A[j-2]) * (A[j] - A[j-1]) < 0, with A[j] = co_histogramami_at(y, j, binning, b),
// or floor(n / 2) when no lag up to floor(n / 2) turns.
std::vector<std::uint64_t> compareminami_turns(const Series& y, HistogramAmiBinning binning);

// The statistics of recorded lags (at least four), in the order of
// kCompareMinAmiStatistics. Mode ties go to the smallest lag, as in int_mode.
void compareminami_statistics(std::span<const std::uint64_t> turns, std::span<double> out);

}  // namespace tessaly
