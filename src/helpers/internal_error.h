// Internal failures: broken invariants inside the library, never caused by the
// values of a series. The binding layer turns them into the module's
// internal-failure exception and reports where they were raised.
#pragma once

#include <stdexcept>
#include <string>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace tessaly {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// A standard library without std::source_location (libstdc++ 12 under clang 14,
// the fuzzing build) still leaves the compiler builtins it is made of.
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                          const char* function = __builtin_FUNCTION()) noexcept {
    SourceLocation where;
    where.file_ = file;
    where.line_ = line;
    where.function_ = function;
    return where;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }
  constexpr const char* function_name() const noexcept { return function_; }

 private:
  const char* file_ = "";
  unsigned line_ = 0;
  const char* function_ = "";
};
#endif

class InternalError : public std::logic_error {
 public:
  explicit InternalError(const std::string& what, SourceLocation where = SourceLocation::current())
      : std::logic_error(what), where_(where) {}
  const SourceLocation& where() const noexcept { return where_; }

 private:
  SourceLocation where_;
};

inline void check(bool condition, const char* what, SourceLocation where = SourceLocation::current()) {
  if (!condition) throw InternalError(what, where);
}

}  // namespace tessaly
