#include "module/unlocked.h"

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

bool run_aggregate_unlocked(std::size_t n, std::function<void()> work) {
  if (n >= kPolledLength) return run_unlocked(std::move(work));
  const Unlocked unlocked;
  work();
  return true;
}

}  // namespace tessaly::py
