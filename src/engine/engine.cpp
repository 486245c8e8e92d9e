// tessaly_batch._engine: the engine behind tessaly_batch.extract. The Python
// surface checks the simple arguments; this layer reads the series, resolves the
// features, and evaluates every series on the worker pool without the interpreter
// lock, reporting progress and honouring Ctrl-C from the calling thread.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cxxabi.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "helpers/gsl.h"
#include "helpers/internal_error.h"
#include "module/binding.h"
#include "module/float_buffer.h"
#include "module/pyref.h"
#include "module/unlocked.h"
#include "parallel/batch.h"
#include "parallel/feature_sets.h"

namespace tessaly::py {
namespace {

// When an iterable is read, signals are checked on the 1024th item, the 2048th and so on, so a
// long read can still be interrupted.
constexpr std::size_t kSignalCheckEvery = 1024;  // series read between checks for Ctrl-C
constexpr auto kProgressEvery = std::chrono::milliseconds(250);

// ---- the series -------------------------------------------------------------------

// The series of one call: a two-dimensional float64 array read in place, or the
// items of an iterable, each read in place when it is a float64 buffer and
// converted as tessaly converts a series otherwise. Every series is read before
// any work starts, so that a bad one is reported first; a converted copy holds 8
// bytes a value, no more than the Python objects it came from.
class Inputs {
 public:
  // False with a Python error set, naming the series, when one cannot be read.
  bool read(PyObject* data) {
    // A two-dimensional float64 buffer is taken whole; when it cannot be acquired, the data is
    // read as an iterable instead.
    if (matrix_.acquire(data, 2)) {
      is_matrix_ = true;  // rows are found as they are needed: nothing kept per series
      return true;
    }
    Ref iterator = Ref::steal(PyObject_GetIter(data));
    if (!iterator) return false;
    for (std::size_t i = 0;; ++i) {
      Ref item = Ref::steal(PyIter_Next(iterator.get()));
      // PyIter_Next returns null both at the end and on error; only a pending exception makes the
      // null a failure.
      if (!item) return !PyErr_Occurred();
      if (i % kSignalCheckEvery == kSignalCheckEvery - 1 && PyErr_CheckSignals() < 0) return false;
      if (!read_item(item.get(), i)) return false;
    }
  }

  // Used only on the forced-unwind path of extract_impl, where every Python object is left as it
  // is.
  void abandon() {
    matrix_.abandon();
    for (auto& b : buffers_) b->abandon();
  }

  // A matrix gives one series per row; otherwise there is one view per item read.
  std::size_t size() const { return is_matrix_ ? matrix_.rows() : views_.size(); }
  // Safe from any thread once read() has returned.
  SeriesView operator[](std::size_t i) const { return is_matrix_ ? matrix_.row(i) : views_[i]; }

 private:
  // Each item is first tried as a one-dimensional float64 buffer, which buffers_ keeps alive so
  // its view stays valid. Failing that, the item is converted into a vector owned by converted_.
  bool read_item(PyObject* item, std::size_t index) {
    auto buffer = std::make_unique<Float64Buffer>();
    if (buffer->acquire(item, 1)) {
      views_.push_back(buffer->row(0));
      buffers_.push_back(std::move(buffer));
      return true;
    }
    std::vector<double> values;
    if (!convert_series(item, values)) {
      const std::string prefix = "series " + std::to_string(index) + ": ";
      for (PyObject* kind : {PyExc_TypeError, PyExc_ValueError, PyExc_OverflowError}) prefix_error(kind, prefix);
      return false;
    }
    // converted_ is a vector of vectors. Growing it moves the inner vectors, whose heap data stays
    // where it is, so views taken earlier remain valid.
    const auto& kept = converted_.emplace_back(std::move(values));
    views_.push_back({reinterpret_cast<const unsigned char*>(kept.data()), kept.size(), sizeof(double)});
    return true;
  }

