#include "parallel/worker_pool.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>

#include "helpers/common/internal_error.h"

namespace tessaly {
namespace {

constexpr const char* kVariable = "TESSALY_NUM_THREADS";

std::size_t logical_processors() {
  const int cores = oneapi::tbb::info::default_concurrency();
  return cores > 0 ? static_cast<std::size_t>(cores) : 1;
}

// Read once per process, so that its warning is printed once even when creating
// the pool has to be tried again.
std::size_t configured_threads() {
  static const std::size_t threads = [] {
    const PoolSize size = pool_size(std::getenv(kVariable), logical_processors());
    if (!size.warning.empty()) std::fprintf(stderr, "tessaly: %s\n", size.warning.c_str());
    return size.threads;
  }();
  return threads;
}

struct Pool {
  explicit Pool(std::size_t n)
      : threads(n), limit(oneapi::tbb::global_control::max_allowed_parallelism, n), arena(static_cast<int>(n)) {
    // Allocate the arena now rather than on first use, so that a failure is seen
    // here and no half-made pool is kept.
    arena.initialize();
  }

  std::size_t threads;
  // Lets a pool larger than the machine actually get its threads.
  oneapi::tbb::global_control limit;
  oneapi::tbb::task_arena arena;
};

std::unique_ptr<Pool> make_pool(std::size_t threads) {
  try {
    return std::make_unique<Pool>(threads);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& err) {
    throw InternalError(std::string("creating the worker pool failed: ") + err.what());
  }
}

Pool& pool() {
  // Published only once fully made; a failed attempt leaves `made` empty.
  static std::atomic<Pool*> ready{nullptr};
  static std::mutex creating;
  static std::unique_ptr<Pool> made;
  if (Pool* p = ready.load(std::memory_order_acquire)) return *p;
  const std::lock_guard<std::mutex> lock(creating);
  if (!made) {
    made = make_pool(configured_threads());
    ready.store(made.get(), std::memory_order_release);
  }
  return *made;
}

}  // namespace

PoolSize pool_size(const char* setting, std::size_t processors) {
  const std::size_t fallback = std::max<std::size_t>(processors, 1);
  const std::size_t most = std::max(kMaxPoolThreads, fallback);
  if (setting == nullptr || *setting == '\0') return {fallback, {}};
  const char* end = setting + std::strlen(setting);
  std::size_t value = 0;
  const auto [ptr, ec] = std::from_chars(setting, end, value);
  const bool digits_only = ptr == end && ptr != setting;
  if (digits_only && (ec == std::errc::result_out_of_range || (ec == std::errc() && value > most))) {
    return {most, std::string(kVariable) + "='" + setting + "' is above the maximum; using " + std::to_string(most) +
                      " threads"};
  }
  if (!digits_only || ec != std::errc() || value == 0) {
    return {fallback, std::string(kVariable) + "='" + setting + "' is not a positive integer; using " +
                          std::to_string(fallback) + " threads (one per logical processor)"};
  }
  return {value, {}};
}

std::size_t pool_threads() { return pool().threads; }

void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body) {
  if (n == 0) return;
  pool().arena.execute([&] {
    oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<std::size_t>(0, n, 1),
                              [&](const oneapi::tbb::blocked_range<std::size_t>& range) {
                                for (std::size_t i = range.begin(); i != range.end(); ++i) body(i);
                              });
  });
}

}  // namespace tessaly
