#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer, from
# a separate build directory. Any report fails the run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# GCC's -fsanitize=undefined leaves out float-cast-overflow (a float converted to
# an integer type that cannot hold it); add it, and make every report fatal.
ubsan_extra="-fsanitize=float-cast-overflow -fno-sanitize-recover=all"
options=(-Db_sanitize=address,undefined -Db_lundef=false -Dbuildtype=debug -Doptimization=1
         "-Dcpp_args=$ubsan_extra" "-Dcpp_link_args=$ubsan_extra")
if [[ -f build-asan/build.ninja ]]; then
  meson configure build-asan "${options[@]}" >/dev/null
else
  meson setup build-asan "${options[@]}" >/dev/null
fi
ninja -C build-asan >build-asan/ninja.log 2>&1 || { cat build-asan/ninja.log; exit 1; }

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
build-asan/tests/cpp/unit_tests --gtest_brief=1

# The interpreter is not instrumented: load the sanitizer runtime first, and the
# C++ runtime with it so that the runtime finds the exception machinery it wraps
# (else the first C++ exception thrown aborts). Leak detection stays off because
# the interpreter keeps objects alive until exit.
LD_PRELOAD="$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libstdc++.so)" \
  PYTHONPATH="$root/build-asan/src/module" \
  TESSALY_SANITIZED=1 /usr/bin/python3 -m pytest -q -p no:cacheprovider -c "$root/pyproject.toml" --rootdir "$root" tests/python
