#include "helpers/series.h"

#include <algorithm>
#include <cmath>

#include "helpers/common/stats.h"

namespace tessaly {

std::span<const double> Intermediates::sorted() const {
  return sorted_.get([&] {
    std::vector<double> s(y_.begin(), y_.end());
    // A total order (NaN last) keeps the sort well defined on any input.
    std::stable_sort(s.begin(), s.end(), [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
    return s;
  });
}

std::span<const double> Intermediates::differences() const {
  return differences_.get([&] { return first_differences(y_); });
}

Series::Series(std::span<const double> y)
    : values_(y), given_(y), own_(std::make_shared<const Intermediates>(y)), shared_(own_.get()) {}

}  // namespace tessaly
