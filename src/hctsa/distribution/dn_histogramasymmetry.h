// How the histograms of the positive and of the negative values compare. Each sign
// gets an equal-width histogram of b bins over its own range; bin probabilities are
// counts over the number of non-zero values.
#pragma once

#include <cstdint>
#include <span>

namespace tessaly {

// The outputs, in the order they are written.
enum class AsymmetryOutput : std::uint8_t {
  DensityDiff,    // number of positive values - number of negative values
  ModeProbPos,    // largest positive-bin probability
  ModeProbNeg,    // largest negative-bin probability
  ModeDiff,       // ModeProbPos - ModeProbNeg
  PosMode,        // mean centre of the most probable positive bins, 0 without any
  NegMode,        // the same for the negative bins
  ModeAsymmetry,  // PosMode + NegMode
};
inline constexpr std::uint32_t kAsymmetryOutputs = 7;

struct HistogramAsymmetryParams {
  std::uint64_t bins = 10;  // for each sign, at least 1
};

// Writes the seven outputs. All are NaN when y holds a NaN or an infinity, and 0
// when y is empty or all zeros.
void dn_histogramasymmetry(std::span<const double> y, const HistogramAsymmetryParams& p, std::span<double> out);

}  // namespace tessaly
