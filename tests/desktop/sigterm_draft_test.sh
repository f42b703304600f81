#!/usr/bin/env bash
# The real program told to stop (SIGTERM) while titles are being edited
# keeps them for the next start. Run as: sigterm_draft_test.sh <rotaselect>
set -u
app="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
store="$XDG_DATA_HOME/rotaselect/settings.kv"
mkdir -p "$(dirname "$store")"

# A settings file whose remembered titles open the enter-titles view.
entry() { printf '%s %d %d\n%s\n%s\n' "$1" "${#2}" "${#3}" "$2" "$3"; }
{
  printf 'KITE-KV 1\n6\n'
  entry b isVisited 1
  entry b rememberMyOptions 1
  entry i numOfOptions 3
  entry s title0 Red
  entry s title1 Green
  entry s title2 Blue
} >"$work/body"
# The CRC-32 of the body: gzip's trailer holds it, least significant byte first.
crc=$(gzip -c <"$work/body" | tail -c8 | head -c4 | od -An -tx1 | awk '{print $4$3$2$1}')
{ cat "$work/body"; printf 'crc32 %s\n' "$crc"; } >"$store"

"$app" --verbose 2>"$work/err" &
pid=$!
for _ in $(seq 100); do
  grep -q 'rememberMyOptions' "$work/err" 2>/dev/null && break
  sleep 0.1
done
grep -q 'rememberMyOptions' "$work/err" || { echo "FAIL: the app did not open the remembered titles"; kill -9 $pid; exit 1; }
kill -TERM $pid
wait $pid
code=$?
[ $code = 0 ] || { echo "FAIL: SIGTERM ended the app with $code"; cat "$work/err" | tail -5; exit 1; }
grep -aq 'draft.open' "$store" && grep -aq 'draft.title2' "$store" ||
  { echo "FAIL: the titles being edited were not kept"; exit 1; }
echo "the titles being edited were kept at SIGTERM"
