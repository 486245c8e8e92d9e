#include "parallel/worker_pool.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "helpers/internal_error.h"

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
      : threads(n),
        limit(oneapi::tbb::global_control::max_allowed_parallelism, std::max(n, n + 1)),  // saturating
        arena(static_cast<int>(n), 1),
        jobs(static_cast<int>(n), 0) {
    // Allocate the arenas now rather than on first use, so that a failure is seen
    // here and no half-made pool is kept.
    arena.initialize();
    jobs.initialize();
  }

  std::size_t threads;
  // `threads` workers: a job has them all while the thread that started it waits
  // (the limit counts one such thread). Also lets a pool larger than the machine
  // get its threads.
  oneapi::tbb::global_control limit;
  // Loops started by a thread outside the pool: that thread keeps a slot and works
  // alongside up to threads - 1 workers.
  oneapi::tbb::task_arena arena;
  // Jobs: no slot is kept for the thread that started them, so that workers alone
  // run them (a pool of one thread included).
  oneapi::tbb::task_arena jobs;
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
  // Never destroyed: work still running on another thread at exit may use it.
  static Pool* made = nullptr;
  if (Pool* p = ready.load(std::memory_order_acquire)) return *p;
  const std::lock_guard<std::mutex> lock(creating);
  if (!made) {
    made = make_pool(configured_threads()).release();
    ready.store(made, std::memory_order_release);
  }
  return *made;
}

using Clock = std::chrono::steady_clock;

// Asks the caller of run_inline, every period, whether to go on.
struct Poller {
  const std::function<bool()>* poll;
  Clock::duration period;
  Clock::time_point next;

  void check() {
    if (Clock::now() < next) return;
    if (!(*poll)()) throw Cancelled();
    next = Clock::now() + period;
  }
};

// Where the loops of the current work run and whether it was cancelled. Set on a
// thread for as long as it runs a job, a body of one of the job's loops, or
// run_inline work.
struct Context {
  oneapi::tbb::task_arena* arena = nullptr;      // nullptr: in order on this thread
  const std::atomic<bool>* cancelled = nullptr;  // nullptr: cannot be cancelled
  Poller* poller = nullptr;                      // run_inline work that polls
};

// Set once the process stops its jobs (stop_jobs): every job counts as cancelled.
std::atomic<bool> stopping_jobs{false};
std::atomic<std::size_t> jobs_running{0};  // made and not yet done

bool job_cancelled(const std::atomic<bool>& cancelled) {
  return cancelled.load(std::memory_order_relaxed) || stopping_jobs.load(std::memory_order_relaxed);
}

void check_cancelled(const Context& context) {
  if (context.cancelled != nullptr && job_cancelled(*context.cancelled)) throw Cancelled();
  if (context.poller != nullptr) context.poller->check();
}

thread_local const Context* current = nullptr;

class Enter {
 public:
  explicit Enter(const Context& context) : saved_(std::exchange(current, &context)) {}
  Enter(const Enter&) = delete;
  Enter& operator=(const Enter&) = delete;
  ~Enter() { current = saved_; }

 private:
  const Context* saved_;
};

// Inline work takes the indices in order on its own thread. On the pool the loop
// is isolated: while a thread waits for it, it runs only tasks of this loop, never
// the start of another job or another loop's index, which could keep this loop
// (and its job's cancellation) waiting for unrelated work.
void run_loop(const Context& context, std::size_t n, const std::function<void(std::size_t)>& body) {
  if (context.arena == nullptr) {
    for (std::size_t i = 0; i < n; ++i) {
      check_cancelled(context);
      body(i);
    }
    return;
  }
  oneapi::tbb::this_task_arena::isolate([&] {
    oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<std::size_t>(0, n, 1),
                              [&](const oneapi::tbb::blocked_range<std::size_t>& range) {
                                const Enter enter(context);
                                for (std::size_t i = range.begin(); i != range.end(); ++i) {
                                  check_cancelled(context);
                                  body(i);
                                }
                              });
  });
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
  // Inside a job (or a loop body) the thread already runs in the right arena.
  if (current != nullptr) return run_loop(*current, n, body);
  Pool& p = pool();
  // A pool of one thread runs the loop on the calling thread anyway: the same
  // indices in the same order, without the hand-over to the arena.
  if (p.threads == 1) return run_loop(Context{}, n, body);
  const Context context{&p.arena, nullptr};
  p.arena.execute([&] { run_loop(context, n, body); });
}

void cancellation_point() {
  if (current != nullptr) check_cancelled(*current);
}

void run_inline(const std::function<void()>& work, std::chrono::milliseconds period,
                const std::function<bool()>& poll) {
  Poller poller{&poll, period, Clock::now() + period};
  const Context context{nullptr, nullptr, poll ? &poller : nullptr};
  const Enter enter(context);
  work();
}

// ---- jobs -------------------------------------------------------------------------

struct Job::State {
  std::function<void()> work;
  std::atomic<bool> cancelled{false};
  Context context;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::exception_ptr error;
};

Job::Job(std::function<void()> work, std::size_t threads) : state_(std::make_shared<State>()) {
  Pool& p = pool();
  oneapi::tbb::task_arena* arena = &p.jobs;
  if (threads > 0 && threads < p.threads) {
    auto own = std::make_shared<oneapi::tbb::task_arena>(static_cast<int>(threads), 0);
    arena = own.get();
    arena_ = std::move(own);
  }
  state_->work = std::move(work);
  state_->context = {arena, &state_->cancelled};
  // The task keeps the state alive; the job waits for it before it ends.
  ++jobs_running;
  arena->enqueue([state = state_] {
    {
      const Enter enter(state->context);
      try {
        if (job_cancelled(state->cancelled)) throw Cancelled();
        state->work();
      } catch (...) {
        state->error = std::current_exception();
      }
    }
    {
      const std::lock_guard lock(state->mutex);
      state->done = true;
      state->finished.notify_all();
    }
    --jobs_running;
  });
}

Job::~Job() {
  cancel();
  wait();
}

bool Job::wait_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  return state_->finished.wait_for(lock, timeout, [&] { return state_->done; });
}

void Job::wait() {
  std::unique_lock lock(state_->mutex);
  state_->finished.wait(lock, [&] { return state_->done; });
}

void Job::cancel() { state_->cancelled.store(true); }

void Job::finish() {
  wait();
  if (state_->error) std::rethrow_exception(state_->error);
}

void stop_jobs(std::chrono::milliseconds timeout) {
  stopping_jobs.store(true);
  const auto give_up = Clock::now() + timeout;
  while (jobs_running.load() > 0 && Clock::now() < give_up) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace tessaly
