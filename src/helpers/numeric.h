// Small numeric primitives shared by every family: the saturating real-to-unsigned
// conversion, the finiteness tests and NaN scans.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#include "helpers/lanes.h"

namespace tessaly {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Truncate toward zero and saturate: negative and NaN give 0, values at or above
// 2^64 give the largest value. A plain cast would be undefined for those inputs.
inline std::uint64_t to_unsigned_saturating(double v) {
  if (!(v > 0.0)) return 0;  // negative, zero and NaN
  if (v >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(v);
}

// Finite by bit pattern (exponent not all ones), immune to compiler assumptions.
inline bool is_finite_bits(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (bits & 0x7ff0000000000000ULL) != 0x7ff0000000000000ULL;
}

// Eight values a step: v != v holds only for NaN, its lanes gathered in four masks.
inline bool has_nan(std::span<const double> x) {
  const double* p = x.data();
  const std::size_t n = x.size();
  std::size_t i = 0;
  LaneMask a = {0, 0}, b = a, c = a, d = a;
  for (; i + 8 <= n; i += 8) {
    const Lanes v0 = load_lanes(p + i), v1 = load_lanes(p + i + 2);
    const Lanes v2 = load_lanes(p + i + 4), v3 = load_lanes(p + i + 6);
    a |= v0 != v0;
    b |= v1 != v1;
    c |= v2 != v2;
    d |= v3 != v3;
  }
  const LaneMask m = (a | b) | (c | d);
  if ((m[0] | m[1]) != 0) return true;
  for (; i < n; ++i)
    if (std::isnan(p[i])) return true;
  return false;
}

// v - v is +0 for a finite v and NaN for an infinity or a NaN, so sums of these
// stay exactly 0 until a non-finite value joins; eight values a step in four
// independent vectors, the few left over by bit pattern.
inline bool all_finite(std::span<const double> x) {
  const double* p = x.data();
  const std::size_t n = x.size();
  std::size_t i = 0;
  Lanes a = both_lanes(0.0), b = a, c = a, d = a;
  for (; i + 8 <= n; i += 8) {
    const Lanes v0 = load_lanes(p + i), v1 = load_lanes(p + i + 2);
    const Lanes v2 = load_lanes(p + i + 4), v3 = load_lanes(p + i + 6);
    a += v0 - v0;
    b += v1 - v1;
    c += v2 - v2;
    d += v3 - v3;
  }
  const Lanes s = (a + b) + (c + d);
  if (!(s[0] == 0.0 && s[1] == 0.0)) return false;
  for (; i < n; ++i)
    if (!is_finite_bits(p[i])) return false;
  return true;
}

}  // namespace tessaly
