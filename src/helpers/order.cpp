#include "helpers/order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

namespace tessaly {
namespace {

// Short series are sorted by comparison; longer ones by the bytes of a key.
constexpr std::size_t kRadixFrom = 64;

bool before(double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

// An unsigned key that orders like the value: -0 is read as +0, and every NaN gets
// the largest key, so equal keys are exactly the values a comparison finds equal.
std::uint64_t key_of(double v) {
  if (std::isnan(v)) return ~std::uint64_t{0};
  const auto bits = std::bit_cast<std::uint64_t>(v + 0.0);  // -0 + 0 = +0
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

}  // namespace

std::vector<std::size_t> stable_order(std::span<const double> x) {
  const std::size_t n = x.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (n < kRadixFrom) {
    std::stable_sort(order.begin(), order.end(), [&x](std::size_t a, std::size_t b) { return before(x[a], x[b]); });
    return order;
  }
  // Least significant byte first; each pass is stable, so equal keys keep their
  // position order. Bytes that every key shares are skipped.
  struct Item {
    std::uint64_t key;
    std::size_t pos;
  };
  std::vector<Item> items(n), other(n);
  std::array<std::array<std::size_t, 256>, 8> count{};
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t k = key_of(x[i]);
    items[i] = {k, i};
    for (unsigned b = 0; b < 8; ++b) ++count[b][(k >> (8 * b)) & 0xff];
  }
  for (unsigned b = 0; b < 8; ++b) {
    const std::uint64_t first = (items[0].key >> (8 * b)) & 0xff;
    if (count[b][first] == n) continue;
    std::size_t start = 0;
    for (std::size_t& c : count[b]) start += std::exchange(c, start);
    for (const Item& it : items) other[count[b][(it.key >> (8 * b)) & 0xff]++] = it;
    items.swap(other);
  }
  for (std::size_t i = 0; i < n; ++i) order[i] = items[i].pos;
  return order;
}

}  // namespace tessaly