  Float64Buffer matrix_;
  bool is_matrix_ = false;
  // Owning pointers keep each Float64Buffer at a fixed address while the vector grows.
  std::vector<std::unique_ptr<Float64Buffer>> buffers_;
  std::vector<std::vector<double>> converted_;
  // views_ is filled only when is_matrix_ is false.
  std::vector<SeriesView> views_;
};

// ---- arguments --------------------------------------------------------------------

bool optional_bool(PyObject* o, const char* name, std::optional<bool>& out) {
  // None leaves out unset, so the caller's default applies through value_or.
  if (o == Py_None) return true;
  if (!PyBool_Check(o)) {
    PyErr_Format(PyExc_TypeError, "%s must be True, False or None, not %.200s", name, Py_TYPE(o)->tp_name);
    return false;
  }
  out = o == Py_True;
  return true;
}

bool optional_size(PyObject* o, const char* name, std::optional<std::uint64_t>& out) {
  if (o == Py_None) return true;
  if (!PyLong_Check(o)) {
    PyErr_Format(PyExc_TypeError, "%s must be an integer or None, not %.200s", name, Py_TYPE(o)->tp_name);
    return false;
  }
  // PyLong_AsUnsignedLongLong signals an error by returning all ones with an exception set.
  // Negative values and values above 2**64 - 1 raise OverflowError, which is replaced by the
  // ValueError below.
  const unsigned long long v = PyLong_AsUnsignedLongLong(o);
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    // Any other error passes through unchanged.
    if (!PyErr_ExceptionMatches(PyExc_OverflowError)) return false;
    PyErr_Clear();
    PyErr_Format(PyExc_ValueError, "%s must be between 0 and 2**64 - 1, got %R", name, o);
    return false;
  }
  out = v;
  return true;
}

std::string joined_set_names() {
  std::string out;
  for (const FeatureSet& set : feature_sets()) {
    if (!out.empty()) out += ", ";
    out += set.name;
  }
  return out;
}

// The columns asked for, or nullopt with the argument error raised.
std::optional<BatchColumns> resolve(PyObject* features, const BatchOptions& options) {
  Resolution resolution;
  // A str names a feature set; any other sequence is taken as a list of feature names.
  if (PyUnicode_Check(features)) {
    Py_ssize_t size = 0;
    const char* text = PyUnicode_AsUTF8AndSize(features, &size);
    if (text == nullptr) return std::nullopt;
    resolution = resolve_set(std::string_view(text, static_cast<std::size_t>(size)), options);
  } else {
    Ref items = Ref::steal(PySequence_Fast(features, "features must be a feature set name or a list of feature names"));
    if (!items) return std::nullopt;
    std::vector<std::string> names;
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(items.get());
    for (Py_ssize_t i = 0; i < count; ++i) {
      PyObject* item = PySequence_Fast_GET_ITEM(items.get(), i);
      Py_ssize_t size = 0;
      // A non-str item yields a null text with no exception, so the TypeError is raised here; a
      // str that fails to encode already has its error set.
      const char* text = PyUnicode_Check(item) ? PyUnicode_AsUTF8AndSize(item, &size) : nullptr;
      if (text == nullptr) {
        if (!PyErr_Occurred())
          PyErr_Format(PyExc_TypeError, "features[%zd] must be a str, not %.200s", i, Py_TYPE(item)->tp_name);
        return std::nullopt;
      }
      names.emplace_back(text, static_cast<std::size_t>(size));
    }
    resolution = resolve_names(names, options);
  }
  // The columns are moved out of the variant when resolution succeeded.
  if (auto* columns = std::get_if<BatchColumns>(&resolution)) return std::move(*columns);

  const Unresolved& why = std::get<Unresolved>(resolution);
  switch (why.reason) {
    case Unresolved::Reason::UnknownSet:
      PyErr_Format(PyExc_ValueError, "unknown feature set '%s' (the sets are %s)", why.name.c_str(),
                   joined_set_names().c_str());
      break;
    case Unresolved::Reason::UnknownFeature: {
      std::string sources;
      for (const FeatureSet& set : feature_sets()) {
        // Only sets flagged names_source are listed as the places where feature names are looked
        // up.
        if (!set.names_source) continue;
        if (!sources.empty()) sources += ", ";
        sources += set.name;
      }
      PyErr_Format(PyExc_ValueError, "features[%zu]: unknown feature '%s' (looked up in %s)", why.position,
                   why.name.c_str(), sources.c_str());
      break;
    }
  }
  return std::nullopt;
}

// ---- the output -------------------------------------------------------------------

// A new C-contiguous float64 numpy array of rows x columns, and its memory.
class Output {
 public:
  // The array comes from numpy.empty((rows, columns)). A failed import or attribute lookup leaves
  // empty null with the error already set. The buffer is requested writable, C-contiguous and with
  // its format, so that the check can confirm float64.
  bool make(std::size_t rows, std::size_t columns) {
    Ref numpy = Ref::steal(PyImport_ImportModule("numpy"));
    Ref empty = Ref::steal(numpy ? PyObject_GetAttrString(numpy.get(), "empty") : nullptr);
    Ref shape = Ref::steal(Py_BuildValue("(nn)", static_cast<Py_ssize_t>(rows), static_cast<Py_ssize_t>(columns)));
    if (!empty || !shape) return false;
    array_ = Ref::steal(PyObject_CallOneArg(empty.get(), shape.get()));
    if (!array_ || PyObject_GetBuffer(array_.get(), &view_, PyBUF_WRITABLE | PyBUF_C_CONTIGUOUS | PyBUF_FORMAT) < 0)
      return false;
    held_ = true;
    // E.g. 3 rows of 19 columns must give format "d" and 3 * 19 * 8 = 456 bytes.
    check(std::string_view(view_.format) == "d" && view_.len == static_cast<Py_ssize_t>(rows * columns * 8),
          "numpy.empty gave no float64 array");
    return true;
  }
  Output() = default;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  // held_ is set only after GetBuffer succeeded, so a failed make releases nothing.
  ~Output() {
    if (held_) PyBuffer_Release(&view_);
  }

