#include "module/binding.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

#include "helpers/internal_error.h"
#include "module/float_buffer.h"
#include "module/pyref.h"
#include "module/result_types.h"
#include "module/unlocked.h"

namespace tessaly::py {
namespace {

// ---- internal-failure exception -------------------------------------------

const char* g_internal_failure_name = "tessaly.InternalFailure";

void report_internal_failure(const char* message, const char* file, unsigned line, const char* function) {
  std::fprintf(stderr, "tessaly: internal failure at %s:%u in %s: %s\n", file, line, function, message);
}

// ---- argument conversion ----------------------------------------------------

// Exceptions that a failing length must not swallow: interrupts, exits and the
// like (not derived from Exception), and running out of memory.
bool is_grave(PyObject* exception_type) {
  return !PyErr_GivenExceptionMatches(exception_type, PyExc_Exception) ||
         PyErr_GivenExceptionMatches(exception_type, PyExc_MemoryError);
}

// numpy's complex scalars and arrays convert to float by dropping the imaginary
// part (with only a warning); they are refused like a Python complex.
class NumpyComplex {
 public:
  bool matches(PyObject* item) {
    // Items mostly share one type (numpy scalars of one dtype): decide once per type.
    PyTypeObject* type = Py_TYPE(item);
    if (reinterpret_cast<PyObject*>(type) == plain_type_.get() || PyLong_Check(item)) return false;
    if (!looked_up_) look_up();
    if (complex_ != nullptr && PyType_IsSubtype(type, complex_)) return true;
    if (ndarray_ == nullptr || !PyType_IsSubtype(type, ndarray_)) {
      plain_type_ = Ref::borrow(reinterpret_cast<PyObject*>(type));
      return false;
    }
    Ref dtype = Ref::steal(PyObject_GetAttrString(item, "dtype"));
    Ref kind = Ref::steal(dtype ? PyObject_GetAttrString(dtype.get(), "kind") : nullptr);
    if (!kind || !PyUnicode_Check(kind.get())) {
      PyErr_Clear();  // the float conversion decides
      return false;
    }
    return PyUnicode_CompareWithASCIIString(kind.get(), "c") == 0;
  }

 private:
  void look_up() {
    looked_up_ = true;
    PyObject* numpy = PyDict_GetItemString(PyImport_GetModuleDict(), "numpy");  // borrowed
    if (numpy == nullptr || !PyModule_Check(numpy)) return;
    PyObject* names = PyModule_GetDict(numpy);
    auto type = [&](const char* name) -> PyTypeObject* {
      PyObject* t = PyDict_GetItemString(names, name);  // borrowed
      if (t == nullptr || !PyType_Check(t)) return nullptr;
      held_[held_count_++] = Ref::borrow(t);
      return reinterpret_cast<PyTypeObject*>(t);
    };
    complex_ = type("complexfloating");
    ndarray_ = type("ndarray");
  }

