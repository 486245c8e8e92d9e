#!/usr/bin/env bash
# Set up, build, install, and run every test: the C++ unit tests, the Python tests
# against the installed module, both again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded run of the libFuzzer target over the
# core (TESSALY_FUZZ_CORE_SECONDS, 60 by default).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/setup.sh"
cd "$root"

echo "== C++ unit tests"
[[ -f build/build.ninja ]] || meson setup build >/dev/null
ninja -C build >build/ninja.log 2>&1 || { cat build/ninja.log; exit 1; }
meson test -C build --print-errorlogs

echo "== Python tests (installed module)"
(cd "$root/tests/python" && "$root/.venv/bin/python" -m pytest -q -p no:cacheprovider --rootdir "$root" -c "$root/pyproject.toml" .)

echo "== sanitizers (ASan + UBSan)"
bash "$root/tools/sanitize.sh"

echo "== libFuzzer target over the core (${TESSALY_FUZZ_CORE_SECONDS:-60} s)"
# From the seeds alone, so that the run stays bounded; its progress lines go to a
# log, and a finding prints the report that ends it.
log="$root/build/fuzz_core.log"
rm -rf "$root/build-fuzz/test-corpus"
TESSALY_FUZZ_CORE_CORPUS="$root/build-fuzz/test-corpus" bash "$root/tools/fuzz_core.sh" >"$log" 2>&1 ||
  { tail -n 60 "$log"; exit 1; }
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|cov: .* ft: .* corp: ' "$log" | tail -n 4
