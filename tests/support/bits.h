// Bit-exact comparison of doubles.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace tessaly {

inline std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The same bits (so the sign of zero counts), or NaN on both sides.
inline bool same_bits(double a, double b) { return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b)); }

}  // namespace tessaly
