// The centre of the most populated bin of an equal-width histogram over the data
// range; the mean of the centres, in bin order, when several bins share the count.
#pragma once

#include <cstdint>
#include <span>

namespace tessaly {

// Which values are binned: the series, or the absolute value of each element.
enum class Magnitude : std::uint8_t { Signed, Absolute };

struct HistogramModeParams {
  std::uint64_t bins = 10;  // at least 1
  Magnitude values = Magnitude::Signed;
};

// NaN when y holds a NaN or an infinity, and for an empty series.
double dn_histogrammode(std::span<const double> y, std::uint64_t bins);
void dn_histogrammode(std::span<const double> y, const HistogramModeParams& p, std::span<double> out);

}  // namespace tessaly
