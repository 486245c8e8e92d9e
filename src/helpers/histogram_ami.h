// Automutual information from an equal-width histogram, shared by the catch22 and
// catchaMouse16 features.
#pragma once

#include <cstdint>
#include <span>

namespace tessaly {

// Automutual information at a lag from an equal-width histogram of b bins that
// extends 0.1 beyond the data on both sides, of w as it stands (NaN values are
// binned, not refused). NaN when lag >= n or bins is 0 or too large for the joint
// labels.
double histogram_ami_even(std::span<const double> w, std::uint64_t bins, std::uint64_t lag);

}  // namespace tessaly
