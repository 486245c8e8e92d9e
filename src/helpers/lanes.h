// Two doubles side by side, for loops that carry independent sums (one per lane)
// through the same steps. Every operation is the IEEE operation of each lane, so a
// lane holds exactly what the scalar loop would; the vector only lets two sums
// advance per instruction instead of one. Built on the compiler's vector extension,
// which the x86-64 baseline (SSE2) carries out directly.
#pragma once

#include <cstring>

namespace tessaly {

using Lanes = double __attribute__((vector_size(16)));
// The result of comparing Lanes: all bits set in a lane where the comparison holds.
using LaneMask = long long __attribute__((vector_size(16)));

inline Lanes load_lanes(const double* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store_lanes(double* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

inline Lanes both_lanes(double x) { return Lanes{x, x}; }

}  // namespace tessaly
