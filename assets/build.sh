#!/bin/sh
# Regenerates every run-time asset of the app from the sources in assets/:
#   images/<theme>/*, images/btn-apply.png, images/icon-close.png  (make_images.py)
#   sounds/<theme>/bg_music.mp3, sounds/*.mp3                        (make_sounds.py, tunes/*.abc)
#   fonts/*.ttf and fonts/LICENSES/*                                 (copied from Debian's font packages)
#   images/<theme>/preview.jpg    (the app's own home view, rendered headless by tools/render_preview)
# The results are committed, so building and running the app needs none of these tools.
#
# Usage: assets/build.sh [images|sounds|fonts|previews]...   (default: all four)
set -eu

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
WORK=${ASSET_WORK_DIR:-$HERE/build}
mkdir -p "$WORK"

PACKAGES="librsvg2-bin imagemagick optipng abcmidi fluidsynth fluid-soundfont-gm sox lame
fonts-liberation2 fonts-droid-fallback fonts-nanum fonts-dejavu-core
fonts-comfortaa fonts-lobster fonts-bebas-neue fonts-cabinsketch fonts-urw-base35"

install_tools() {
    missing=""
    for p in $PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO=sudo; fi
    $SUDO apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
    fc-cache -f >/dev/null 2>&1 || true
}

build_images() {
    python3 "$HERE/make_images.py" "$ROOT" "$WORK"
    # lossless squeeze of the PNGs (alpha kept)
    find "$ROOT/images" -name '*.png' -print0 | xargs -0 -n 8 -P 4 optipng -quiet -o2 -strip all
}

build_sounds() {
    python3 "$HERE/make_sounds.py" "$ROOT" "$WORK"
}

build_fonts() {
    f="$ROOT/fonts"
    mkdir -p "$f/LICENSES"
    cp /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf "$f/DroidSansFallback.ttf"
    for s in Regular Bold Italic; do
        cp "/usr/share/fonts/truetype/liberation2/LiberationSans-$s.ttf" "$f/LiberationSans-$s.ttf"
    done
    cp /usr/share/fonts/truetype/nanum/NanumGothic.ttf "$f/NanumGothic.ttf"
    cp /usr/share/doc/fonts-droid-fallback/copyright "$f/LICENSES/DroidSansFallback.txt"
    cp /usr/share/doc/fonts-liberation2/copyright "$f/LICENSES/LiberationSans.txt"
    cp /usr/share/doc/fonts-nanum/copyright "$f/LICENSES/NanumGothic.txt"
}

# The theme previews are pictures of the app itself, so they need the app
# built (with the fonts and images above) and are made last.
build_previews() {
    cmake -S "$ROOT" -B "$WORK/app-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DROTASELECT_TESTS=OFF -DROTASELECT_BENCH=OFF >/dev/null
    cmake --build "$WORK/app-build" --target render_preview >/dev/null
    for theme in default christmas wild-party halloween new-year; do
        "$WORK/app-build/render_preview" "$theme" "$WORK/preview-$theme.png" >/dev/null
        convert "$WORK/preview-$theme.png" -strip -quality 85 "$ROOT/images/$theme/preview.jpg"
    done
}

install_tools
[ $# -eq 0 ] && set -- fonts images sounds previews
for step in "$@"; do
    case "$step" in
        images) build_images ;;
        sounds) build_sounds ;;
        fonts) build_fonts ;;
        previews) build_previews ;;
        *) echo "unknown step: $step" >&2; exit 2 ;;
    esac
done
echo "assets built"
