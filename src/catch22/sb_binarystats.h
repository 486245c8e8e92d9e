#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

enum class BinaryStat : unsigned char {
  // Longest stretch of consecutive falls (binary sequence of steps w[k] > w[k+1]).
  DiffLongstretch0,
  // Longest stretch of values above the mean (the last value is not binarised).
  MeanLongstretch1,
};

struct BinaryStatsParams {
  BinaryStat statistic;
};

// NaN for a non-finite series or n <= 1. An integer returned as double.
void sb_binarystats(const Series& y, const BinaryStatsParams& p, std::span<double> out);

}  // namespace tessaly
