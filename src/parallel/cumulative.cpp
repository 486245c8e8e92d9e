#include "parallel/cumulative.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "parallel/worker_pool.h"

namespace tessaly {
namespace {

constexpr std::size_t kValueSlot = std::numeric_limits<std::size_t>::max();  // the window's raw value

}  // namespace

CumulativeTable cumulative_extract(const Plan& plan, std::span<const double> series, bool normalize,
                                   const std::string& value_column) {
  const std::size_t n = series.size();
  CumulativeTable table;
  if (n == 0) return table;

  // Every window has the plan's names, so one layout serves all rows: for each
  // column (sorted bytewise on UTF-8), the plan output that holds its last value.
  std::map<std::string, std::size_t> layout{{value_column, kValueSlot}};
  for (std::size_t i = 0; i < plan.size(); ++i) layout[plan.name(i)] = i;
  std::vector<std::size_t> source;
  source.reserve(layout.size());
  for (const auto& [name, slot] : layout) {
    table.feature_names.push_back(name);
    source.push_back(slot);
  }

  table.rows.resize(n);
  // One loop over every (window, call) pair, the longest windows first and in each
  // window the costliest calls first, so that no window waits for another and a
  // thread that is done takes the next pair of whatever window. A window's state
  // (its z-score, intermediates and outputs) is made by the first of its calls to
  // run and dropped by the last, which writes the row. A span over the prefix reads
  // the same values a copy would.
  struct Window {
    std::once_flag made;
    std::unique_ptr<Plan::Evaluation> state;
    std::atomic<std::size_t> left{0};
  };
  std::vector<Window> windows(n);
  const std::size_t calls = std::max<std::size_t>(plan.calls(), 1);
  parallel_for(n * calls, [&](std::size_t t) {
    const std::size_t k = n - 1 - t / calls;
    Window& w = windows[k];
    std::call_once(w.made, [&] {
      w.state = std::make_unique<Plan::Evaluation>(plan, series.first(k + 1), normalize);
      w.left = calls;
    });
    if (t % calls < plan.calls()) w.state->run(t % calls);
    if (w.left.fetch_sub(1) != 1) return;
    std::vector<double> values(plan.size());
    w.state->write(values);
    w.state.reset();
    std::vector<double>& row = table.rows[k];
    row.reserve(source.size());
    for (const std::size_t slot : source) row.push_back(slot == kValueSlot ? series[k] : values[slot]);
  });
  return table;
}

}  // namespace tessaly
