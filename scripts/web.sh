#!/usr/bin/env bash
# Installs what is missing, builds the browser version into build-web/ and
# serves it on http://127.0.0.1:8080/.
#   --host ADDR   listen on another address (0.0.0.0: every address, so a
#                 phone on the same network can open it)
#   --port N      another port
set -euo pipefail
cd "$(dirname "$0")/.."
host=127.0.0.1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host="${2:?--host needs an address}"; shift 2 ;;
    --host=*) host="${1#--host=}"; shift ;;
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
done
bash scripts/install-deps.sh --web
export NODE_PATH=/usr/share/nodejs
# emcmake announces its command line; show what it says only when it fails.
if ! configured=$(emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release 2>&1); then
  echo "$configured" >&2
  exit 1
fi
cmake --build build-web -j"$(nproc 2>/dev/null || echo 2)"
echo "built, serving Rotaselect"
if [ "$host" != 127.0.0.1 ] && [ "$host" != localhost ]; then
  echo "Note: phones open it over plain http; the browser keeps the app offline-capable only on 127.0.0.1 or https."
fi
exec node tools/web-server.js --root build-web/site --host "$host" --port "$port"
