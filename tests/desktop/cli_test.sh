#!/usr/bin/env bash
# The real program's options and messages: quiet by default, every line with
# --verbose, usage errors, no display. Run as: cli_test.sh <rotaselect>
set -u
app="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" ROTASELECT_QUIT_AFTER_FRAMES=3
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The sanitizer build: this checks output, not leaks in the GL driver.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
# With a DISPLAY and no session bus, libdbus forks dbus-launch to start one;
# under the address sanitizer a fork of a threaded process can deadlock the
# child. A bus address that leads nowhere fails at once instead.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent}"
unset ROTASELECT_LOG
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run <name> <command...>: exit code in $work/<name>.rc, outputs beside it.
run() {
  local name="$1"; shift
  "$@" >"$work/$name.out" 2>"$work/$name.err"
  echo $? >"$work/$name.rc"
}
rc() { cat "$work/$1.rc"; }

run quiet "$app"
[ "$(rc quiet)" = 0 ] || fail "default run exited $(rc quiet)"
grep -q 'showHomeView' "$work/quiet.err" && fail "default run printed debug lines: $(head -3 "$work/quiet.err")"
[ -s "$work/quiet.out" ] && fail "default run wrote to standard output"
# From the build tree the program finds the source tree's assets.
grep -E '^(Image: |AudioEngine: sound file|Label: )' "$work/quiet.err" && fail "the build tree's program misses assets"

for how in verbose variable; do
  if [ $how = verbose ]; then run $how "$app" --verbose; else run $how env ROTASELECT_LOG=debug "$app"; fi
  [ "$(rc $how)" = 0 ] || fail "$how run exited $(rc $how)"
  for line in 'createScene' 'Total Records 0' 'showHomeView' 'num_of_draw:0'; do
    grep -qxF "$line" "$work/$how.err" || fail "$how run did not print the line '$line'"
  done
  grep -qE '^screenSize: [0-9]+\.[0-9]{6} x [0-9]+\.[0-9]{6}$' "$work/$how.err" ||
    fail "$how run did not print screenSize as given"
done

run help "$app" --help
[ "$(rc help)" = 0 ] && grep -q -- '--verbose' "$work/help.out" && [ ! -s "$work/help.err" ] ||
  fail "--help: exit $(rc help), usage not on standard output alone"
run version "$app" --version
[ "$(rc version)" = 0 ] && grep -qE '^rotaselect [0-9]+\.[0-9]+' "$work/version.out" || fail "--version"
run unknown "$app" --no-such-option
[ "$(rc unknown)" = 2 ] || fail "an unknown option exited $(rc unknown), not 2"
grep -q 'unknown option --no-such-option' "$work/unknown.err" && grep -q '^Usage: rotaselect' "$work/unknown.err" ||
  fail "an unknown option did not print the usage on standard error"
[ -s "$work/unknown.out" ] && fail "an unknown option wrote to standard output"

# A display with no server behind it: one line and a failure, not a run
# with no window.
run nodisplay env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:179 "$app"
[ "$(rc nodisplay)" != 0 ] || fail "a dead DISPLAY exited 0"
[ "$(wc -l <"$work/nodisplay.err")" = 1 ] && grep -q 'DISPLAY=:179' "$work/nodisplay.err" ||
  fail "a dead DISPLAY printed: $(cat "$work/nodisplay.err")"

[ $failures = 0 ] && echo "all command-line checks passed"
exit $((failures > 0))
