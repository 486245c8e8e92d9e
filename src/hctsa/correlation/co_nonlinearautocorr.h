// Averages of products of lagged copies of a series. This is the hctsa operation,
// in namespace tessaly::hctsa; the catchaMouse16 feature of the same name (three
// lags, its own normalisation) is tessaly::co_nonlinearautocorr.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tessaly::hctsa {

// Up to eight lags of 0 to 9, in order; repeats allowed.
struct NonlinearLags {
  std::array<std::uint8_t, 8> lag{};
  std::uint8_t count = 0;

  std::span<const std::uint8_t> lags() const { return {lag.data(), count}; }
  friend bool operator==(const NonlinearLags&, const NonlinearLags&) = default;
};

// With t the largest lag: the mean over s = t ... n - 1 of
// y[s] * y[s - lag_1] * ... * y[s - lag_m], multiplied left to right in lag order (of
// its absolute value when abs is set). NaN when y holds a NaN or t >= n.
double co_nonlinearautocorr(std::span<const double> y, const NonlinearLags& lags, bool abs);

// Several (lags, abs) outputs; the products of one lag list are formed once for its
// plain and its absolute mean.
struct NonlinearAutocorrParams {
  struct Group {
    NonlinearLags lags;
    std::int32_t plain_slot = -1;
    std::int32_t abs_slot = -1;
  };
  std::vector<Group> groups;
  std::uint32_t width = 0;

  // Adds an output and returns its slot.
  std::uint32_t add(const NonlinearLags& lags, bool abs);
};

void co_nonlinearautocorr(std::span<const double> y, const NonlinearAutocorrParams& p, std::span<double> out);

}  // namespace tessaly::hctsa
