// The process-wide worker pool: created on first use and sized by
// TESSALY_NUM_THREADS when that holds a positive integer, else by the number of
// logical processors. The size is at most kMaxPoolThreads, or the number of
// logical processors when that is larger; a larger setting is clamped to it, and
// an unparsable or zero setting falls back to the default, each with one warning
// line on standard error. A failure to create the pool is thrown to the caller
// (std::bad_alloc, or InternalError) and leaves nothing behind: the next call
// tries again.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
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

// Runs body(i) once for every i in [0, n) on the pool and waits. Inside a job the
// loop runs on the job's threads, and a nested loop joins the work of the loop
// around it. An exception thrown by any body is rethrown here, on the calling
// thread, once all work has stopped.
void parallel_for(std::size_t n, const std::function<void(std::size_t)>& body);

// Ends a cancelled job: thrown by its loops before they start another index.
class Cancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

// Throws Cancelled when the calling thread works for a job that was cancelled (or
// for run_inline work whose poll() asked to stop); elsewhere it does nothing. For the
// rare operation whose one call runs long without a loop of the pool (an O(n^2)
// scan), so that cancelled work still stops soon.
void cancellation_point();

// body(i, state) for every i in [0, n) on the pool, split among a few tasks: each
// takes every tasks-th index, in order, with one state = make() kept from one index
// to the next (buffers made once per task, not per index). Interleaved shares stay
// even when the work of an index grows with i. Cancelled work stops between indices.
template <class Make, class Body>
void parallel_for_interleaved(std::size_t n, Make make, Body body) {
  const std::size_t tasks = std::min(n, 4 * pool_threads());
  parallel_for(tasks, [&](std::size_t task) {
    auto state = make();
    for (std::size_t i = task; i < n; i += tasks) {
      cancellation_point();  // as often as a loop of one index per body would
      body(i, state);
    }
  });
}

// Cancels every job, now and to come, and waits at most `timeout` for those running
// to end: for the end of the process, so that no job still works on the pool's
// threads while the process tears down what they use. Returns either way.
void stop_jobs(std::chrono::milliseconds timeout);

// Runs work() on the calling thread alone: its loops (parallel_for) take their
// indices in order, here, never on the pool. For a thread that has a core of its own
// to fill while other work keeps the pool busy. When poll is given, it is called at
// the loops' checks (before every index) and at cancellation points once `period`
// has passed since work() began or since its last call; when it returns false,
// work() is stopped by Cancelled, thrown to the caller like any exception of work().
void run_inline(const std::function<void()>& work, std::chrono::milliseconds period = {},
                const std::function<bool()>& poll = {});

// A computation run on the pool while the thread that started it stays free to
// wait in short steps, report progress or cancel. Its loops (parallel_for) check
// for cancellation before every index, so a cancelled job stops once the bodies
// already running have returned.
class Job {
 public:
  // Starts work() on at most `threads` threads of the pool (0: the whole pool).
  explicit Job(std::function<void()> work, std::size_t threads = 0);
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  // Cancels and waits if the work is still running: nothing outlives the job.
  ~Job();

  // Waits at most `timeout`; true once work() has returned or thrown.
  bool wait_for(std::chrono::milliseconds timeout);
  void wait();
  void cancel();
  // Waits, then rethrows what work() threw (Cancelled when it was cancelled).
  void finish();

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::shared_ptr<void> arena_;  // the job's own arena when it uses part of the pool
};

}  // namespace tessaly
