/*
 * Forwards the finite series to histogram_ami_even with the configured bins and lag.
 */
#include "catch22/co_histogramami.h"

#include "helpers/histogram_ami.h"
#include "helpers/numeric.h"

namespace tessaly {

void co_histogramami_even(const Series& y, const HistAmiParams& p, std::span<double> out) {
  out[0] = all_finite(y.given()) ? histogram_ami_even(y.values(), p.bins, p.lag) : kNaN;
}

}  // namespace tessaly
