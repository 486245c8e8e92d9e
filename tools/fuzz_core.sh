#!/usr/bin/env bash
# Runs the libFuzzer target over the core (tests/fuzz/fuzz_core.cpp), built with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz, on the
# seed corpus in tests/fuzz/corpus for TESSALY_FUZZ_CORE_SECONDS (default 60). New
# inputs collect in TESSALY_FUZZ_CORE_CORPUS (default build-fuzz/corpus; libFuzzer
# replays all of it before the clock starts); an input that crashes, trips a sanitizer,
# breaks a contract or runs past the timeout is written to build-fuzz/ and fails
# the run. Extra arguments go to libFuzzer.
#
#   bash tools/fuzz_core.sh
#   TESSALY_FUZZ_CORE_SECONDS=3600 bash tools/fuzz_core.sh
#   build-fuzz/tests/fuzz/fuzz_core build-fuzz/crash-...   # replay one input
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
flags="-fsanitize=fuzzer-no-link,float-cast-overflow -fno-sanitize-recover=all"
if [[ ! -f build-fuzz/build.ninja ]]; then
  CXX=clang++-14 meson setup build-fuzz -Dfuzz=true -Dtests=false -Db_sanitize=address,undefined -Db_lundef=false \
    -Dbuildtype=debug -Doptimization=1 "-Dcpp_args=$flags" >/dev/null
fi
ninja -C build-fuzz tests/fuzz/fuzz_core >build-fuzz/ninja.log 2>&1 || { cat build-fuzz/ninja.log; exit 1; }

corpus=${TESSALY_FUZZ_CORE_CORPUS:-build-fuzz/corpus}
mkdir -p "$corpus"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
build-fuzz/tests/fuzz/fuzz_core -max_total_time="${TESSALY_FUZZ_CORE_SECONDS:-60}" -max_len=4096 -timeout=30 \
  -artifact_prefix=build-fuzz/ -print_final_stats=1 "$@" "$corpus" tests/fuzz/corpus
