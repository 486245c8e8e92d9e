// The seasonal period that several tsfeatures statistics take.
#pragma once

#include <cstdint>
#include <optional>

namespace tessaly {

struct FrequencyParams {
  std::optional<std::uint64_t> freq;  // no value: no seasonal period given
};

}  // namespace tessaly
