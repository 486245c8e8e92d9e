// The binding layer: one declarative row per Python function, argument matching
// and conversion driven by that row, and the single place where C++ failures
// become Python exceptions. A call runs in three steps: match and convert the
// arguments (interpreter), compute (pure C++, no Python object touched), convert
// the result (interpreter).
#pragma once

#include <Python.h>
#include <cxxabi.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "parallel/cumulative.h"

namespace tessaly::py {

enum class Kind : unsigned char {
  Series,          // any sequence of numbers (see convert_series)
  OptionalBool,    // True, False, or None/absent (the parameter says what that means)
  Bool,            // True or False only
  UInt,            // unsigned 64-bit
  OptionalUInt,    // unsigned 64-bit or None
  Int32,           // signed 32-bit (None counts as absent)
  String,          // str
  OptionalString,  // str or None
};

// A parameter: name, kind and typed default. The default is the value an absent
// argument takes (and None, where None means the same); the signature shows it.
struct Param {
  const char* name = nullptr;
  Kind kind = Kind::Series;
  bool required = true;        // no default in the signature
  bool flag = false;           // OptionalBool: absent or None; Bool: default
  std::uint64_t uint = 0;      // UInt, OptionalUInt: default
  bool uint_is_none = false;   // OptionalUInt: the default is None (no value)
  std::int32_t int32 = 0;      // Int32: default
  const char* text = nullptr;  // OptionalString: absent or None
  bool at_least_one = false;   // UInt, OptionalUInt: 0 is a ValueError

  // The same parameter, refusing 0 with ValueError "<name> must be at least 1".
  constexpr Param positive() const {
    Param p = *this;
    p.at_least_one = true;
    return p;
  }
};

constexpr Param series(const char* name) { return {name, Kind::Series}; }

// normalize=None and the like: absent or None give `unset`.
constexpr Param tristate(const char* name, bool unset) {
  Param p{name, Kind::OptionalBool, false};
  p.flag = unset;
  return p;
}

// A required tri-state: must be passed, None gives `if_none`.
constexpr Param required_tristate(const char* name, bool if_none) {
  Param p{name, Kind::OptionalBool, true};
  p.flag = if_none;
  return p;
}

// demean=True: True or False only.
constexpr Param boolean(const char* name, bool by_default) {
  Param p{name, Kind::Bool, false};
  p.flag = by_default;
  return p;
}

// A required True or False; None is refused like any other non-boolean.
constexpr Param required_boolean(const char* name) { return {name, Kind::Bool}; }

constexpr Param unsigned_int(const char* name) { return {name, Kind::UInt}; }

constexpr Param unsigned_int(const char* name, std::uint64_t by_default) {
  Param p{name, Kind::UInt, false};
  p.uint = by_default;
  return p;
}

// freq=1 or freq=None: absent gives the default, None gives no value.
constexpr Param optional_uint(const char* name, std::optional<std::uint64_t> by_default) {
  Param p{name, Kind::OptionalUInt, false};
  p.uint = by_default.value_or(0);
  p.uint_is_none = !by_default;
  return p;
}

// A signed 32-bit value; None counts as absent.
constexpr Param int32(const char* name, std::int32_t by_default) {
  Param p{name, Kind::Int32, false};
  p.int32 = by_default;
  return p;
}

constexpr Param text(const char* name) { return {name, Kind::String}; }

// value_column_name=None: absent or None give `unset`.
constexpr Param optional_text(const char* name, const char* unset) {
  Param p{name, Kind::OptionalString, false};
  p.text = unset;
  return p;
}

inline constexpr std::size_t kMaxParams = 9;

// The converted arguments of one call, defaults applied: one value per parameter,
// read by the compute function in parameter order as the C++ type of its kind.
class Args {
 public:
  template <class T>
  T get(std::size_t i) const {
    const Value& v = values_.at(i);
    if constexpr (std::is_same_v<T, std::span<const double>>) {
      return v.series;
    } else if constexpr (std::is_same_v<T, bool>) {
      return v.flag;
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
      return v.uint;
    } else if constexpr (std::is_same_v<T, std::optional<std::uint64_t>>) {
      return v.maybe_uint;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      return v.int32;
    } else {
      static_assert(std::is_same_v<T, std::string_view>, "no parameter kind has this type");
      return v.text;
    }
  }