  bool looked_up_ = false;
  Ref plain_type_;  // the last type found to be neither
  PyTypeObject* complex_ = nullptr;
  PyTypeObject* ndarray_ = nullptr;
  Ref held_[2];  // keeps both types alive while items run arbitrary code
  int held_count_ = 0;
};

// One item that is not a float (or a float subclass): refused if complex, else
// converted through __float__ or __index__, which may run arbitrary code.
bool convert_other_item(PyObject* item, NumpyComplex& numpy_complex, double& v) {
  if (numpy_complex.matches(item)) {
    PyErr_Format(PyExc_TypeError, "must be real number, not %.50s", Py_TYPE(item)->tp_name);
    return false;
  }
  v = PyFloat_AsDouble(item);
  return !(v == -1.0 && PyErr_Occurred());
}

// A plain list or tuple read by index, as its iterator reads it (the length is read
// again at every step). A float or float subclass (numpy's float64 is one) is read
// without a call: no code runs, so the item can stay borrowed. Anything else is
// held while its conversion runs, since that may change the list.
bool convert_list_or_tuple(PyObject* o, std::vector<double>& out) {
  const bool is_list = PyList_CheckExact(o);
  auto size = [&] { return is_list ? PyList_GET_SIZE(o) : PyTuple_GET_SIZE(o); };
  out.reserve(static_cast<std::size_t>(size()));
  NumpyComplex numpy_complex;
  Ref float_subtype;  // the last float subclass seen, held, so its check is one compare
  for (Py_ssize_t i = 0; i < size(); ++i) {
    PyObject* item = is_list ? PyList_GET_ITEM(o, i) : PyTuple_GET_ITEM(o, i);
    PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(item));
    if (PyFloat_CheckExact(item) || type == float_subtype.get()) {
      out.push_back(PyFloat_AS_DOUBLE(item));
      continue;
    }
    if (PyFloat_Check(item)) {
      float_subtype = Ref::borrow(type);
      out.push_back(PyFloat_AS_DOUBLE(item));
      continue;
    }
    const Ref held = Ref::borrow(item);
    double v;
    if (!convert_other_item(held.get(), numpy_complex, v)) return false;
    out.push_back(v);
  }
  return true;
}

bool convert_items(PyObject* o, std::vector<double>& out) {
  if (PyList_CheckExact(o) || PyTuple_CheckExact(o)) return convert_list_or_tuple(o, out);
  // The length is only a capacity hint: a sequence may report any length, so a
  // very large one is not trusted with an allocation of its own.
  constexpr Py_ssize_t kLargestHint = Py_ssize_t{1} << 24;
  const Py_ssize_t hint = PySequence_Size(o);
  if (hint < 0) {
    if (is_grave(PyErr_Occurred())) return false;
    PyErr_Clear();
  } else {
    out.reserve(static_cast<std::size_t>(std::min(hint, kLargestHint)));
  }
  Ref iterator = Ref::steal(PyObject_GetIter(o));
  if (!iterator) return false;
  NumpyComplex numpy_complex;
  while (true) {
    Ref item = Ref::steal(PyIter_Next(iterator.get()));
    if (!item) return !PyErr_Occurred();
    double v;
    if (PyFloat_CheckExact(item.get()))
      v = PyFloat_AS_DOUBLE(item.get());
    else if (!convert_other_item(item.get(), numpy_complex, v))
      return false;
    out.push_back(v);
  }
}

}  // namespace

bool convert_series(PyObject* o, std::vector<double>& out) {
  if (PyUnicode_Check(o)) {
    PyErr_SetString(PyExc_TypeError, "a string cannot be converted to a vector");
    return false;
  }
  if (!PySequence_Check(o)) {
    PyErr_Format(PyExc_TypeError, "'%.200s' object cannot be converted to 'Sequence'", Py_TYPE(o)->tp_name);
    return false;
  }
  Float64Buffer buffer;
  if (buffer.acquire(o, 1)) {
    // Copied straight into place, without first zeroing the vector.
    const SeriesView values = buffer.row(0);
    out.clear();
    if (values.is_contiguous()) {
      const auto in_place = values.contiguous();
      out.assign(in_place.begin(), in_place.end());
    } else {
      out.resize(values.size);
      values.copy_to(out);
    }
    return true;
  }
  return convert_items(o, out);
}

namespace {

bool is_numpy_bool(PyObject* o) {
  PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(o));
  Ref module = Ref::steal(PyObject_GetAttrString(type, "__module__"));
  if (!module) {
    PyErr_Clear();
    return false;
  }
  if (!PyUnicode_Check(module.get()) || PyUnicode_CompareWithASCIIString(module.get(), "numpy") != 0) return false;
  const char* name = Py_TYPE(o)->tp_name;
  const char* dot = std::strrchr(name, '.');
  const std::string_view short_name = dot != nullptr ? dot + 1 : name;
  return short_name == "bool" || short_name == "bool_";
}

