#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a
# normal build, once with the address and undefined-behaviour sanitizers,
# and the browser build in headless Chromium.
# The last line sums up every pass; a pass that runs no test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
results=()
failed=0

# run_pass <name> <build dir> <cmake options...>: configure with the tests on
# (whatever the directory held before), build, test; note the outcome.
run_pass() {
  local name="$1" dir="$2"; shift 2
  local out status=0
  cmake -S . -B "$dir" -G Ninja -DROTASELECT_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  out="$(mktemp)"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" 2>&1 | tee "$out" || status=1
  local line
  line="$(grep -E '^[0-9]+% tests passed' "$out" | tail -n 1 || true)"
  rm -f "$out"
  [ -n "$line" ] || line="no tests ran"
  [ $status -eq 0 ] || failed=1
  results+=("$name: $line")
}

run_pass "normal build" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_pass "sanitizer build" build-asan -DCMAKE_BUILD_TYPE=Debug -DROTASELECT_SANITIZE=ON -DROTASELECT_BENCH=OFF

# The browser build in headless Chromium (it reuses the normal build's
# render_preview for its screen comparison).
web_out="$(mktemp)"
web_status=0
bash scripts/test-web.sh 2>&1 | tee "$web_out" || web_status=1
web_line="$(grep -E '^[0-9]+ of [0-9]+ browser test cases passed' "$web_out" | tail -n 1 || true)"
rm -f "$web_out"
[ -n "$web_line" ] || web_line="no browser test ran"
[ $web_status -eq 0 ] || failed=1
results+=("browser: $web_line")

summary="$(IFS=';'; echo "${results[*]}" | sed 's/;/; /g')"
if [ $failed -eq 0 ]; then echo "All tests passed. $summary"; else echo "TESTS FAILED. $summary"; fi
exit $failed
