#!/usr/bin/env bash
# The installed tree works wherever it is put: installed to one prefix,
# moved to another, it finds its assets beside itself (bin/../share) or in
# XDG_DATA_DIRS, and nothing in the program names the source tree.
# Run as: install_test.sh <build dir> <source dir>
set -u
build="$1" src="$2"
id=io.github.rotaselect.Rotaselect
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
mv "$work/prefix" "$work/moved"
root="$work/moved"

for f in bin/rotaselect share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/scalable/apps/$id.svg share/man/man1/rotaselect.1 share/doc/Rotaselect/LICENSE \
  share/doc/Rotaselect/fonts/LICENSES/LiberationSans.txt share/rotaselect/images/default/bg.jpg \
  share/rotaselect/sounds/win.mp3 share/rotaselect/fonts/LiberationSans-Regular.ttf \
  share/rotaselect/icons/hicolor/128x128/apps/$id.png; do
  [ -s "$root/$f" ] || fail "not installed: $f"
done
for size in 16 24 32 48 64 128 256 512; do
  [ -s "$root/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no ${size} px icon"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/as.log")"
fi
grep -q "^StartupWMClass=$id\$" "$root/share/applications/$id.desktop" || fail "the entry's window class is not $id"

# The program's data (not its debugging notes) names no folder of the
# source tree, so it cannot read from there once installed. (A sanitizer
# build's own notes name the sources; the runs below still check it.)
sections=".rodata .data .data.rel.ro"
grep -q '^ROTASELECT_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null && sections=""
for section in $sections; do
  objcopy -O binary --only-section="$section" "$root/bin/rotaselect" "$work/section" 2>/dev/null || continue
  grep -qaF "$src" "$work/section" && fail "the program's $section names the source tree $src"
done

# run <name> <env...>: runs the moved program headless for a few frames
# from an unrelated folder; its messages in $work/<name>.err.
run() {
  local name="$1"; shift
  local wrap=()
  [ "${1:-}" = hide ] && { wrap=(hide); shift; }
  (cd / && "${wrap[@]}" env -u ROTASELECT_LOG XDG_DATA_HOME="$work/home-$name" SDL_VIDEODRIVER=offscreen \
    SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" ROTASELECT_QUIT_AFTER_FRAMES=5 \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$@" "$root/bin/rotaselect" 2>"$work/$name.err")
  echo $? >"$work/$name.rc"
}
missing() { grep -E '^(Image: |AudioEngine: sound file|Label: )' "$work/$1.err"; }

run beside XDG_DATA_DIRS=/nonexistent
[ "$(cat "$work/beside.rc")" = 0 ] || fail "the moved program exited $(cat "$work/beside.rc")"
missing beside && fail "the moved program did not find its assets beside it"

# The same with the source tree gone (an empty folder mounted over it in a
# mount namespace of its own, where the system allows one).
mkdir -p "$work/empty"
if unshare -rm true 2>/dev/null; then
  hide() { unshare -rm sh -c 'mount --bind "$0" "$1" && shift && exec "$@"' "$work/empty" "$src" "$@"; }
  run hidden hide XDG_DATA_DIRS=/nonexistent
  [ "$(cat "$work/hidden.rc")" = 0 ] || fail "with the source tree gone the program exited $(cat "$work/hidden.rc")"
  missing hidden && fail "with the source tree gone the program did not find its assets"
else
  echo "note: no mount namespace here; the run with the source tree gone is left out"
fi

mkdir -p "$work/xdg"
mv "$root/share/rotaselect" "$work/xdg/rotaselect"
run xdg XDG_DATA_DIRS="/nonexistent:$work/xdg"
missing xdg && fail "the program did not find its assets in XDG_DATA_DIRS"

# Without either, it says what is missing (so the checks above can fail).
run nowhere XDG_DATA_DIRS=/nonexistent
missing nowhere >/dev/null || fail "with no assets anywhere nothing was reported missing"

[ $failures = 0 ] && echo "the installed tree works from $root"
exit $((failures > 0))