bool convert_bool(PyObject* o, bool& out) {
  if (Py_IS_TYPE(o, &PyBool_Type)) {
    out = (o == Py_True);
    return true;
  }
  if (is_numpy_bool(o)) {
    PyNumberMethods* number = Py_TYPE(o)->tp_as_number;
    if (number == nullptr || number->nb_bool == nullptr) {
      PyErr_Format(PyExc_TypeError, "object of type '%.200s' does not define a '__bool__' conversion",
                   Py_TYPE(o)->tp_name);
      return false;
    }
    const int truth = PyObject_IsTrue(o);
    if (truth < 0) return false;
    out = truth != 0;
    return true;
  }
  PyErr_Format(PyExc_TypeError, "'%.200s' object cannot be converted to 'bool'", Py_TYPE(o)->tp_name);
  return false;
}

bool convert_uint(PyObject* o, std::uint64_t& out) {
  Ref index = PyLong_CheckExact(o) ? Ref::borrow(o) : Ref::steal(PyNumber_Index(o));
  if (!index) return false;
  const unsigned long long v = PyLong_AsUnsignedLongLong(index.get());
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) return false;
  out = v;
  return true;
}

bool convert_int32(PyObject* o, std::int32_t& out) {
  Ref index = Ref::steal(PyNumber_Index(o));
  if (!index) return false;
  const long v = PyLong_AsLong(index.get());
  const bool failed = v == -1 && PyErr_Occurred();
  if (failed && !PyErr_ExceptionMatches(PyExc_OverflowError)) return false;
  if (failed || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
    PyErr_Clear();
    PyErr_SetString(PyExc_OverflowError, "out of range integral type conversion attempted");
    return false;
  }
  out = static_cast<std::int32_t>(v);
  return true;
}

bool convert_string(PyObject* o, std::string& out) {
  if (!PyUnicode_Check(o)) {
    PyErr_Format(PyExc_TypeError, "'%.200s' object cannot be converted to 'str'", Py_TYPE(o)->tp_name);
    return false;
  }
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(o, &size);
  if (utf8 == nullptr) return false;
  out.assign(utf8, static_cast<std::size_t>(size));
  return true;
}

bool accepts_none(Kind kind) {
  switch (kind) {
    case Kind::OptionalBool:
    case Kind::OptionalUInt:
    case Kind::Int32:
    case Kind::OptionalString: return true;
    case Kind::Series:
    case Kind::Bool:
    case Kind::UInt:
    case Kind::String: return false;
  }
  return false;
}

}  // namespace

// Fills the value of a parameter: the converted argument, or what absence (or None,
// for the kinds that accept it) means for the parameter.
struct Converter {
  static bool convert(const Param& param, PyObject* o, Args::Value& v) {
    const bool none = o == Py_None && accepts_none(param.kind);
    if (o == nullptr || none) {
      v.flag = param.flag;
      v.uint = param.uint;
      // Absent gives the default; None gives no value.
      if (o == nullptr && !param.uint_is_none) v.maybe_uint = param.uint;
      v.int32 = param.int32;
      if (param.text != nullptr) v.text = param.text;
      return true;
    }
    // Any other object, None included where the kind has no None form, goes to the
    // kind's converter, which refuses what it cannot read.
    switch (param.kind) {
      case Kind::Series: return convert_series(o, v.series);
      case Kind::OptionalBool:
      case Kind::Bool: return convert_bool(o, v.flag);
      case Kind::UInt: return convert_uint(o, v.uint);
      case Kind::OptionalUInt:
        if (!convert_uint(o, v.uint)) return false;
        v.maybe_uint = v.uint;
        return true;
      case Kind::Int32: return convert_int32(o, v.int32);
      case Kind::String:
      case Kind::OptionalString: return convert_string(o, v.text);
    }
    return false;
  }

  static Args::Value& value(Args& args, std::size_t i) { return args.values_.at(i); }
};

namespace {

// ---- argument matching --------------------------------------------------------

std::string quoted_list(const std::vector<const char*>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += (i + 1 == names.size()) ? (names.size() > 2 ? ", and " : " and ") : ", ";
    out += '\'';
    out += names[i];
    out += '\'';
  }
  return out;
}

