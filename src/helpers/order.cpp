#include "helpers/order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace tessaly {
namespace {

// The numbers are sorted by distributing them over buckets of equal width between
// their least and greatest value and sorting each bucket the same way, or by
// insertion once it is small. Every step is stable and compares values with `<`
// alone, so equal values (-0 and +0 among them) keep their position order, and the
// result is the permutation any stable sort gives. NaN never enters: its positions
// follow the numbers in position order.

struct Item {
  double value;
  std::size_t pos;
};

constexpr std::size_t kInsertionUpTo = 16;
// Items per bucket on average; z-scored data then fills most buckets with a few.
constexpr std::size_t kItemsPerBucket = 2;
// Data that a few levels of buckets do not break up (values spread over many orders
// of magnitude) goes to a comparison sort.
constexpr int kMaxDepth = 3;
// Bucket counts are 32-bit.
constexpr std::size_t kMaxCount = std::numeric_limits<std::uint32_t>::max();

bool less(const Item& a, const Item& b) { return a.value < b.value; }

// Sorts a[0 .. m) by value, stably, and writes the positions to out[0 .. m).
void insertion_sort_into(Item* a, std::size_t m, std::size_t* out) {
  for (std::size_t i = 1; i < m; ++i) {
    const Item t = a[i];
    std::size_t j = i;
    for (; j > 0 && t.value < a[j - 1].value; --j) a[j] = a[j - 1];
    a[j] = t;
  }
  for (std::size_t i = 0; i < m; ++i) out[i] = a[i].pos;
}

// Writes the positions of a[0 .. m), sorted stably by value, to out[0 .. m). a and
// scratch (m items) are overwritten; out doubles as the store of bucket numbers
// until the items are distributed.
void sort_into(Item* a, std::size_t m, Item* scratch, std::size_t* out, int depth);

// sort_into for more than kInsertionUpTo items whose least and greatest values are
// lo and hi.
void distribute(Item* a, std::size_t m, double lo, double hi, Item* scratch, std::size_t* out, int depth) {
  const std::size_t buckets = m / kItemsPerBucket;
  const double scale = static_cast<double>(buckets) / (hi - lo);
  // All values equal (scale infinite or NaN): already in position order. An
  // infinity, a range that overflows, or one so narrow that the scale overflows:
  // a comparison sort.
  if (!(lo < hi) || !std::isfinite(scale) || !(scale > 0) || depth == kMaxDepth || m > kMaxCount) {
    if (lo < hi) std::stable_sort(a, a + m, less);
    for (std::size_t i = 0; i < m; ++i) out[i] = a[i].pos;
    return;
  }
  // The bucket of v is trunc((v - lo) * scale), capped at the last. Each step rounds
  // monotonically, so a smaller value never lands in a later bucket, and equal
  // values (-0 - lo and +0 - lo included) land in the same one.
  const double top = static_cast<double>(buckets);
  const auto last = static_cast<std::int64_t>(buckets - 1);
  std::vector<std::uint32_t> start(buckets + 1, 0);
  for (std::size_t i = 0; i < m; ++i) {
    const double t = (a[i].value - lo) * scale;
    const std::int64_t b = t < top ? static_cast<std::int64_t>(t) : last;
    out[i] = static_cast<std::size_t>(b);
    ++start[b + 1];
  }
  for (std::size_t b = 1; b <= buckets; ++b) start[b] += start[b - 1];
  {
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < m; ++i) scratch[next[out[i]]++] = a[i];
  }
  for (std::size_t b = 0; b < buckets; ++b) {
    const std::size_t s = start[b], size = start[b + 1] - s;
    if (size == 1) {
      out[s] = scratch[s].pos;
    } else if (size == 2) {
      const bool swap = scratch[s + 1].value < scratch[s].value;
      out[s] = scratch[s + swap].pos;
      out[s + 1] = scratch[s + !swap].pos;
    } else if (size > 2) {
      if (size <= kInsertionUpTo)
        insertion_sort_into(scratch + s, size, out + s);
      else
        sort_into(scratch + s, size, a + s, out + s, depth + 1);
    }
  }
}

void sort_into(Item* a, std::size_t m, Item* scratch, std::size_t* out, int depth) {
  if (m <= kInsertionUpTo) {
    insertion_sort_into(a, m, out);
    return;
  }
  double lo = a[0].value, hi = a[0].value;
  for (std::size_t i = 1; i < m; ++i) {
    lo = std::min(lo, a[i].value);
    hi = std::max(hi, a[i].value);
  }
  distribute(a, m, lo, hi, scratch, out, depth);
}

}  // namespace

std::vector<std::size_t> stable_order(std::span<const double> x) {
  const std::size_t n = x.size();
  std::vector<std::size_t> order(n);
  const auto items = std::make_unique_for_overwrite<Item[]>(n);
  const auto scratch = std::make_unique_for_overwrite<Item[]>(n);
  // The numbers with their positions, and their extremes: std::min and std::max
  // keep the first argument when the second is NaN.
  std::size_t numbers = 0;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (std::size_t i = 0; i < n; ++i) {
    const double v = x[i];
    items[numbers] = {v, i};
    numbers += std::isnan(v) ? 0 : 1;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  if (numbers <= kInsertionUpTo)
    insertion_sort_into(items.get(), numbers, order.data());
  else
    distribute(items.get(), numbers, lo, hi, scratch.get(), order.data(), 0);
  std::size_t k = numbers;
  for (std::size_t i = 0; k < n; ++i)
    if (std::isnan(x[i])) order[k++] = i;
  return order;
}

}  // namespace tessaly
