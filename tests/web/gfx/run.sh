#!/usr/bin/env bash
# The browser graphics test: the web backend's renderer, pictures and text in
# headless Chromium against the desktop's headless pictures of the same
# scenes. Builds what it needs:
#   build/gfx_reference     (the desktop build; BUILD_DIR to use another)
#   build-web-gfx/page/     (Emscripten; WEB_GFX_BUILD_DIR to use another)
# playwright-core comes from tests/web/node_modules or NODE_PATH; Chromium
# from /usr/bin/chromium (CHROMIUM to use another).
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
cd "$root"
build="${BUILD_DIR:-build}"
web="${WEB_GFX_BUILD_DIR:-build-web-gfx}"
jobs="${JOBS:-$(nproc)}"

if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$jobs" --target gfx_reference

export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
if [ ! -f "$web/build.ninja" ]; then
  emcmake cmake -S tests/web/gfx -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$web" -j "$jobs"

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/ref"
"$build/gfx_reference" "$out/ref"
pngs=()
if [ -n "${WEB_GFX_PNG_DIR:-}" ]; then mkdir -p "$WEB_GFX_PNG_DIR" && pngs=("$WEB_GFX_PNG_DIR"); fi
node tests/web/gfx/run.mjs "$web/page" "$out/ref" "${pngs[@]}"
