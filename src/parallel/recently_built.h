// A few plans kept for the options used last: a program usually asks for one or
// two, and building them costs more than evaluating a short series.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace tessaly {

// Value(options), shared with every later caller that asks for equal options while
// they are among the eight used last. Value keeps its options in a member
// `options`.
template <class Value, class Options>
std::shared_ptr<const Value> recently_built(const Options& options) {
  constexpr std::size_t kKept = 8;
  static std::mutex mutex;
  static std::vector<std::shared_ptr<const Value>> recent;  // most recent last
  const auto matches = [&](const std::shared_ptr<const Value>& v) { return v->options == options; };
  {
    const std::lock_guard<std::mutex> lock(mutex);
    const auto it = std::find_if(recent.begin(), recent.end(), matches);
    if (it != recent.end()) {
      std::rotate(it, it + 1, recent.end());
      return recent.back();
    }
  }
  // Built outside the lock, so that other options are served meanwhile.
  auto built = std::make_shared<const Value>(options);
  const std::lock_guard<std::mutex> lock(mutex);
  const auto it = std::find_if(recent.begin(), recent.end(), matches);
  if (it != recent.end()) return *it;  // built by another caller in the meantime
  if (recent.size() == kKept) recent.erase(recent.begin());
  recent.push_back(built);
  return built;
}

}  // namespace tessaly
