// The share of elements that pass a test against zero.
#pragma once

#include <cstdint>
#include <span>

namespace tessaly {

enum class ValueTest : std::uint8_t { Zero, Positive, NonNegative };

struct ProportionValuesParams {
  ValueTest test = ValueTest::Zero;
};

// NaN for an empty series; NaN elements never pass but count in n.
double dn_proportionvalues(std::span<const double> y, ValueTest test);
void dn_proportionvalues(std::span<const double> y, const ProportionValuesParams& p, std::span<double> out);

}  // namespace tessaly
