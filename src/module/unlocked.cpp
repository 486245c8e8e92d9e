#include "module/unlocked.h"

#include <atomic>
#include <chrono>

#include "parallel/worker_pool.h"

namespace tessaly::py {
namespace {

constexpr std::chrono::milliseconds kPollPeriod{50};

bool finalizing() {
#if PY_VERSION_HEX >= 0x030D0000
  return Py_IsFinalizing();
#else
  return _Py_IsFinalizing();
#endif
}

// Aggregates of this extension module computing now (each extension module that
// links the binding layer counts its own).
std::atomic<std::size_t> calls_computing{0};

class Computing {
 public:
  Computing() : first_(calls_computing.fetch_add(1, std::memory_order_relaxed) == 0) {}
  Computing(const Computing&) = delete;
  Computing& operator=(const Computing&) = delete;
  ~Computing() { calls_computing.fetch_sub(1, std::memory_order_relaxed); }

  // No other call was computing when this one began.
  bool first() const { return first_; }

 private:
  bool first_;
};

}  // namespace

bool run_unlocked(std::function<void()> work, std::size_t threads, const Tick& tick) {
  Job job(std::move(work), threads);
  bool stopped = false;
  {
    PyThreadState* state = PyEval_SaveThread();
    while (!job.wait_for(kPollPeriod)) {
      // Taking the lock now would end this thread: stop the work first.
      if (finalizing()) {
        job.cancel();
        job.wait();
      }
      PyEval_RestoreThread(state);
      stopped = PyErr_CheckSignals() < 0 || (tick && !tick());
      state = PyEval_SaveThread();
      if (stopped) {
        job.cancel();
        break;
      }
    }
    job.wait();
    PyEval_RestoreThread(state);
  }
  // A stopped job's own outcome (usually Cancelled) gives way to the Python error.
  if (stopped) return false;
  job.finish();
  return true;
}

namespace {

// work() on the calling thread alone (run_inline); polled as run_unlocked polls.
bool run_inline_unlocked(const std::function<void()>& work, bool polled) {
  bool stopped = false;    // by a Python error
  bool cancelled = false;  // by poll()
  {
    Unlocked unlocked;
    const std::function<bool()> poll = [&] {
      // Taking the lock now would end this thread: stop the work first.
      if (finalizing()) return false;
      unlocked.with_lock([&] { stopped = PyErr_CheckSignals() < 0; });
      return !stopped;
    };
    try {
      run_inline(work, kPollPeriod, polled ? poll : std::function<bool()>());
    } catch (const Cancelled&) {
      // Caught here so that the lock is taken back outside an unwind: at exit that
      // ends the thread.
      cancelled = true;
    }
  }
  if (stopped) return false;
  if (cancelled) throw Cancelled();  // stopped at exit, yet the lock came back
  return true;
}

}  // namespace

bool run_aggregate_unlocked(std::function<void()> work, bool polled) {
  const Computing computing;
  if (!computing.first()) return run_inline_unlocked(work, polled);
  if (polled) return run_unlocked(std::move(work));
  const Unlocked unlocked;
  work();
  return true;
}

void stop_jobs_at_exit() {
  // A full table of exit functions leaves the process as it was.
  Py_AtExit([] { stop_jobs(std::chrono::seconds(2)); });
}

}  // namespace tessaly::py