 private:
  friend struct Converter;
  struct Value {
    std::vector<double> series;
    bool flag = false;
    std::uint64_t uint = 0;
    std::optional<std::uint64_t> maybe_uint;
    std::int32_t int32 = 0;
    std::string text;
  };
  std::array<Value, kMaxParams> values_{};
};

// The C++ type a compute function takes for a parameter of this kind.
template <class T>
constexpr bool takes(Kind kind) {
  switch (kind) {
    case Kind::Series: return std::is_same_v<T, std::span<const double>>;
    case Kind::OptionalBool:
    case Kind::Bool: return std::is_same_v<T, bool>;
    case Kind::UInt: return std::is_same_v<T, std::uint64_t>;
    case Kind::OptionalUInt: return std::is_same_v<T, std::optional<std::uint64_t>>;
    case Kind::Int32: return std::is_same_v<T, std::int32_t>;
    case Kind::String:
    case Kind::OptionalString: return std::is_same_v<T, std::string_view>;
  }
  return false;
}

enum class ClassId : unsigned char {
  None,
  Catch22Result,
  CumulativeFeatures,
  TSFeaturesResult,
  HCTSAResult,
  CombinedResult
};

// What a compute function returns, before conversion to Python: a float, a result
// object's names and values, a cumulative table, or the pairs of a dict.
struct NamedValues {
  ClassId cls = ClassId::None;
  std::vector<std::string> names;
  std::vector<double> values;
};
using Pairs = std::vector<std::pair<std::string, double>>;
using Result = std::variant<double, NamedValues, CumulativeTable, Pairs>;

using Compute = Result (*)(const Args&);

// How a row computes without the interpreter lock (unlocked.h), following from what
// it returns.
enum class Run : unsigned char {
  Single,     // a float or a dict: on the calling thread, unlocked on long series
  Aggregate,  // a result object: on the pool (or alone, beside another call), honouring Ctrl-C on long series
  Job,        // a cumulative table: as an aggregate, always honouring Ctrl-C
};

// A module entry: a function row, or (compute == nullptr) a result class to register.
struct Entry {
  const char* name = nullptr;
  std::array<Param, kMaxParams> params{};
  std::size_t param_count = 0;
  std::size_t required = 0;  // the leading required parameters
  Compute compute = nullptr;
  Run run = Run::Single;
  ClassId cls = ClassId::None;
};

constexpr Entry class_entry(ClassId cls, const char* name) {
  Entry e;
  e.name = name;
  e.cls = cls;
  return e;
}

namespace detail {

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Returns = R;
  using Parameters = std::tuple<A...>;
  static constexpr std::size_t arity = sizeof...(A);
};

template <class R>
constexpr Run run_for() {
  if constexpr (std::is_same_v<R, NamedValues>) return Run::Aggregate;
  if constexpr (std::is_same_v<R, CumulativeTable>) return Run::Job;
  return Run::Single;
}

template <auto F, std::size_t... I>
Result call_with(const Args& a, std::index_sequence<I...>) {
  using Parameters = typename Signature<decltype(F)>::Parameters;
  return Result(F(a.get<std::tuple_element_t<I, Parameters>>(I)...));
}

template <auto F, std::size_t... I>
constexpr bool kinds_match(const Param* params, std::index_sequence<I...>) {
  using Parameters = typename Signature<decltype(F)>::Parameters;
  return (takes<std::tuple_element_t<I, Parameters>>(params[I].kind) && ...);
}

template <auto F>
Result invoke(const Args& a) {
  return call_with<F>(a, std::make_index_sequence<Signature<decltype(F)>::arity>{});
}

}  // namespace detail

// The row of Python function `name`: its parameters, and F, the pure C++ function
// that computes its result from the converted arguments, one C++ argument per
// parameter in order. A mismatch between the two, or a required parameter after an
// optional one, fails at compile time (the catalogue is a constant).
template <auto F>
constexpr Entry function(const char* name, std::initializer_list<Param> params) {
  Entry e;
  e.name = name;
  if (params.size() > kMaxParams) throw "too many parameters";
  bool optional_seen = false;
  for (const Param& p : params) {
    if (p.required && optional_seen) throw "a required parameter follows an optional one";
    optional_seen = optional_seen || !p.required;
    e.required += p.required ? 1 : 0;
    e.params[e.param_count++] = p;
  }
  constexpr std::size_t arity = detail::Signature<decltype(F)>::arity;
  if (arity != params.size()) throw "the compute function takes another number of arguments";
  if (!detail::kinds_match<F>(e.params.data(), std::make_index_sequence<arity>{}))
    throw "a parameter's kind does not match the compute function's argument";
  e.compute = &detail::invoke<F>;
  e.run = detail::run_for<typename detail::Signature<decltype(F)>::Returns>();
  return e;
}

// "name(p1, p2=default)\n--\n\n"
std::string text_signature(const Entry& e);

// The pure C++ step of a call: the entry's result from the converted arguments. It
// touches no Python object, so it may run without the interpreter lock; C++
// exceptions leave it unchanged.
Result compute(const Entry& e, const Args& args);

// Matches and converts the arguments, computes (without the interpreter lock, as
// the entry's Run says), converts the result, and turns any C++ failure into a
// Python exception.
PyObject* call(const Entry& e, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

// Python float for a feature value. Failure to allocate it is an internal failure.
PyObject* to_float(double v);
PyObject* to_str(const std::string& s);

// Converts a series argument: a float64 buffer is read directly (float_buffer.h),
// anything else item by item. On failure a Python error is set.
bool convert_series(PyObject* o, std::vector<double>& out);

// Rewrites a pending error of class `kind` (or a subclass) as `kind` with the
// message prefixed, keeping its cause; any other pending error stays as it is.
void prefix_error(PyObject* kind, const std::string& prefix);

// The internal-failure exception class (derived from BaseException), created on
// first use under the name given before that, "tessaly.InternalFailure" by default.
void name_internal_failure(const char* qualified_name);
PyObject* internal_failure_type();

// Raises the internal-failure exception for the current C++ exception. Call only
// from a catch block.
void raise_internal_failure();

// body(), a Python entry point's work, with every C++ failure turned into a Python
// exception: running out of native memory (a huge series) into MemoryError, any
// other into the internal-failure exception. The unwind that ends a thread taking
// the lock while the interpreter finalises passes through.
template <class F>
PyObject* guarded(F&& body) {
  try {
    return std::forward<F>(body)();
  } catch (const abi::__forced_unwind&) {
    throw;
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  } catch (...) {
    PyErr_Clear();
    raise_internal_failure();
    return nullptr;
  }
}

}  // namespace tessaly::py