  std::span<double> values() const {
    return {static_cast<double*>(view_.buf), static_cast<std::size_t>(view_.len) / sizeof(double)};
  }
  // The view is released before the new array reference is handed to the caller.
  PyObject* release() {
    if (held_) PyBuffer_Release(&view_);
    held_ = false;
    return array_.release();
  }
  // Leaves both the view and the array reference unreleased.
  void abandon() {
    held_ = false;
    array_.release();
  }

 private:
  Ref array_;
  Py_buffer view_{};
  bool held_ = false;
};

PyObject* list_of_names(const std::vector<std::string>& names) {
  Ref list = Ref::steal(PyList_New(static_cast<Py_ssize_t>(names.size())));
  if (!list) return nullptr;
  // PyList_SET_ITEM takes over the reference each item brings, filling the slots PyList_New left
  // empty.
  for (std::size_t i = 0; i < names.size(); ++i)
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), to_str(names[i]));
  return list.release();
}

// ---- extract ------------------------------------------------------------------------

// extract(data, features, normalize, catch24, catchamouse16, hctsa, freq, lags, demean,
//         threads, progress)
PyObject* extract_impl(PyObject* const* args) {
  PyObject* data = args[0];
  BatchOptions options;
  std::optional<bool> catch24, catchamouse16, hctsa, demean;
  std::optional<std::uint64_t> lags;
  std::optional<std::uint64_t> threads;
  if (!optional_bool(args[2], "normalize", options.normalize) || !optional_bool(args[3], "catch24", catch24) ||
      !optional_bool(args[4], "catchamouse16", catchamouse16) || !optional_bool(args[5], "hctsa", hctsa) ||
      !optional_size(args[6], "freq", options.freq) || !optional_size(args[7], "lags", lags) ||
      !optional_bool(args[8], "demean", demean) || !optional_size(args[9], "threads", threads))
    return nullptr;
  // Options that were not passed keep the defaults BatchOptions already holds.
  options.catch24 = catch24.value_or(options.catch24);
  options.catchamouse16 = catchamouse16.value_or(options.catchamouse16);
  options.hctsa = hctsa.value_or(options.hctsa);
  options.lags = lags.value_or(options.lags);
  options.demean = demean.value_or(options.demean);
  PyObject* progress = args[10] == Py_None ? nullptr : args[10];

  // Features are resolved before the series are read, so an unknown name fails without touching
  // the data; the output is made only once the series count is known.
  std::optional<BatchColumns> columns = resolve(args[1], options);
  if (!columns) return nullptr;
  Inputs inputs;
  if (!inputs.read(data)) return nullptr;
  const std::size_t count = inputs.size();
  Output output;
  if (!output.make(count, columns->names.size())) return nullptr;
  Ref names = Ref::steal(list_of_names(columns->names));
  if (!names) return nullptr;

  // evaluate_batch advances done while tick reads it on the calling thread with relaxed order,
  // only to report progress.
  std::atomic<std::size_t> done{0};
  std::size_t reported = 0;
  auto last_report = std::chrono::steady_clock::now();
  // Calls progress(value, count) and returns false when the callback raised.
  auto report = [&](std::size_t value) {
    reported = value;
    last_report = std::chrono::steady_clock::now();
    Ref result = Ref::steal(
        PyObject_CallFunction(progress, "nn", static_cast<Py_ssize_t>(value), static_cast<Py_ssize_t>(count)));
    return static_cast<bool>(result);
  };
  Tick tick;
  if (progress != nullptr) {
    // The first report, with 0 done, is made before any work starts; if it raises, the call fails
    // at once.
    if (!report(0)) return nullptr;
    tick = [&] {
      const std::size_t now = done.load(std::memory_order_relaxed);
      // The callback is skipped while the count is unchanged and less than 250 ms have passed; a
      // changed count is reported on the next tick.
      if (now == reported && std::chrono::steady_clock::now() - last_report < kProgressEvery) return true;
      return report(now);
    };
  }
  const auto series = [&](std::size_t i) { return inputs[i]; };
  const std::span<double> out = output.values();
  bool finished = false;
  try {
    finished = run_unlocked([&] { evaluate_batch(*columns, count, series, out, done); }, threads.value_or(0), tick);
  } catch (const abi::__forced_unwind&) {
    // The thread ends without the lock (the interpreter is exiting): leave every
    // Python object as it is.
    names.release();
    output.abandon();
    inputs.abandon();
    throw;
  }
  // Output's destructor releases its view, and the Ref releases its array.
  if (!finished) return nullptr;
  // A final report with the full count is always made, even when the last tick already reported
  // it.
  if (progress != nullptr && !report(count)) return nullptr;
  // PyTuple_Pack adds its own references, so the temporary Ref drops the one that release handed
  // over; the result is (names, array).
  return PyTuple_Pack(2, names.get(), Ref::steal(output.release()).get());
}

