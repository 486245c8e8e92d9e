// Computing without the interpreter lock, so that other Python threads run
// meanwhile, and long computations that still honour Ctrl-C.
#pragma once

#include <Python.h>

#include <cstddef>
#include <functional>
#include <utility>

namespace tessaly::py {

// Releases the interpreter lock for its lifetime; the thread must hold it.
//
// Taking the lock back while the interpreter finalises ends the thread (a daemon
// thread at exit) by unwinding its stack without the lock: this destructor may
// throw that unwind, catch-all handlers on the way let it pass, and no Python object
// may be released on the way (none is held across a computation without the lock,
// or it is abandoned first).
class Unlocked {
 public:
  Unlocked() : state_(PyEval_SaveThread()) {}
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;
  ~Unlocked() noexcept(false) {
    if (!held_) PyEval_RestoreThread(state_);
  }

  // f() with the lock taken back for its duration; f must not throw.
  template <class F>
  void with_lock(F&& f) {
    held_ = true;  // should taking it end the thread, the unwind must not take it again
    PyEval_RestoreThread(state_);
    std::forward<F>(f)();
    state_ = PyEval_SaveThread();
    held_ = false;
  }

 private:
  PyThreadState* state_;
  bool held_ = false;
};

// From this length on a single feature is computed without the lock: below it,
// handing the lock over costs more than other threads gain from it.
inline constexpr std::size_t kUnlockedLength = 512;

// f() on a series of length n, without the lock when n is long enough to pay.
template <class F>
decltype(auto) compute_unlocked(std::size_t n, F&& f) {
  if (n < kUnlockedLength) return std::forward<F>(f)();
  const Unlocked unlocked;
  return std::forward<F>(f)();
}

// Called with the lock held between waits; false (with a Python error set) stops
// the job.
using Tick = std::function<bool()>;

// Runs work() as a job on the pool (on at most `threads` of its threads, 0: all)
// with the lock released. Every kPollPeriod the calling thread takes the lock,
// runs the signal handlers and tick(); if either raises, the job is cancelled and,
// once it has stopped, false is returned with that Python error set. Otherwise
// returns true when work() has returned, or rethrows what it threw.
bool run_unlocked(std::function<void()> work, std::size_t threads = 0, const Tick& tick = {});

// From this length on an aggregate is polled (below); a shorter one ends long
// before a Ctrl-C needs answering.
inline constexpr std::size_t kPolledLength = 2048;

// work() for an aggregate or a cumulative table, without the lock; returns as
// run_unlocked. A call that finds no other call computing has the pool: polled, as
// a job (run_unlocked); else the calling thread computes alongside the workers,
// without the hand-over of a job. A call that finds another one computing (from
// another Python thread) leaves the pool to it and computes on its own thread
// alone, so that concurrent calls fill the cores rather than queue for the pool's
// threads; polled, it takes the lock back every kPollPeriod for the signal
// handlers, as run_unlocked does. The values are the same either way.
bool run_aggregate_unlocked(std::function<void()> work, bool polled);

// Has the interpreter's finalisation end by stopping the pool's jobs (stop_jobs):
// a daemon thread's job must not run on while the process exits. For module init.
void stop_jobs_at_exit();

}  // namespace tessaly::py
