#!/usr/bin/env bash
# Installs the Debian packages Rotaselect needs to build, run and test.
# Only what is missing is installed; sudo is used when not root. Extra
# packages may be named as arguments (the web tests add theirs). One line per
# step; apt's own output goes to a log that is shown only when a step fails.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libjpeg62-turbo-dev
  libsqlite3-dev sqlite3
  libharfbuzz-dev libfreetype-dev libfribidi-dev libthai-dev libfontconfig-dev fonts-noto-core
  libstb-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xdg-utils
  xvfb libgl1-mesa-dri
  desktop-file-utils appstream
  "$@"
)
# --web: what the browser build needs instead (scripts/web.sh).
if [ "${1:-}" = "--web" ]; then
  packages=(cmake ninja-build emscripten libstb-dev)
  packages+=(nodejs npm)
fi
missing=()
for p in "${packages[@]}"; do
  # A node that came with its own npm (nodesource) counts as installed:
  # Debian's npm conflicts with it.
  if [ "$p" = nodejs ] && command -v node >/dev/null; then continue; fi
  if [ "$p" = npm ] && command -v npm >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
log="$(mktemp "${TMPDIR:-/tmp}/rotaselect-apt.XXXXXX")"
trap 'rm -f "$log"' EXIT
step() {
  local what="$1"; shift
  echo "install-deps: $what"
  if ! "$@" >>"$log" 2>&1; then
    echo "install-deps: failed while $what; apt said:" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
}
step "updating the package lists" $sudo apt-get update -q
step "installing ${missing[*]}" $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
