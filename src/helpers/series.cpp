#include "helpers/series.h"

#include <limits>

#include "helpers/autocorrelation.h"
#include "helpers/order.h"
#include "helpers/stats.h"

namespace tessaly {

std::span<const std::size_t> Intermediates::order() const {
  return order_.get([&] { return stable_order(y_); });
}

// A stable sort of the values carries each one to the place a stable sort of the
// positions gives it, so the values in order are the sorted values, bit for bit.
std::span<const double> Intermediates::sorted() const {
  return sorted_.get([&] {
    const std::span<const std::size_t> o = order();
    std::vector<double> s(o.size());
    for (std::size_t i = 0; i < o.size(); ++i) s[i] = y_[o[i]];
    return s;
  });
}

std::span<const double> Intermediates::differences() const {
  return differences_.get([&] { return first_differences(y_); });
}

double Intermediates::mean() const {
  return mean_.get([&] { return tessaly::mean(y_); });
}

const AutocorrelationPrefix& Intermediates::autocorrelation_prefix() const {
  return *autocorrelations_.get([&] { return std::make_unique<AutocorrelationPrefix>(y_, mean()); });
}

std::span<const double> Intermediates::autocorrelations(std::size_t count) const {
  return autocorrelation_prefix().leading(count);
}

std::span<const double> Intermediates::autocorrelations() const {
  return autocorrelations(std::numeric_limits<std::size_t>::max());
}

std::size_t Intermediates::autocorrelation_zero_crossing() const {
  return zero_crossing_.get([&] { return autocorrelation_prefix().zero_crossing(y_.size()); });
}

std::size_t Intermediates::autocorrelation_first_minimum() const {
  return autocorrelation_prefix().first_minimum(y_.size());
}

Series::Series(std::span<const double> y)
    : values_(y), given_(y), own_(std::make_shared<const Intermediates>(y)), shared_(own_.get()) {}

}  // namespace tessaly
