#include "catch22/dn_spread_std.h"

#include "helpers/stats.h"

namespace tessaly {

// NaN gives NaN, n < 2 gives NaN, infinities flow through: exactly sample_std.
void dn_spread_std(std::span<const double> y, std::span<double> out) { out[0] = sample_std(y); }

}  // namespace tessaly
