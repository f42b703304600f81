#!/usr/bin/env bash
# Builds the web build and runs its browser tests in headless Chromium:
#   bash scripts/test-web.sh [suite...]     (suites: gfx phone desktop lists audio offline compare)
# Installs what is missing (Debian packages, the tests' npm packages), builds
# build-web/site/ as scripts/web.sh does and the desktop build's
# render_preview (the reference for the screen comparison), then runs
# tests/web/run.js. Exits non-zero when a case fails.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

bash scripts/install-deps.sh chromium
bash scripts/install-deps.sh --web

# The web build, with the commands scripts/web.sh builds it with.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j "$jobs"

# The headless desktop renderer the screen comparison is checked against,
# and the desktop's pictures of the graphics test's scenes.
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROTASELECT_TESTS=ON >/dev/null
else
  cmake -S . -B build -DROTASELECT_TESTS=ON >/dev/null
fi
cmake --build build -j "$jobs" --target render_preview gfx_reference

(cd tests/web && npm ci --prefer-offline --no-audit --no-fund --loglevel=error)

export CHROMIUM="${CHROMIUM:-$(command -v chromium || echo /usr/bin/chromium)}"
export RENDER_PREVIEW="$PWD/build/render_preview"
status=0
# The web renderer, pictures and text against the desktop's, on WebGL 2 and
# WebGL 1 (run with the app's suites unless some are named).
if [ $# -eq 0 ] || [[ " $* " == *" gfx "* ]]; then
  BUILD_DIR=build JOBS="$jobs" bash tests/web/gfx/run.sh || status=1
fi
suites=()
for s in "$@"; do [ "$s" = gfx ] || suites+=("$s"); done
if [ $# -eq 0 ] || [ ${#suites[@]} -gt 0 ]; then
  node tests/web/run.js build-web/site "${suites[@]}" || status=1
fi
exit $status
