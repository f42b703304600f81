#!/usr/bin/env bash
# Every benchmark, one table: builds the Release benchmarks into
# build-bench/, runs each Google Benchmark program (ROTASELECT_BENCH_DIR for
# the ones that write), then startup_bench, spin_frame_bench, wheel_build_bench
# and memory_bench in a real window (a display, or Xvfb to start one;
# startup_bench also offscreen), the last three at both sizes with both
# renderers, and prints one table of figures; a row measured against a limit
# or a peer in the same run shows the ratio.
#   bash bench/run-all.sh [--quick]      (--quick: shorter runs)
set -euo pipefail
cd "$(dirname "$0")/.."
min_time=0.5
build_runs=7
[ "${1:-}" = "--quick" ] && min_time=0.05 && build_runs=3
jobs=$(nproc)
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DROTASELECT_TESTS=OFF >/dev/null
cmake --build build-bench -j "$jobs" >/dev/null
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
out="$(mktemp -d)"
trap 'rm -rf "$out"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT

for b in action_bench engine_bench label_bench store_bench database_bench scene_bench wheel_bench; do
  echo "bench: $b" >&2
  SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" "build-bench/$b" --benchmark_min_time="$min_time" \
    --benchmark_format=json >"$out/$b.json" 2>/dev/null || echo "bench: $b failed" >&2
done

# Start-up and spin frames want a real window: a display, or Xvfb when
# installed.
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  Xvfb :97 -screen 0 1600x2100x24 >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=:97
  sleep 1
fi
# Start-up in a real window (when there is a display) and offscreen.
echo "bench: startup_bench" >&2
build-bench/startup_bench --benchmark_format=json >"$out/startup_bench.json" 2>/dev/null ||
  echo "bench: startup_bench failed" >&2
if [ -n "${DISPLAY:-}" ]; then
  for r in opengl software; do
    for size in 1536x2048 768x1024; do
      echo "bench: spin_frame_bench $r $size" >&2
      accel=1; [ $r = software ] && accel=0
      SDL_RENDER_DRIVER=$r SDL_FRAMEBUFFER_ACCELERATION=$accel build-bench/spin_frame_bench "$size" \
        >"$out/spin-$r-$size.txt" 2>/dev/null || echo "bench: spin_frame_bench $r $size failed" >&2
      echo "bench: wheel_build_bench $r $size" >&2
      SDL_RENDER_DRIVER=$r SDL_FRAMEBUFFER_ACCELERATION=$accel build-bench/wheel_build_bench "$size" \
        --runs "$build_runs" >"$out/build-$r-$size.txt" 2>/dev/null || echo "bench: wheel_build_bench $r $size failed" >&2
    done
  done
  echo "bench: memory_bench" >&2
  build-bench/memory_bench >"$out/memory.txt" 2>/dev/null || echo "bench: memory_bench failed" >&2
fi

node - "$out" <<'JS'
const fs = require('fs');
const path = require('path');
const dir = process.argv[2];
const rows = [];
for (const file of fs.readdirSync(dir).sort()) {
  const full = path.join(dir, file);
  if (file.endsWith('.json')) {
    let data;
    try { data = JSON.parse(fs.readFileSync(full, 'utf8')); } catch (e) { continue; }
    const byName = new Map(data.benchmarks.map((b) => [b.name, b]));
    for (const b of data.benchmarks) {
      if (b.error_occurred) continue;
      // A start-up case: the app, the engine and the bare window of one round.
      if (b.app_ms !== undefined) {
        const c = b.name.replace(/^start\//, '').replace(/\/iterations.*$/, '');
        rows.push([file.replace('.json', ''), `${c} app`, `${b.app_ms.toFixed(1)} ms`, `${b['app/bare'].toFixed(2)} of bare`]);
        rows.push([file.replace('.json', ''), `${c} engine`, `${b.engine_ms.toFixed(1)} ms`, `${(b.engine_ms / b.bare_ms).toFixed(2)} of bare`]);
        rows.push([file.replace('.json', ''), `${c} bare`, `${b.bare_ms.toFixed(1)} ms`, 'the peer']);
        continue;
      }
      // A case's peer: the same case uncached ("cached:1" against "cached:0"),
      // or warm (a "ColdCache" case against the same name without it).
      const uncached = b.name.includes('cached:1') ? byName.get(b.name.replace('cached:1', 'cached:0')) : null;
      const warm = b.name.includes('ColdCache') ? byName.get(b.name.replace('ColdCache', '')) : null;
      const peer = uncached || warm;
      rows.push([file.replace('.json', ''), b.name, `${b.real_time.toFixed(3)} ${b.time_unit}`,
                 peer ? `${(b.real_time / peer.real_time).toFixed(2)} of ${uncached ? 'uncached' : 'warm'}` : '']);
    }
  } else if (file.startsWith('build-')) {
    // Start to the draw view's first frame: the first wheel of a process
    // against the goal, and the 2-option wheel as the peer.
    const what = file.replace('.txt', '').replace('build-', '');
    for (const line of fs.readFileSync(full, 'utf8').split('\n')) {
      const m = line.match(/^(\d+ options)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)/);
      if (m) rows.push(['wheel_build_bench', `${what} ${m[1]}`, `${m[2]} ms (slide ${m[4]}, again ${m[5]} ms)`,
                        `${m[8]} of the goal, ${m[7]} of 2 options`]);
    }
  } else if (file === 'memory.txt') {
    for (const line of fs.readFileSync(full, 'utf8').split('\n')) {
      const m = line.match(/^(opengl|software)\s+(\d+x\d+)\s+(\w+)\s+([\d.]+)\s+([\d.]+)\s+[\d.]+\s+[\d.]+\s+([\d.]+)\s+[-\d.]+\s+(\d+)\s+([\d.]+)\s+([\d.]+)/);
      if (m) rows.push(['memory_bench', `${m[1]} ${m[2]} ${m[3]}`, `${m[4]} MB (peak ${m[5]}, bare window ${m[6]}; ${m[9]}% of a core)`, `${m[8]} of ${m[7]} MB`]);
    }
  } else {
    const lines = fs.readFileSync(full, 'utf8').split('\n');
    const what = file.replace('.txt', '').replace('spin-', '');
    for (const line of lines) {
      const m = line.match(/^(limit|\d+ options)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)/);
      if (m) rows.push(['spin_frame_bench', `${what} ${m[1]}`, `${m[2]} ms (p95 ${m[3]}, ${m[4]} fps)`, m[1] === 'limit' ? 'the limit' : `${m[5]} of the limit`]);
    }
  }
}
const widths = [0, 1, 2, 3].map((i) => Math.max(...rows.map((r) => r[i].length), ['program', 'case', 'time', 'ratio'][i].length));
const line = (r) => r.map((c, i) => c.padEnd(widths[i])).join('  ').trimEnd();
console.log(line(['program', 'case', 'time', 'ratio']));
console.log(line(widths.map((w) => '-'.repeat(w))));
for (const r of rows) console.log(line(r));
JS
