// Means of several kinds, and the median.
#pragma once

#include <cstdint>
#include <span>

#include "helpers/series.h"

namespace tessaly {

enum class MeanKind : std::uint8_t { Arithmetic, Harmonic, Geometric, Rms, Midhinge, Iqm, Median };

struct MeanParams {
  MeanKind kind = MeanKind::Arithmetic;
};

// mean_by_kind(y, kind), or series_median(y) for Median; NaN when y holds a NaN.
double dn_mean(const Series& y, MeanKind kind);
void dn_mean(const Series& y, const MeanParams& p, std::span<double> out);

}  // namespace tessaly
