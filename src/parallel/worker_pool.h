// The process-wide worker pool: created on first use and sized by
// TESSALY_NUM_THREADS when that holds a positive integer, else by the number of
// logical processors. The size is at most kMaxPoolThreads, or the number of
// logical processors when that is larger; a larger setting is clamped to it, and
// an unparsable or zero setting falls back to the default, each with one warning
// line on standard error. A failure to create the pool is thrown to the caller
// (std::bad_alloc, or InternalError) and leaves nothing behind: the next call
// tries again.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tessaly {

inline constexpr std::size_t kMaxPoolThreads = 256;

struct PoolSize {
  std::size_t threads = 1;
  std::string warning;  // empty, or one line explaining why the setting was not used as given
};

// The pool size for a TESSALY_NUM_THREADS setting (nullptr when unset) on a
// machine with `processors` logical processors.
PoolSize pool_size(const char* setting, std::size_t processors);

std::size_t pool_threads();

// Runs body(i) once for every i in [0, n) on the pool and waits. Nested calls from
// a pool thread join the work. An exception thrown by any body is rethrown here,
// on the calling thread, once all work has stopped.
void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body);

}  // namespace tessaly
