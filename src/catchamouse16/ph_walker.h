// Walkers driven by the series.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

enum class Walker : unsigned char {
  // Fraction of steps at which a mass-5 walker with momentum crosses zero.
  Momentum5ZeroCrossings,
  // Mean absolute distance between the series and a walker that moves half the way
  // after a rise and a tenth of the way otherwise (NaN for an empty series).
  BiasProp0501MeanAbsDiff,
};

struct WalkerParams {
  Walker walker;
};

void ph_walker(const Series& y, const WalkerParams& p, std::span<double> out);

}  // namespace tessaly