constexpr Py_ssize_t kExtractArgs = 11;

PyObject* extract(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  // The count is checked before any argument is read.
  if (nargs != kExtractArgs) {
    PyErr_Format(PyExc_TypeError, "extract() takes exactly %zd positional arguments (%zd given)", kExtractArgs, nargs);
    return nullptr;
  }
  return guarded([&] { return extract_impl(args); });
}

// feature_sets() -> [(name, aggregate, names)], names with default options.
PyObject* list_feature_sets(PyObject*, PyObject*) {
  // Any C++ exception while the list is built is turned into the internal failure, after any
  // Python error already set is cleared.
  try {
    Ref out = Ref::steal(PyList_New(0));
    if (!out) return nullptr;
    for (const FeatureSet& set : feature_sets()) {
      // std::get expects every set to resolve with default options; otherwise it throws
      // bad_variant_access, which is caught below.
      const Resolution r = resolve_set(set.name, BatchOptions{});
      Ref names = Ref::steal(list_of_names(std::get<BatchColumns>(r).names));
      if (!names) return nullptr;
      Ref entry =
          Ref::steal(Py_BuildValue("(s#s#O)", set.name.data(), static_cast<Py_ssize_t>(set.name.size()),
                                   set.aggregate.data(), static_cast<Py_ssize_t>(set.aggregate.size()), names.get()));
      if (!entry || PyList_Append(out.get(), entry.get()) < 0) return nullptr;
    }
    return out.release();
  } catch (...) {
    PyErr_Clear();
    raise_internal_failure();
    return nullptr;
  }
}

// METH_FASTCALL passes the arguments as a C array with a count, and the cast through void (*)()
// bridges the differing function type.
PyMethodDef methods[] = {
    {"extract", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&extract)), METH_FASTCALL,
     "extract(data, features, normalize, catch24, catchamouse16, hctsa, freq, lags, demean, threads, progress)\n"
     "--\n\n"
     "The engine of tessaly_batch.extract; its arguments are checked there."},
    {"feature_sets", &list_feature_sets, METH_NOARGS,
     "feature_sets()\n--\n\nThe feature sets: (name, aggregate, output names with default options)."},
    {nullptr, nullptr, 0, nullptr},
};

// An m_size of -1 declares global module state, so the module does not support sub-interpreters.
PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "tessaly_batch._engine",
    "The C++ engine of tessaly_batch.",
    -1,
    methods,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace
}  // namespace tessaly::py

PyMODINIT_FUNC PyInit__engine() {
  using tessaly::py::Ref;
  try {
    // GSL setup and the exit hook run before the module is created; any exception here is turned
    // into the internal failure.
    tessaly::init_gsl();
    tessaly::py::stop_jobs_at_exit();
    tessaly::py::name_internal_failure("tessaly_batch.InternalFailure");
    Ref module = Ref::steal(PyModule_Create(&tessaly::py::module_def));
    if (!module) return nullptr;
    PyObject* failure = tessaly::py::internal_failure_type();
    // PyModule_AddObjectRef adds its own reference to the failure type.
    if (failure == nullptr || PyModule_AddObjectRef(module.get(), "InternalFailure", failure) < 0) return nullptr;
    return module.release();
  } catch (...) {
    tessaly::py::raise_internal_failure();
    return nullptr;
  }
}
