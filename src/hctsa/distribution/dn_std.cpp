/*
 * Writes the sample standard deviation of y into out[0].
 */
#include "hctsa/distribution/dn_std.h"

#include "helpers/stats.h"

namespace tessaly {

void dn_std(std::span<const double> y, const NoParams&, std::span<double> out) { out[0] = sample_std(y); }

}  // namespace tessaly
