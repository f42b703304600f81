#!/usr/bin/env bash
# Makes the desktop icons (hicolor PNGs, 16 to 512 px) from the app's wheel
# logo, app/web/icons/icon.svg. The results are committed; run this only
# after changing the logo. Needs rsvg-convert (Debian librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
id=io.github.rotaselect.Rotaselect
for size in 16 24 32 48 64 128 256 512; do
  dir="data/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$dir"
  rsvg-convert -w "$size" -h "$size" app/web/icons/icon.svg -o "$dir/$id.png"
done
