/*
 * Splits a finite series into its positive and negative values, bins each sign separately with
 * histcounts, and compares the two sides. side() turns one sign's counts into probabilities over
 * the number of all non-zero values and averages the centres of its most probable bins. The entry
 * point writes the seven results by AsymmetryOutput index, so the enum order fixes the layout of
 * out.
 */
#include "hctsa/distribution/dn_histogramasymmetry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "helpers/histcounts.h"
#include "helpers/internal_error.h"
#include "helpers/numeric.h"

namespace tessaly {
namespace {

// Bins whose probability lies within this distance of the largest are treated as tied modes,
// rather than requiring exact equality.
constexpr double kTieTolerance = 1e-10;

struct SignSide {
  double mode_prob = 0.0;
  double mode = 0.0;
};

// The largest bin probability of one sign's values and the mean centre of the bins
// within kTieTolerance of it; a sign without values has b zero counts, no edges and
// mode 0.
SignSide side(std::span<const double> part, std::uint64_t bins, double nonzero) {
  SignSide r;
  if (part.empty()) return r;
  const Histogram h = histcounts(part, bins);
  std::vector<double> prob(bins);
  for (std::uint64_t i = 0; i < bins; ++i) prob[i] = static_cast<double>(h.counts[i]) / nonzero;
  r.mode_prob = *std::max_element(prob.begin(), prob.end());
  // Stops with mode 0 when no bin has a positive probability, so the division below always has at
  // least one tie.
  if (!(r.mode_prob > 0.0)) return r;
  double total = -0.0;
  double ties = 0.0;
  for (std::uint64_t i = 0; i < bins; ++i) {
    if (std::fabs(prob[i] - r.mode_prob) < kTieTolerance) {
      total += (h.edges[i] + h.edges[i + 1]) * 0.5;
      ties += 1.0;
    }
  }
  // For example, tied bins [0, 1] and [2, 3] have centres 0.5 and 2.5, which gives a mode of 1.5.
  r.mode = total / ties;
  return r;
}

}  // namespace

void dn_histogramasymmetry(std::span<const double> y, const HistogramAsymmetryParams& p, std::span<double> out) {
  check(p.bins >= 1, "histogram asymmetry without bins");
  const auto put = [&](AsymmetryOutput o, double v) { out[static_cast<std::size_t>(o)] = v; };
  // This is checked before the split because a NaN fails both sign tests and would otherwise drop
  // out silently.
  if (!all_finite(y)) {
    std::fill_n(out.begin(), kAsymmetryOutputs, kNaN);
    return;
  }
  std::vector<double> pos;
  std::vector<double> neg;
  for (const double x : y) {
    // Zeros pass neither test, so they are left out of both sides and out of nonzero.
    if (x > 0.0) pos.push_back(x);
    if (x < 0.0) neg.push_back(x);
  }
  const std::size_t nonzero = pos.size() + neg.size();
  if (nonzero == 0) {  // empty or all zeros
    std::fill_n(out.begin(), kAsymmetryOutputs, 0.0);
    return;
  }
  // Both sides divide by the same total. For example, 3 positive and 1 negative values give
  // probabilities in quarters and a DensityDiff of 2.
  const double k = static_cast<double>(nonzero);
  const SignSide up = side(pos, p.bins, k);
  const SignSide down = side(neg, p.bins, k);
  put(AsymmetryOutput::DensityDiff, static_cast<double>(pos.size()) - static_cast<double>(neg.size()));
  put(AsymmetryOutput::ModeProbPos, up.mode_prob);
  put(AsymmetryOutput::ModeProbNeg, down.mode_prob);
  put(AsymmetryOutput::ModeDiff, up.mode_prob - down.mode_prob);
  put(AsymmetryOutput::PosMode, up.mode);
  put(AsymmetryOutput::NegMode, down.mode);
  // Modes that mirror each other cancel: a PosMode of 1.5 and a NegMode of -1.5 give a
  // ModeAsymmetry of 0.
  put(AsymmetryOutput::ModeAsymmetry, up.mode + down.mode);
}

}  // namespace tessaly
