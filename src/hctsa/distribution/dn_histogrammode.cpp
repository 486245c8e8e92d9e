/*
 * Finds the histogram mode of a series or of its magnitudes. histcounts bins the values, then a
 * single pass keeps the largest count along with the sum and number of centres that reach it.
 */
#include "hctsa/distribution/dn_histogrammode.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "helpers/histcounts.h"
#include "helpers/internal_error.h"
#include "helpers/numeric.h"

namespace tessaly {

double dn_histogrammode(std::span<const double> y, std::uint64_t bins) {
  check(bins >= 1, "histogram mode without bins");
  if (!all_finite(y)) return kNaN;
  const Histogram h = histcounts(y, bins);
  std::int32_t best = 0;
  double ties = 1.0;
  double total = 0.0;
  for (std::uint64_t i = 0; i < bins; ++i) {
    const double centre = (h.edges[i] + h.edges[i + 1]) * 0.5;
    // A higher count resets the ties and an equal count adds its centre. For example, counts 3, 1,
    // 3 with centres 0.5, 1.5, 2.5 give (0.5 + 2.5) / 2 = 1.5.
    if (h.counts[i] > best) {
      best = h.counts[i];
      ties = 1.0;
      total = centre;
    } else if (h.counts[i] == best) {
      ties += 1.0;
      total += centre;
    }
  }
  return total / ties;
}

void dn_histogrammode(std::span<const double> y, const HistogramModeParams& p, std::span<double> out) {
  if (p.values == Magnitude::Signed) {
    out[0] = dn_histogrammode(y, p.bins);
    return;
  }
  // Magnitudes are binned over their own range, so -3 and 3 fall into the same bin.
  std::vector<double> magnitudes(y.size());
  for (std::size_t i = 0; i < y.size(); ++i) magnitudes[i] = std::fabs(y[i]);
  out[0] = dn_histogrammode(magnitudes, p.bins);
}

}  // namespace tessaly
