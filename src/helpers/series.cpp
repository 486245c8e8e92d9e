#include "helpers/series.h"

#include "helpers/autocorrelation.h"
#include "helpers/stats.h"

namespace tessaly {

std::span<const double> Intermediates::sorted() const {
  return sorted_.get([&] { return sort_nan_last(y_); });
}

std::span<const double> Intermediates::differences() const {
  return differences_.get([&] { return first_differences(y_); });
}

std::span<const double> Intermediates::autocorrelations() const {
  return autocorrelations_.get([&] { return tessaly::autocorrelations(y_); });
}

std::size_t Intermediates::autocorrelation_zero_crossing() const {
  return zero_crossing_.get([&] { return first_zero_crossing(autocorrelations(), y_.size()); });
}

Series::Series(std::span<const double> y)
    : values_(y), given_(y), own_(std::make_shared<const Intermediates>(y)), shared_(own_.get()) {}

}  // namespace tessaly
