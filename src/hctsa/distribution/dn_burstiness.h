// Burstiness from the coefficient of variation r = s / m, in one of two forms.
#pragma once

#include <cstdint>
#include <span>

namespace tessaly {

enum class BurstinessKind : std::uint8_t {
  Goh,  // (r - 1) / (r + 1)
  Kim,  // (a r - b) / ((a - 2) r + b), a = sqrt(n + 1), b = sqrt(n - 1)
};

struct BurstinessParams {
  BurstinessKind kind = BurstinessKind::Goh;
};

// NaN when y holds a NaN or has fewer than two values.
double dn_burstiness(std::span<const double> y, BurstinessKind kind);
void dn_burstiness(std::span<const double> y, const BurstinessParams& p, std::span<double> out);

}  // namespace tessaly
