// Automutual information of the series with Gaussian noise of level about 1 added.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

// The noise comes from a generator created and seeded inside the call, so every
// call (on any thread) adds the same noise sequence.
void co_addnoise_1_even_10_ami_at_10(const Series& y, std::span<double> out);

}  // namespace tessaly