// Fills `given` with the object for each parameter (nullptr when not supplied).
bool match(const Entry& e, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
           std::array<PyObject*, kMaxParams>& given) {
  const auto count = static_cast<Py_ssize_t>(e.param_count);
  if (nargs > count) {
    PyErr_Format(PyExc_TypeError, "%s() takes %s %zd positional argument%s (%zd given)", e.name,
                 e.required == e.param_count ? "exactly" : "at most", count, count == 1 ? "" : "s", nargs);
    return false;
  }
  for (Py_ssize_t i = 0; i < nargs; ++i) given[static_cast<std::size_t>(i)] = args[i];
  const Py_ssize_t nkw = kwnames != nullptr ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < nkw; ++k) {
    PyObject* key = PyTuple_GET_ITEM(kwnames, k);
    std::size_t slot = e.param_count;
    for (std::size_t i = 0; i < e.param_count; ++i) {
      if (PyUnicode_CompareWithASCIIString(key, e.params[i].name) == 0) {
        slot = i;
        break;
      }
    }
    if (slot == e.param_count) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", e.name, key);
      return false;
    }
    if (given[slot] != nullptr) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", e.name, e.params[slot].name);
      return false;
    }
    given[slot] = args[nargs + k];
  }
  std::vector<const char*> missing;
  for (std::size_t i = 0; i < e.required; ++i)
    if (given[i] == nullptr) missing.push_back(e.params[i].name);
  if (!missing.empty()) {
    PyErr_Format(PyExc_TypeError, "%s() missing %zu required positional argument%s: %s", e.name, missing.size(),
                 missing.size() == 1 ? "" : "s", quoted_list(missing).c_str());
    return false;
  }
  return true;
}

// What the signature shows after "=", from the parameter's typed default.
std::string default_text(const Param& p) {
  switch (p.kind) {
    case Kind::OptionalBool:
    case Kind::OptionalString: return "None";
    case Kind::Bool: return p.flag ? "True" : "False";
    case Kind::UInt: return std::to_string(p.uint);
    case Kind::OptionalUInt: return p.uint_is_none ? "None" : std::to_string(p.uint);
    case Kind::Int32: return std::to_string(p.int32);
    case Kind::Series:
    case Kind::String: break;
  }
  throw InternalError(std::string("parameter without a default form: ") + p.name);
}

// Converts every parameter in order (absent ones take their defaults), then checks
// the values that must be at least 1. Sets the Python error and returns false on
// failure.
bool convert_all(const Entry& e, const std::array<PyObject*, kMaxParams>& given, Args& out) {
  for (std::size_t i = 0; i < e.param_count; ++i) {
    if (!Converter::convert(e.params[i], given[i], Converter::value(out, i))) {
      prefix_error(PyExc_TypeError, std::string("argument '") + e.params[i].name + "': ");
      return false;
    }
  }
  for (std::size_t i = 0; i < e.param_count; ++i) {
    const Param& p = e.params[i];
    if (!p.at_least_one) continue;
    const bool zero =
        p.kind == Kind::OptionalUInt ? out.get<std::optional<std::uint64_t>>(i) == 0u : out.get<std::uint64_t>(i) == 0;
    if (zero) {
      PyErr_Format(PyExc_ValueError, "%s must be at least 1", p.name);
      return false;
    }
  }
  return true;
}

PyObject* dict_of(const Pairs& pairs) {
  Ref dict = Ref::steal(PyDict_New());
  if (!dict) return nullptr;
  for (const auto& [name, value] : pairs) {
    Ref key = Ref::steal(to_str(name));
    Ref number = Ref::steal(to_float(value));
    if (PyDict_SetItem(dict.get(), key.get(), number.get()) < 0) return nullptr;
  }
  return dict.release();
}

PyObject* to_python(Result&& result) {
  struct Visit {
    PyObject* operator()(double v) const { return to_float(v); }
    PyObject* operator()(NamedValues& r) const {
      return make_named_values(r.cls, std::move(r.names), std::move(r.values));
    }
    PyObject* operator()(CumulativeTable& t) const {
      return make_cumulative(std::move(t.feature_names), std::move(t.rows));
    }
    PyObject* operator()(const Pairs& pairs) const { return dict_of(pairs); }
  };
  return std::visit(Visit{}, result);
}

}  // namespace

