// The stable ascending order of a series: positions sorted by value.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tessaly {

// Positions 0 ... n - 1 of x ordered by ascending value, equal values (-0 and +0
// among them) in position order, NaN after every number: the order a stable sort
// of the positions by value (NaN last) gives.
std::vector<std::size_t> stable_order(std::span<const double> x);

}  // namespace tessaly
