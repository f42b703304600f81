#!/usr/bin/env bash
# Installs what is missing, builds Rotaselect and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Only the program is built; the build's other options stay as test.sh set them.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target rotaselect
echo "built, opening Rotaselect"
exec ./build/rotaselect "$@"
