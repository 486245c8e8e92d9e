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

std::span<const double> Intermediates::autocorrelations(std::size_t count) const {
  return autocorrelations_.get([&] { return std::make_unique<AutocorrelationPrefix>(y_); })->leading(count);
}

std::span<const double> Intermediates::autocorrelations() const {
  return autocorrelations(std::numeric_limits<std::size_t>::max());
}

namespace {

// search(c, m) on autocorrelations() through the leading entries of a: the answer
// found on a prefix is final once it lies inside the prefix's reach (reach(k, c)),
// or once the prefix covers the bound m.
template <class Search, class Reach>
std::size_t search_prefix(const Intermediates& a, std::size_t m, Search search, Reach reach) {
  for (std::size_t count = 1;;) {
    const std::span<const double> c = a.autocorrelations(count);
    const std::size_t k = search(c, m);
    if (reach(k, c.size()) || c.size() >= m || c.size() < count) return k;
    count = c.size() + 1;
  }
}

}  // namespace

std::size_t Intermediates::autocorrelation_zero_crossing() const {
  return zero_crossing_.get([&] {
    // A crossing at k was read from entry k.
    return search_prefix(*this, y_.size(), first_zero_crossing,
                         [](std::size_t k, std::size_t made) { return k < made; });
  });
}

std::size_t Intermediates::autocorrelation_first_minimum() const {
  // A minimum at i was read from entries i - 1 ... i + 1.
  return search_prefix(*this, y_.size(), first_interior_minimum,
                       [](std::size_t i, std::size_t made) { return i + 1 < made; });
}

Series::Series(std::span<const double> y)
    : values_(y), given_(y), own_(std::make_shared<const Intermediates>(y)), shared_(own_.get()) {}

}  // namespace tessaly
