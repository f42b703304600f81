#!/usr/bin/env bash
# Installs what is missing, builds Rotaselect and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROTASELECT_TESTS=OFF -DROTASELECT_BENCH=OFF >/dev/null
cmake --build build --target rotaselect
exec ./build/rotaselect "$@"