void name_internal_failure(const char* qualified_name) { g_internal_failure_name = qualified_name; }

PyObject* internal_failure_type() {
  static PyObject* type = nullptr;  // created on first use, kept for the process
  if (type == nullptr) {
    type = PyErr_NewExceptionWithDoc(
        g_internal_failure_name,
        "A failure inside tessaly itself (a broken invariant), not caused by the input values.", PyExc_BaseException,
        nullptr);
  }
  return type;
}

void prefix_error(PyObject* kind, const std::string& prefix) {
  if (!PyErr_ExceptionMatches(kind)) return;
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  Ref old_type = Ref::steal(type);
  Ref old_value = Ref::steal(value);
  Ref old_traceback = Ref::steal(traceback);
  Ref message = Ref::steal(PyObject_Str(old_value.get()));
  if (!message) return;  // the str() failure stays pending
  Ref cause = Ref::steal(old_value ? PyException_GetCause(old_value.get()) : nullptr);
  PyErr_Format(kind, "%s%U", prefix.c_str(), message.get());
  if (cause) {
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    PyException_SetCause(value, cause.release());
    PyErr_Restore(type, value, traceback);
  }
}

std::string text_signature(const Entry& e) {
  std::string s = e.name;
  s += '(';
  for (std::size_t i = 0; i < e.param_count; ++i) {
    if (i > 0) s += ", ";
    s += e.params[i].name;
    if (!e.params[i].required) {
      s += '=';
      s += default_text(e.params[i]);
    }
  }
  s += ")\n--\n\n";
  return s;
}

Result compute(const Entry& e, const Args& args) { return e.compute(args); }

namespace {

// compute(e, args) into `out`, without the lock as the entry's Run says; false with
// the Python error set when Ctrl-C (or another signal handler) stopped it.
bool compute_without_lock(const Entry& e, const Args& args, Result& out) {
  const std::size_t n =
      e.param_count > 0 && e.params[0].kind == Kind::Series ? args.get<std::span<const double>>(0).size() : 0;
  auto work = [&] { out = compute(e, args); };
  switch (e.run) {
    case Run::Single: compute_unlocked(n, work); return true;
    case Run::Aggregate: return run_aggregate_unlocked(work, n >= kPolledLength);
    case Run::Job: return run_aggregate_unlocked(work, true);
  }
  return false;
}

}  // namespace

void raise_internal_failure() {
  const char* generic = "internal failure (unknown error)";
  std::string message = generic;
  try {
    throw;
  } catch (const InternalError& err) {
    message = err.what();
    report_internal_failure(err.what(), err.where().file_name(), err.where().line(), err.where().function_name());
  } catch (const std::exception& err) {
    message = err.what();
    report_internal_failure(err.what(), __FILE__, __LINE__, "tessaly::py::call");
  } catch (...) {
    report_internal_failure(generic, __FILE__, __LINE__, "tessaly::py::call");
  }
  PyObject* type = internal_failure_type();
  if (type == nullptr) return;  // its creation failed; that error is pending
  PyErr_SetString(type, message.c_str());
}

PyObject* call(const Entry& e, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return guarded([&]() -> PyObject* {
    std::array<PyObject*, kMaxParams> given{};
    if (!match(e, args, nargs, kwnames, given)) return nullptr;
    Args converted;
    if (!convert_all(e, given, converted)) return nullptr;
    Result result;
    if (!compute_without_lock(e, converted, result)) return nullptr;
    return to_python(std::move(result));
  });
}

PyObject* to_float(double v) {
  PyObject* out = PyFloat_FromDouble(v);
  if (out == nullptr) {
    PyErr_Clear();
    throw InternalError("creating a float failed");
  }
  return out;
}

PyObject* to_str(const std::string& s) {
  PyObject* out = PyUnicode_FromStringAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
  if (out == nullptr) {
    PyErr_Clear();
    throw InternalError("creating a str failed");
  }
  return out;
}

}  // namespace tessaly::py
